#include "FeeFormula.h"

#include "AppError.h"

#include <QtGlobal>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <muParser.h>
#include <vector>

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
    if (errorHandler()) {
        errorHandler()(e);
        return;
    }
    // Without a handler (a tool that set none) the failure only reaches the log.
    const auto* app = dynamic_cast<const AppError*>(&e);
    qWarning("%s", qUtf8Printable(app ? app->description() : QString::fromUtf8(e.what())));
}

// A formula with its codes replaced, and for each of its characters the index of the character
// of the formula it came from (every digit of a replaced Q points at that Q).
struct Substituted {
    QString text;
    std::vector<int> origin;
};

Substituted substitute(const QString& formula, const std::function<QString(QChar)>& valueOf) {
    Substituted out;
    out.text.reserve(formula.size());
    for (int i = 0; i < formula.size(); ++i) {
        const QChar up = formula.at(i).toUpper();
        const QString value = valueOf(up);
        const QString piece = value.isNull() ? QString(up) : value;
        out.text += piece;
        out.origin.insert(out.origin.end(), std::size_t(piece.size()), i);
    }
    return out;
}

// What is wrong with a formula, and where: a range of characters of the text evaluated.
enum class FaultKind {
    Empty,
    Incomplete,   // ends after an operator or an opening parenthesis
    OpenParen,    // a "(" never closed
    Paren,        // a parenthesis where none can stand
    Operator,     // an operator where a value belongs
    Unknown,      // letters or signs that are neither codes, numbers nor operators
    MissingOperator, // two values side by side
    NotFinite,
    OutOfRange,
    TooLong,
    Other,
};

struct Fault {
    FaultKind kind = FaultKind::Other;
    int pos = -1; // first character, -1 when the fault has no place
    int len = 0;
};

QString describe(const QString& formula, const Fault& f) {
    const QString head = QStringLiteral("表达式“%1”").arg(formula);
    const QString part = f.pos >= 0 ? formula.mid(f.pos, std::max(f.len, 1)) : QString();
    const QString at = QStringLiteral("第%1个字符").arg(f.pos + 1);
    switch (f.kind) {
    case FaultKind::Empty:
        return QStringLiteral("表达式是空的!");
    case FaultKind::Incomplete:
        return head + QStringLiteral("不完整：末尾缺少数值或取值代码!");
    case FaultKind::OpenParen:
        return f.pos >= 0 ? head + QStringLiteral("有误：") + at + QStringLiteral("的左括号“(”没有对应的右括号!")
                          : head + QStringLiteral("有误：缺少右括号“)”!");
    case FaultKind::Paren:
        return head + QStringLiteral("有误：") + at + QStringLiteral("的括号“%1”放错了位置!").arg(part);
    case FaultKind::Operator:
        return head + QStringLiteral("有误：") + at + QStringLiteral("的运算符“%1”前缺少数值或取值代码!").arg(part);
    case FaultKind::Unknown:
        return head + QStringLiteral("有误：") + at + QStringLiteral("起的“%1”不是数字、运算符或可用的取值代码!").arg(part);
    case FaultKind::MissingOperator:
        return head + QStringLiteral("有误：") + at + QStringLiteral("的“%1”前缺少运算符!").arg(part);
    case FaultKind::NotFinite:
        return head + QStringLiteral("的值不是有效数字(例如除以了零)!");
    case FaultKind::OutOfRange:
        return head + QStringLiteral("的值超出了金额范围!");
    case FaultKind::TooLong:
        return QStringLiteral("表达式太长!");
    case FaultKind::Other:
        break;
    }
    return f.pos >= 0 ? head + QStringLiteral("有误：") + at + QStringLiteral("“%1”处有错误!").arg(part)
                      : head + QStringLiteral("有误!");
}

// A failed evaluation; the description speaks of the text evaluated, the fault lets a caller
// speak of the formula that text was made from.
class FormulaFault : public AppError {
public:
    FormulaFault(const QString& text, const Fault& f) : AppError(ErrNo::Generic, describe(text, f)), fault(f) {}
    Fault fault;
};

bool isOperatorChar(QChar c) {
    return QStringLiteral("+-*/^(),").contains(c);
}

// The offending stretch at `pos`: a run of characters that are no digits, operators or blanks
// (a stray letter or sign), else the parser's own token.
int unknownLength(const QString& text, int pos, int tokenLength) {
    if (pos >= text.size())
        return 0;
    const QChar c = text.at(pos);
    if (c.isDigit() || c == QLatin1Char('.'))
        return std::max(tokenLength, 1);
    int end = pos;
    while (end < text.size() && !text.at(end).isDigit() && text.at(end) != QLatin1Char('.') &&
           !isOperatorChar(text.at(end)) && !text.at(end).isSpace())
        ++end;
    return std::max(end - pos, 1);
}

// Where the first "(" without its ")" stands; -1 when none.
int unclosedParen(const QString& text) {
    std::vector<int> open;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('('))
            open.push_back(i);
        else if (text.at(i) == QLatin1Char(')') && !open.empty())
            open.pop_back();
    }
    return open.empty() ? -1 : open.front();
}

Fault faultOf(const mu::Parser::exception_type& e, const QString& text, const std::vector<int>& charOfByte) {
    auto charAt = [&](int byte) {
        if (byte < 0)
            return -1;
        return byte < int(charOfByte.size()) ? charOfByte[std::size_t(byte)] : int(text.size());
    };
    const QString token = QString::fromStdString(e.GetToken()).trimmed();
    Fault f;
    f.pos = charAt(e.GetPos());
    f.len = int(token.size());
    switch (e.GetCode()) {
    case mu::ecEMPTY_EXPRESSION:
        return {FaultKind::Empty, -1, 0};
    case mu::ecUNEXPECTED_EOF:
        return {FaultKind::Incomplete, -1, 0};
    case mu::ecMISSING_PARENS:
        return {FaultKind::OpenParen, unclosedParen(text), 1};
    case mu::ecUNEXPECTED_PARENS:
        f.kind = FaultKind::Paren;
        f.len = 1;
        break;
    case mu::ecUNEXPECTED_OPERATOR:
        f.kind = FaultKind::Operator;
        break;
    case mu::ecUNASSIGNABLE_TOKEN:
    case mu::ecINVALID_CHARACTERS_FOUND:
        f.kind = FaultKind::Unknown;
        f.len = unknownLength(text, f.pos, f.len);
        break;
    case mu::ecUNEXPECTED_VAL:
    case mu::ecUNEXPECTED_VAR:
    case mu::ecUNEXPECTED_FUN:
        f.kind = FaultKind::MissingOperator;
        break;
    case mu::ecEXPRESSION_TOO_LONG:
        return {FaultKind::TooLong, -1, 0};
    default:
        break;
    }
    if (f.pos >= int(text.size()))
        f.pos = -1;
    return f;
}

// The fault in the evaluated text, moved onto the formula it was made from.
Fault toFormula(const Fault& f, const std::vector<int>& origin) {
    if (f.pos < 0 || f.pos >= int(origin.size()))
        return {f.kind, -1, 0};
    const int last = std::min(f.pos + std::max(f.len, 1), int(origin.size())) - 1;
    const int from = origin[std::size_t(f.pos)];
    return {f.kind, from, origin[std::size_t(last)] - from + 1};
}

Money evaluateSubstituted(const Substituted& s, const QString& formula) {
    try {
        return evaluateAmount(s.text);
    } catch (const FormulaFault& e) {
        throw AppError(ErrNo::Generic, describe(formula, toFormula(e.fault, s.origin)));
    }
}

} // namespace

struct ExpressionEvaluator::Impl {
    mu::Parser parser;
};

ExpressionEvaluator::ExpressionEvaluator() : d(std::make_unique<Impl>()) {}
ExpressionEvaluator::~ExpressionEvaluator() = default;

double ExpressionEvaluator::Evaluate(const QString& text) {
    // The parser counts bytes of UTF-8; the clerk counts characters.
    std::string utf8;
    std::vector<int> charOfByte;
    for (int i = 0; i < text.size(); ++i) {
        int units = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray bytes = text.mid(i, units).toUtf8();
        utf8.append(bytes.constData(), std::size_t(bytes.size()));
        charOfByte.insert(charOfByte.end(), std::size_t(bytes.size()), i);
        i += units - 1;
    }
    // The parser would take "1,5" as two expressions and give 5: a comma is no part of a formula.
    if (const int comma = int(text.indexOf(QLatin1Char(','))); comma >= 0)
        throw FormulaFault(text, {FaultKind::Unknown, comma, 1});
    double value = 0;
    try {
        d->parser.SetExpr(utf8);
        value = d->parser.Eval();
    } catch (const mu::Parser::exception_type& e) {
        throw FormulaFault(text, faultOf(e, text, charOfByte));
    }
    if (!std::isfinite(value))
        throw FormulaFault(text, {FaultKind::NotFinite, -1, 0});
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
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buf, int(res.ptr - buf));
    if (value < 0)
        text = QLatin1Char('(') + text + QLatin1Char(')');
    return text;
}

namespace {

Substituted lateFeeText(double q, float d, const QString& formula) {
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

Substituted discountText(double j, const QString& formula) {
    const QString jText = numberText(j);
    return substitute(formula, [&](QChar c) { return c == QLatin1Char('J') ? jText : QString(); });
}

} // namespace

QString substituteLateFee(double q, float d, const QString& formula) {
    return lateFeeText(q, d, formula).text;
}

QString substituteDiscount(double j, const QString& formula) {
    return discountText(j, formula).text;
}

Money evaluateAmount(const QString& substituted) {
    if (substituted.size() > kMaxFormulaLength)
        throw FormulaFault(substituted, {FaultKind::TooLong, -1, 0});
    const double value = CalcHelper().Evaluate(substituted);
    const std::optional<Money> amount = Money::fromDouble(value);
    if (!amount)
        throw FormulaFault(substituted, {FaultKind::OutOfRange, -1, 0});
    return *amount;
}

namespace {

// Whether a late-fee formula, upper-cased, reads the same with its codes as variables as with
// numbers put in their place: every Q and D stands alone, between blanks, operators or
// parentheses, so a number put there cannot run into a neighbouring digit, point or letter; no
// "=" (with variables "Q=5" would assign) and no quotes; and short enough that the numbers put
// in could never make the text too long.
bool takesVariables(const QString& upper) {
    constexpr int kLongest = 1000;
    if (upper.size() > kLongest || upper.contains(QLatin1Char('=')) || upper.contains(QLatin1Char('"')) ||
        upper.contains(QLatin1Char(',')))
        return false;
    const auto apart = [&](int i) {
        if (i < 0 || i >= upper.size())
            return true;
        const QChar c = upper.at(i);
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || QStringLiteral("+-*/^()<>!&|?:").contains(c);
    };
    for (int i = 0; i < upper.size(); ++i) {
        const QChar c = upper.at(i);
        if ((c == QLatin1Char('Q') || c == QLatin1Char('D')) && (!apart(i - 1) || !apart(i + 1)))
            return false;
    }
    return true;
}

} // namespace

struct LateFeeFormula::Impl {
    QString formula;
    bool variables = false; // parsed once, Q and D as variables
    bool broken = false;    // the parser refused the text: every evaluation fails
    mu::Parser parser;
    double q = 0;
    double d = 0;

    // The value with the numbers put in, as evaluateAmount() gives it (and its error).
    Money substituted(double qv, float dv) const { return evaluateAmount(substituteLateFee(qv, dv, formula)); }
};

LateFeeFormula::LateFeeFormula(const QString& formula) : d_(std::make_unique<Impl>()) {
    d_->formula = formula;
    QString upper;
    upper.reserve(formula.size());
    for (const QChar c : formula)
        upper += c.toUpper();
    if (!takesVariables(upper))
        return;
    d_->variables = true;
    try {
        // The optimiser would regroup constants around a variable ("0.001*Q*0.5" as Q*0.0005),
        // which can change the last bit; numbers put in are evaluated as written.
        d_->parser.EnableOptimizer(false);
        d_->parser.DefineVar("Q", &d_->q);
        d_->parser.DefineVar("D", &d_->d);
        const QByteArray utf8 = upper.toUtf8();
        d_->parser.SetExpr(std::string(utf8.constData(), std::size_t(utf8.size())));
        d_->parser.Eval(); // parses; the value does not matter here
    } catch (const mu::Parser::exception_type&) {
        d_->broken = true;
    }
}

LateFeeFormula::~LateFeeFormula() = default;

bool LateFeeFormula::parsedOnce() const {
    return d_->variables;
}

bool LateFeeFormula::refused() const {
    return d_->variables && d_->broken;
}

Money LateFeeFormula::evaluate(double q, float d) {
    if (!d_->variables || d_->broken)
        return d_->substituted(q, d);
    d_->q = q;
    d_->d = double(d);
    double value = 0;
    try {
        value = d_->parser.Eval();
    } catch (const mu::Parser::exception_type&) {
        return d_->substituted(q, d);
    }
    if (!std::isfinite(value))
        return d_->substituted(q, d); // throws the evaluator's own words
    const std::optional<Money> amount = Money::fromDouble(value);
    if (!amount)
        return d_->substituted(q, d);
    return *amount;
}

Money lateFeeOf(double q, float d, const QString& formula) {
    if (formula.size() > kMaxFormulaLength)
        throw FormulaFault(formula, {FaultKind::TooLong, -1, 0});
    return evaluateSubstituted(lateFeeText(q, d, formula), formula);
}

Money discountOf(double j, const QString& formula) {
    if (formula.size() > kMaxFormulaLength)
        throw FormulaFault(formula, {FaultKind::TooLong, -1, 0});
    return evaluateSubstituted(discountText(j, formula), formula);
}

Money EvalLateFeeExpr(double q, float d, const QString& formula) {
    try {
        return lateFeeOf(q, d, formula);
    } catch (const std::exception& e) {
        reportFailure(e);
    }
    return Money();
}

Money EvalDiscountExpr(double j, const QString& formula) {
    try {
        return discountOf(j, formula);
    } catch (const std::exception& e) {
        reportFailure(e);
    }
    return Money();
}

void setFormulaErrorHandler(std::function<void(const std::exception&)> handler) {
    errorHandler() = std::move(handler);
}

} // namespace tv::tariffs
