// The late-fee and discount formulas: substitution of the codes, evaluation, refusals, rounding.

#include "FeeFormula.h"
#include "AppError.h"
#include "Routines.h"
#include "TestSupport.h"

#include <QStringList>
#include <cmath>
#include <limits>
#include <optional>

using namespace tv;
using namespace tv::tariffs;

namespace {

// Collects the failure messages in `errors` instead of showing them, so a test can count and
// compare them. The handler is global to the formulas and captures this fixture, so TearDown must
// clear it before the object is gone.
class FormulaTest : public tvtest::DialogTest {
protected:
    void SetUp() override {
        tvtest::DialogTest::SetUp();
        setFormulaErrorHandler([this](const std::exception& e) { errors << QString::fromUtf8(e.what()); });
    }
    void TearDown() override {
        setFormulaErrorHandler({});
        tvtest::DialogTest::TearDown();
    }
    QStringList errors;
};

// Each substitution replaces its own codes only. Letters it does not replace come out in upper
// case, so j+q becomes J+1000000000 for a late fee and 100000000+Q for a discount.
TEST_F(FormulaTest, CodesAreReplacedInEitherCaseAndOtherLettersStay) {
    struct Case {
        const char* formula;
        const char* lateFee;  // with Q = 1000000000, D = 360
        const char* discount; // with J = 100000000
    } cases[] = {
        {"Q*D*0.001", "1000000000*360*0.001", "Q*D*0.001"},
        {"q*d*0.001", "1000000000*360*0.001", "Q*D*0.001"},
        {"J*0.1", "J*0.1", "100000000*0.1"},
        {"j+q", "J+1000000000", "100000000+Q"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const QString f = QString::fromUtf8(c.formula);
        EXPECT_EQ(substituteLateFee(1000000000.0, 360.0f, f), QString::fromUtf8(c.lateFee)) << c.formula;
        EXPECT_EQ(substituteDiscount(100000000.0, f), QString::fromUtf8(c.discount)) << c.formula;
    }
}

// Negative numbers are put in parentheses and large ones written out in digits without an
// exponent, since the text goes back through the evaluator. With Q = -5, 2-Q becomes 2-(-5), which
// is 7.
TEST_F(FormulaTest, NumbersAreWrittenSoTheEvaluatorReadsThemBack) {
    const std::pair<double, const char*> cases[] = {
        {1000000000.0, "1000000000"},    {360.0, "360"}, {0.001, "0.001"}, {12.5, "12.5"}, {-5.0, "(-5)"},
        {1e20, "100000000000000000000"}, {0.0, "0"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(numberText(value), QString::fromUtf8(text)) << value;
    // A negative amount keeps its meaning after a minus sign or a power.
    EXPECT_EQ(EvalLateFeeExpr(-5, 0, QStringLiteral("2-Q")), Money::yuan(7));
    // 2^(-1) is 0.5 yuan, that is 50 fen.
    EXPECT_EQ(EvalLateFeeExpr(-1, 0, QStringLiteral("2^Q")), Money::fen(50));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n'));
}

// Results are compared in whole units of a ten-thousandth, so nothing is hidden by a
// floating-point tolerance. 1/3 gives 3333 and 2/3 gives 6667, which shows rounding and not
// cutting off. The Q*0 row shows that zero is also a valid result, told apart from a failure only
// by the empty error list.
TEST_F(FormulaTest, ValidFormulasGiveExactAmounts) {
    struct Case {
        double q;
        float d;
        const char* formula;
        std::int64_t units; // 1/10,000 yuan
    } cases[] = {
        {1000000000.0, 360.0f, "Q*D*0.001", 360000000LL * Money::kScale},
        {200.0, 30.0f, "Q*D*0.001", 6 * Money::kScale},
        {100.0, 10.0f, "(Q+D)/2", 55 * Money::kScale},
        {1.0, 0.0f, "Q/3", 3333}, // rounded to four places
        {2.0, 0.0f, "Q/3", 6667},
        {10.0, 3.0f, "Q^2-D", 97 * Money::kScale},
        {99.99, 0.0f, "Q*0", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EvalLateFeeExpr(c.q, c.d, QString::fromUtf8(c.formula)).units(), c.units) << c.formula;
    EXPECT_EQ(EvalDiscountExpr(100000000.0, QStringLiteral("J*0.1")), Money::yuan(10000000));
    // A negative result is no failure for the evaluation; demanding a positive value is left to
    // the formula dialog.
    EXPECT_EQ(EvalDiscountExpr(100000000.0, QStringLiteral("J*(-1)")), Money::yuan(-100000000));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n'));
}

// A failing formula returns zero and calls the handler exactly once, so the caller can go on with
// the amount. The list is cleared before each formula so that the count belongs to that one alone.
TEST_F(FormulaTest, FailuresAreReportedAndGiveZero) {
    const char* lateFeeCases[] = {
        "",         // nothing to evaluate
        "Q*J",      // the discount's code is no value here
        "Q*",       // incomplete
        "Q*D)",     // unbalanced
        "1/0",      // infinite
        "0/0",      // not a number
        "10^30",    // beyond the amount range
        "欠费额*2", // not a formula
    };
    for (const char* f : lateFeeCases) {
        errors.clear();
        EXPECT_TRUE(EvalLateFeeExpr(100, 10, QString::fromUtf8(f)).isZero()) << f;
        EXPECT_EQ(errors.size(), 1) << f;
    }
    errors.clear();
    EXPECT_TRUE(EvalDiscountExpr(100, QStringLiteral("J*Q")).isZero());
    EXPECT_TRUE(EvalDiscountExpr(100, QStringLiteral("(J")).isZero());
    EXPECT_EQ(errors.size(), 2);

    // A formula longer than 32,767 characters is refused before it is evaluated.
    errors.clear();
    // The length grows by two from 1, so the loop stops at 32769 characters. The sum itself is
    // well formed, which leaves its length as the reason for the refusal.
    QString longFormula = QStringLiteral("1");
    while (longFormula.size() <= 32767)
        longFormula += QStringLiteral("+1");
    EXPECT_TRUE(EvalDiscountExpr(1, longFormula).isZero());
    EXPECT_EQ(errors.size(), 1);
}

// Positions count from 1 in the text as typed, not in the text with the numbers put in: in Q*j the
// fault is at character 3, although Q stands for 100 there. The quoted code also keeps the case in
// which it was typed.
TEST_F(FormulaTest, AFailureSaysWhatIsWrongAndWhereInTheFormulaAsTyped) {
    const QString unknown = QStringLiteral("不是数字、运算符或可用的取值代码!");
    struct Case {
        bool discount;
        const char* formula;
        QString message;
    } cases[] = {
        {false, "", QStringLiteral("表达式是空的!")},
        {false, "Q*", QStringLiteral("表达式“Q*”不完整：末尾缺少数值或取值代码!")},
        {false, "Q*j", QStringLiteral("表达式“Q*j”有误：第3个字符起的“j”") + unknown},
        {true, "J*Q", QStringLiteral("表达式“J*Q”有误：第3个字符起的“Q”") + unknown},
        {false, "q*d)", QStringLiteral("表达式“q*d)”有误：第4个字符的括号“)”放错了位置!")},
        {false, "Q*(D+1", QStringLiteral("表达式“Q*(D+1”有误：第3个字符的左括号“(”没有对应的右括号!")},
        {false, "Q**D", QStringLiteral("表达式“Q**D”有误：第3个字符的运算符“*”前缺少数值或取值代码!")},
        {false, "Q D", QStringLiteral("表达式“Q D”有误：第3个字符的“D”前缺少运算符!")},
        {false, "欠费额*2", QStringLiteral("表达式“欠费额*2”有误：第1个字符起的“欠费额”") + unknown},
        {false, "Q*D*0,001", QStringLiteral("表达式“Q*D*0,001”有误：第6个字符起的“,”") + unknown},
        {false, "Q/0", QStringLiteral("表达式“Q/0”的值不是有效数字(例如除以了零)!")},
        {false, "10^30", QStringLiteral("表达式“10^30”的值超出了金额范围!")},
    };
    for (const Case& c : cases) {
        errors.clear();
        const QString f = QString::fromUtf8(c.formula);
        const Money m = c.discount ? EvalDiscountExpr(100, f) : EvalLateFeeExpr(100, 10, f);
        EXPECT_TRUE(m.isZero()) << c.formula;
        // Comparing the whole list checks the wording and also that there was just one message.
        EXPECT_EQ(errors, QStringList{c.message}) << c.formula;
    }
}

// Called directly, the evaluator throws and does not go through the error handler; turning the
// exception into a report and a zero is done by the Eval functions above it.
TEST_F(FormulaTest, NonFiniteResultsAreRefusedByTheEvaluatorItself) {
    EXPECT_THROW(CalcHelper().Evaluate(QStringLiteral("1/0")), AppError);
    EXPECT_THROW(CalcHelper().Evaluate(QStringLiteral("-1/0")), AppError);
    EXPECT_THROW(CalcHelper().Evaluate(QStringLiteral("0/0")), AppError);
    EXPECT_DOUBLE_EQ(CalcHelper().Evaluate(QStringLiteral("2*(3+4)")), 14.0);
}

// The first call makes sure the evaluator exists; the addresses then show that a formula of the
// other kind uses the same object.
TEST_F(FormulaTest, OneEvaluatorServesTheWholeRun) {
    EvalDiscountExpr(1, QStringLiteral("J"));
    ASSERT_TRUE(calcHelperExists());
    ExpressionEvaluator* first = &CalcHelper();
    EvalLateFeeExpr(1, 1, QStringLiteral("Q+D"));
    EXPECT_EQ(&CalcHelper(), first);
}

// A formula read once gives, for every amount, what the formula with the numbers put in gives,
// to the last ten-thousandth, and fails where that fails: formulas as clerks type them, ones
// whose codes run into digits or letters, and a few thousand made up at random.
TEST(LateFeeFormulaOnce, GivesWhatTheFormulaWithTheNumbersPutInGives) {
    // The yardstick: the numbers are put into the text anew for each amount and the result is
    // evaluated. A refusal becomes nullopt, so in the comparison below a failure matches only a
    // failure.
    const auto substituted = [](double q, const QString& f) -> std::optional<Money> {
        try {
            return evaluateAmount(substituteLateFee(q, 1.0f, f));
        } catch (const AppError&) {
            return std::nullopt;
        }
    };
    const auto once = [](LateFeeFormula& f, double q) -> std::optional<Money> {
        try {
            return f.evaluate(q, 1.0f);
        } catch (const AppError&) {
            return std::nullopt;
        }
    };
    // Zero and 100 are there for the divisions: 1/Q and Q/(Q-100) fail at just one of these
    // amounts, so a formula cannot be judged once for all of them.
    const double amounts[] = {0, 0.0001, 0.01, 0.07, 1, 4.9, 5, 18.35, 100, 999.99, 1234.5678, 99999.99, 123456789.0123};
    // Codes that touch digits are the hard cases. In 2Q with Q = 5 the substituted text reads 25,
    // a single number, which no formula with Q as a variable would give.
    QStringList formulas = {
        "Q*0.001*D", "q*0.002", "0.001*Q*0.5", "Q*D*0.001+0.05", "(Q+D)/3", "Q/7", "Q^2*0.0001", "Q^3",
        "Q^0.5", "-Q*0.01", "2-Q", "2^Q", "Q>100?Q*0.01:0", "Q/(Q-100)", "1/Q", "Q*1e400", "Q*1E-3",
        "2Q", "Q2", "QD", "Q.5", "Q*.5", ".5*Q", "Q*0.001 D", "Q Q", "SQRT(Q)", "Q=5", "Q+=1", "Q,5",
        "", " ", "Q*", "(Q", "Q)", "Q*X", "\"Q\"", "Q*0.001*d", "Q_1", "_Q", "Q元", "Q*0.001\t*D",
    };
    // Random formulas over the characters clerks type, digits, codes and operators.
    const QString alphabet = QStringLiteral("QDqd0123456789..+-*/^()  EXx=<>?:,");
    // The fixed seed makes the same formulas in each run, so a failure can be repeated. The
    // unsigned arithmetic wraps by definition, and the higher bits are used because the low bits
    // of such a generator repeat quickly.
    quint32 seed = 12345;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    for (int i = 0; i < 3000; ++i) {
        QString f;
        // One to twelve characters.
        const int length = 1 + int(next() % 12);
        for (int c = 0; c < length; ++c)
            f += alphabet.at(int(next() % quint32(alphabet.size())));
        formulas << f;
    }
    int parsedOnce = 0;
    for (const QString& text : formulas) {
        LateFeeFormula f(text);
        // Counted so that the check after the loop can tell whether the single reading was really
        // exercised; a class that always fell back to substitution would pass the comparisons too.
        parsedOnce += f.parsedOnce();
        for (const double q : amounts)
            EXPECT_EQ(once(f, q), substituted(q, text)) << qPrintable(text) << " with Q = " << q;
        // refused() speaks for the formula as a whole, so the substituted text has to fail for
        // each amount, not just for some.
        if (f.refused()) {
            for (const double q : amounts)
                EXPECT_FALSE(substituted(q, text)) << qPrintable(text);
        }
    }
    EXPECT_GT(parsedOnce, 100); // most of them are read once, not all put through the fallback
    EXPECT_TRUE(LateFeeFormula(QStringLiteral("Q*0.001*D")).parsedOnce());
    EXPECT_FALSE(LateFeeFormula(QStringLiteral("2Q")).parsedOnce());
}

// The formulas show nothing themselves: both programs hand the common error box in as their
// handler when the tariff windows are registered.
class FormulaErrorBox : public tvtest::DialogTest {
protected:
    // This handler captures nothing, but it is still removed afterwards so that later tests do not
    // open boxes.
    void SetUp() override {
        tvtest::DialogTest::SetUp();
        setFormulaErrorHandler([](const std::exception& e) { ShowError(e); });
    }
    void TearDown() override {
        setFormulaErrorHandler({});
        tvtest::DialogTest::TearDown();
    }
};

TEST_F(FormulaErrorBox, TheProgramsHandlerShowsTheFailureWithTheDeveloperRequest) {
    // The answer is queued first because the box opens inside the evaluation, which returns its
    // zero only once the box has been answered.
    tvtest::dialogs().answer(Answer::OK);
    EXPECT_TRUE(EvalLateFeeExpr(1, 1, QStringLiteral("Q*")).isZero());
    ASSERT_EQ(tvtest::dialogs().messages().size(), 1);
    EXPECT_TRUE(
        tvtest::dialogs().messages().first().endsWith(QStringLiteral("如有问题，请与程序开发商联系!")));
    EXPECT_EQ(tvtest::dialogs().shown().front().icon, Icon::Exclamation);
}

} // namespace
