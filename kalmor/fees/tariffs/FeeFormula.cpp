/*
 * Turns a formula whose variables are single letters into an amount of money. The letters are
 * replaced by numbers written as text, the text goes to one shared muParser evaluator, and its
 * result is converted to Money. EvalLateFeeExpr and EvalDiscountExpr catch and report an error and
 * return a default Money, so their result alone does not tell a failed formula from one that
 * yields that amount. The evaluator and the error handler are statics made on first use.
 */
#include "FeeFormula.h"

#include "AppError.h"
#include "Dialogs.h"

#include <charconv>
#include <cmath>
#include <muParser.h>

namespace tv::tariffs {

namespace {

constexpr int kMaxFormulaLength = 32767;

std::unique_ptr<ExpressionEvaluator>& helper() {
    static std::unique_ptr<ExpressionEvaluator> h;
    return h;
}

std::function<void(const std::exception&)>& errorHandler() {
    static std::function<void(const std::exception&)> h;
    return h;
}

void reportFailure(const std::exception& e) {
    // A handler that has been set replaces the message box altogether.
    if (errorHandler()) {
        errorHandler()(e);
        return;
    }
    const auto* app = dynamic_cast<const AppError*>(&e);
    const QString text = app ? app->description() : QString::fromUtf8(e.what());
    msgBox(text + QStringLiteral("如有问题，请与程序开发商联系!"), Buttons::OK, Icon::Exclamation);
}

// A null string from valueOf means "not a variable", and the character is kept in upper case. With
// Q = 100 and D = 3, "q*d*0.01" becomes "100*3*0.01".
QString substitute(const QString& formula, const std::function<QString(QChar)>& valueOf) {
    QString out;
    out.reserve(formula.size());
    for (QChar c : formula) {
        const QChar up = c.toUpper();
        const QString value = valueOf(up);
        if (!value.isNull())
            out += value;
        else
            out += up;
    }
    return out;
}

} // namespace

struct ExpressionEvaluator::Impl {
    mu::Parser parser;
};

ExpressionEvaluator::ExpressionEvaluator() : d(std::make_unique<Impl>()) {}
ExpressionEvaluator::~ExpressionEvaluator() = default;

double ExpressionEvaluator::Evaluate(const QString& text) {
    double value = 0;
    try {
        d->parser.SetExpr(text.toStdString());
        value = d->parser.Eval();
    } catch (const mu::Parser::exception_type& e) {
        throw AppError(ErrNo::Generic, QString::fromStdString(e.GetMsg()));
    }
    // A division by zero can come back as infinity instead of a parser error, so it is turned into
    // an error here, before the conversion to Money.
    if (!std::isfinite(value))
        throw AppError(ErrNo::Generic, QStringLiteral("表达式的值不是有效数字"));
    return value;
}

ExpressionEvaluator& CalcHelper() {
    if (!helper())
        helper() = std::make_unique<ExpressionEvaluator>();
    return *helper();
}

bool calcHelperExists() {
    return helper() != nullptr;
}

QString numberText(double value) {
    if (!std::isfinite(value))
        return QStringLiteral("NaN"); // the evaluator refuses it
    // Fixed notation, as few digits as read back to the same number.
    char buf[400];
    // Fixed notation of a double needs at most some 330 characters (309 digits for the largest),
    // so 400 are enough and the error code is not looked at.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buf, int(res.ptr - buf));
    // The brackets keep a minus sign apart from the operator before it: "Q-D" with D = -2 reads
    // "100-(-2)".
    if (value < 0)
        text = QLatin1Char('(') + text + QLatin1Char(')');
    return text;
}

QString substituteLateFee(double q, float d, const QString& formula) {
    const QString qText = numberText(q);
    const QString dText = numberText(double(d));
    return substitute(formula, [&](QChar c) {
        if (c == QLatin1Char('Q'))
            return qText;
        if (c == QLatin1Char('D'))
            return dText;
        return QString();
    });
}

QString substituteDiscount(double j, const QString& formula) {
    const QString jText = numberText(j);
    return substitute(formula, [&](QChar c) { return c == QLatin1Char('J') ? jText : QString(); });
}

Money evaluateAmount(const QString& substituted) {
    // A formula within the limit can outgrow it once its letters are replaced by longer numbers,
    // so the length is tested again after the substitution.
    if (substituted.size() > kMaxFormulaLength)
        throw AppError(ErrNo::Generic, QStringLiteral("表达式太长"));
    const double value = CalcHelper().Evaluate(substituted);
    const std::optional<Money> amount = Money::fromDouble(value);
    if (!amount)
        throw AppError(ErrNo::Generic, QStringLiteral("表达式的值超出金额范围"));
    return *amount;
}

Money EvalLateFeeExpr(double q, float d, const QString& formula) {
    try {
        if (formula.size() > kMaxFormulaLength)
            throw AppError(ErrNo::Generic, QStringLiteral("表达式太长"));
        return evaluateAmount(substituteLateFee(q, d, formula));
    } catch (const std::exception& e) {
        reportFailure(e);
    }
    return Money();
}

Money EvalDiscountExpr(double j, const QString& formula) {
    try {
        if (formula.size() > kMaxFormulaLength)
            throw AppError(ErrNo::Generic, QStringLiteral("表达式太长"));
        return evaluateAmount(substituteDiscount(j, formula));
    } catch (const std::exception& e) {
        reportFailure(e);
    }
    return Money();
}

void setFormulaErrorHandler(std::function<void(const std::exception&)> handler) {
    errorHandler() = std::move(handler);
}

} // namespace tv::tariffs
