#pragma once
// The late-fee and discount formulas of a subscriber type. A formula is arithmetic over value
// codes: Q (amount owed) and D (days overdue) for the late fee, J (amount paid) for the discount.
// The codes are replaced by the numbers and the text is handed to the expression evaluator; a
// formula is only ever evaluated, never put into SQL.

#include "Money.h"

#include <QString>
#include <functional>
#include <memory>

namespace tv::tariffs {

// The evaluator of formula texts: numbers, + - * / ^ and parentheses (and whatever else the
// underlying parser knows). A text it cannot evaluate, or whose value is not a finite number,
// raises AppError saying in the clerk's words what is wrong and at which character.
class ExpressionEvaluator {
public:
    ExpressionEvaluator();
    ~ExpressionEvaluator();
    ExpressionEvaluator(const ExpressionEvaluator&) = delete;
    ExpressionEvaluator& operator=(const ExpressionEvaluator&) = delete;

    double Evaluate(const QString& text);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The one evaluator of the process, made on first use. `exists` tells whether it was made yet.
ExpressionEvaluator& CalcHelper();
bool calcHelperExists();

// The formula with the codes replaced, every other character upper-cased. Codes are recognised
// in either case; the other formula's codes stay letters.
QString substituteLateFee(double q, float d, const QString& formula);
QString substituteDiscount(double j, const QString& formula);
// The decimal text a substituted number takes: plain digits without an exponent, negative
// values in parentheses so that "2-Q" and "2^Q" keep their meaning.
QString numberText(double value);

// The value of a substituted formula as an exact amount (rounded to 1/10,000 yuan). Throws
// AppError when the evaluator refuses it, when the value is not finite or lies outside the
// amount range, or when the text is longer than 32,767 characters.
Money evaluateAmount(const QString& substituted);

// A late-fee formula read once and evaluated for many amounts owed, as a run over every
// subscriber in arrears needs: the amount owed and the days are the parser's variables, so the
// text is parsed once, not once per amount. Its value is always the one evaluateAmount() gives
// for the formula with the numbers put in (substituteLateFee), and it fails where that fails.
// A formula whose codes touch digits, letters or points ("2Q", "Q.5", "QD") reads differently
// once its numbers are put in; it is evaluated that way, with the numbers put in, every time.
class LateFeeFormula {
public:
    explicit LateFeeFormula(const QString& formula);
    ~LateFeeFormula();
    LateFeeFormula(const LateFeeFormula&) = delete;
    LateFeeFormula& operator=(const LateFeeFormula&) = delete;

    // Throws AppError where evaluateAmount(substituteLateFee(q, d, formula)) throws.
    Money evaluate(double q, float d);
    // True when the text was parsed once with variables (false: numbers are put in each time).
    bool parsedOnce() const;
    // True when the parser refused the text itself: evaluate() fails whatever the amounts.
    bool refused() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// The late fee and the discount as EvalLateFeeExpr and EvalDiscountExpr work them out; a formula
// that fails throws AppError with what they would report (pointing into the formula as typed).
Money lateFeeOf(double q, float d, const QString& formula);
Money discountOf(double j, const QString& formula);

// Late fee for an amount owed and days overdue, discount for an amount paid. A formula that
// fails is reported through the error box (see setFormulaErrorHandler) and gives 0; the report
// points into the formula as the clerk typed it, not into the text with the numbers put in.
Money EvalLateFeeExpr(double q, float d, const QString& formula);
Money EvalDiscountExpr(double j, const QString& formula);

// Where failed evaluations are reported: each program hands its common error box in when its
// tariff windows are registered (the description with the request to call the developer). The
// formulas show nothing themselves; without a handler a failure is only logged.
void setFormulaErrorHandler(std::function<void(const std::exception&)> handler);

} // namespace tv::tariffs
