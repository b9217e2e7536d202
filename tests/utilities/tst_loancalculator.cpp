/*
 * Checks the loan calculator and the schedule and print helpers built on it, using Qt Test.
 * LoanCalculator::calculate takes four entry texts (principal, payment, annual rate percent,
 * periods) and a frequency. It solves the entry left blank and reports a refusal, a focus field,
 * the computed field and the shown text; the principal, payment, periods and rates from the last
 * solved call stay readable afterwards. Those kept values and a first payment date go into
 * AmortizationSchedule::build, which returns payment rows mixed with blank lines, year subtotals
 * and loan totals. ScheduleText lays those lines out as padded, tab-separated text, and
 * AmortizationPrintout puts a heading and the rows into a QTextDocument.
 */
#include "core/utilities/AmortizationPrintout.h"
#include "core/utilities/AmortizationSchedule.h"
#include "core/utilities/LoanCalculator.h"
#include "core/utilities/ScheduleText.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>
#include <QtTest>

using namespace Orvo::Utilities;
using Field = LoanCalculator::Field;
using Kind = ScheduleLine::Kind;

// Registering these enums lets QTest columns and QFETCH carry them as row data.
Q_DECLARE_METATYPE(PaymentFrequency)
Q_DECLARE_METATYPE(LoanCalculator::Field)

namespace {

// Keeps only the payment rows and drops blank lines, year subtotals and loan totals, so tests can
// index months directly.
QList<ScheduleLine> rowsOf(const QList<ScheduleLine> &lines)
{
    QList<ScheduleLine> rows;
    for (const ScheduleLine &line : lines)
        if (line.kind == Kind::Payment)
            rows.append(line);
    return rows;
}

// Four pixels a character, blanks included, so padding can be counted by hand.
int fourPerCharacter(const QString &text) { return int(text.size()) * 4; }

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the rows that the slot of
// the same name reads with QFETCH, once per row.
class TestLoanCalculator : public QObject {
    Q_OBJECT
private slots:
    void calculate_data();
    void calculate();
    void refusalLeavesWorkingValues();
    void fractionalPeriodsStayFractional();
    void entryReadings_data();
    void entryReadings();
    void scheduleOfComputedPayment();
    void fractionalPeriodsAddARow();
    void lateFirstDateFallsOnThe28th();
    void novemberStartSubtotalsAfterDecember();
    void quarterlyStillStepsMonthly();
    void lineLayout();
    void moneyText_data();
    void moneyText();
    void printedHeading();
    void printDocument();
};

// Each row gives the four entry texts in the order principal, payment, rate, periods, then what
// calculate must report; an empty refusal means solved. Worked case: 12 % monthly is 1 % a period,
// and 10000 × 0.01 / (1 − 1.01^−12) rounds to 888.49; read back, that 888.49 gives 12 periods and
// a principal of 10000.02. Entries such as "0", "0.00", a payment of 0.75 or a rate of 0.500 count
// as not given.
void TestLoanCalculator::calculate_data()
{
    QTest::addColumn<QString>("principal");
    QTest::addColumn<QString>("payment");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("periods");
    QTest::addColumn<PaymentFrequency>("frequency");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<Field>("focus");
    QTest::addColumn<Field>("computed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("marked");

    const auto M = PaymentFrequency::Monthly;
    QTest::newRow("payment of a year's loan")
        << "10000.00"
        << "0.00"
        << "12.000"
        << "12" << M << "" << Field::None << Field::Payment << "888.49" << true;
    // Twenty digits exceed the largest accepted amount, so the principal is refused and focused
    // instead of being used.
    QTest::newRow("principal of twenty digits")
        << "12345678901234567890"
        << "0.00"
        << "5.000"
        << "12" << M << "Principal is too large: at most 999,999,999,999.99" << Field::Principal
        << Field::None << "" << false;
    QTest::newRow("periods beyond a whole number")
        << "1000.00"
        << "0.00"
        << "5.000"
        << "99999999999999999999" << M << "No of Periods is too large: at most 999,999,999,999.99"
        << Field::Periods << Field::None << "" << false;
    QTest::newRow("periods back from that payment")
        << "10000.00"
        << "888.49"
        << "12.000"
        << "0" << M << "" << Field::None << Field::Periods << "12" << false;
    QTest::newRow("principal from payment")
        << "0.00"
        << "888.49"
        << "12.000"
        << "12" << M << "" << Field::None << Field::Principal << "10000.02" << true;
    // Quarterly at 8 % is 2 % a period: 200 / (1 − 1.02^−4) gives 2626.24.
    QTest::newRow("quarterly payment")
        << "10000"
        << ""
        << "8"
        << "4" << PaymentFrequency::Quarterly << "" << Field::None << Field::Payment << "2626.24" << true;
    // Yearly at 10 %: 100 / (1 − 1.1^−2) gives 576.19.
    QTest::newRow("yearly payment") << "1000"
                                    << ""
                                    << "10"
                                    << "2" << PaymentFrequency::Yearly << "" << Field::None << Field::Payment
                                    << "576.19" << true;
    // 21 agrees with 12 % split over 24 periods a year: 1 − 10000 × 0.005 / 500 = 0.9, and −ln 0.9
    // / ln 1.005 ≈ 21.1, shown as a whole number.
    QTest::newRow("semi-monthly periods")
        << "10000"
        << "500"
        << "12"
        << "" << PaymentFrequency::SemiMonthly << "" << Field::None << Field::Periods << "21" << false;
    QTest::newRow("rate missing") << "10000"
                                  << ""
                                  << ""
                                  << "12" << M << LoanCalculator::RateMissing << Field::InterestRate
                                  << Field::None << "" << false;
    // A rate below one percent gets the same refusal as an empty rate.
    QTest::newRow("rate below one is missing")
        << "10000"
        << ""
        << "0.500"
        << "12" << M << LoanCalculator::RateMissing << Field::InterestRate << Field::None << "" << false;
    QTest::newRow("only principal") << "10000"
                                    << ""
                                    << "12"
                                    << "" << M << LoanCalculator::TooFewGiven << Field::Periods << Field::None
                                    << "" << false;
    QTest::newRow("only payment") << ""
                                  << "500"
                                  << "12"
                                  << "0" << M << LoanCalculator::TooFewGiven << Field::Principal
                                  << Field::None << "" << false;
    // A payment under one counts as not given, which leaves only the periods and the rate.
    QTest::newRow("only periods, payment under one")
        << "0.00"
        << "0.75"
        << "12"
        << "12" << M << LoanCalculator::TooFewGiven << Field::Principal << Field::None << "" << false;
    QTest::newRow("nothing blank") << "10000"
                                   << "888.49"
                                   << "12"
                                   << "12" << M << LoanCalculator::NoneBlank << Field::None << Field::None
                                   << "" << false;
    // At 1 % the interest on 10000 is 100.00 a period. A payment of 90, or of exactly 100, never
    // lowers the balance, so it is refused and the message carries that interest.
    QTest::newRow("payment below the interest")
        << "10000"
        << "90"
        << "12"
        << "" << M << LoanCalculator::neverRepaid("100.00") << Field::Payment << Field::None << "" << false;
    QTest::newRow("payment equal to the interest")
        << "10000"
        << "100"
        << "12"
        << "" << M << LoanCalculator::neverRepaid("100.00") << Field::Payment << Field::None << "" << false;
}

// Solved must hold exactly when no refusal is expected, and every other outcome field is compared
// as well.
void TestLoanCalculator::calculate()
{
    QFETCH(QString, principal);
    QFETCH(QString, payment);
    QFETCH(QString, rate);
    QFETCH(QString, periods);
    QFETCH(PaymentFrequency, frequency);
    QFETCH(QString, refusal);
    QFETCH(Field, focus);
    QFETCH(Field, computed);
    QFETCH(QString, shown);
    QFETCH(bool, marked);

    LoanCalculator calculator;
    const auto outcome = calculator.calculate({principal, payment, rate, periods}, frequency);
    QCOMPARE(outcome.solved, refusal.isEmpty());
    QCOMPARE(outcome.refusal, refusal);
    QCOMPARE(outcome.focus, focus);
    QCOMPARE(outcome.computed, computed);
    QCOMPARE(outcome.shown, shown);
    QCOMPARE(outcome.marked, marked);
}

// A refused calculation must not disturb the values kept from the last solved one, which later
// schedule building reads.
void TestLoanCalculator::refusalLeavesWorkingValues()
{
    LoanCalculator calculator;
    QVERIFY(calculator.calculate({"10000", "", "12", "12"}, PaymentFrequency::Monthly).solved);
    const double payment = calculator.payment();
    // 150 is below the 200 interest on 20000 at 1 %, so this call is refused.
    QVERIFY(!calculator.calculate({"20000", "150", "12", ""}, PaymentFrequency::Monthly).solved);
    QCOMPARE(calculator.payment(), payment);
    QCOMPARE(calculator.principal(), 10000.0);
    QCOMPARE(calculator.periods(), 12.0);
}

// 338.42 against 10000 at 1 % gives −ln(1 − 100 / 338.42) / ln 1.01 ≈ 35.2 periods, which is shown
// as 35 but kept fractional.
void TestLoanCalculator::fractionalPeriodsStayFractional()
{
    LoanCalculator calculator;
    const auto outcome = calculator.calculate({"10000", "338.42", "12", ""}, PaymentFrequency::Monthly);
    QCOMPARE(outcome.shown, QStringLiteral("35"));
    QVERIFY(calculator.periods() > 35.19 && calculator.periods() < 35.21);
    // A rate of "12" at monthly frequency gives 0.12 a year and 0.01 a period.
    QCOMPARE(calculator.periodicRate(), 0.01);
    QCOMPARE(calculator.annualRate(), 0.12);
    // The payment kept for the schedule is the computed one, not the amount shown.
    QVERIFY(calculator.calculate({"10000", "", "12", "12"}, PaymentFrequency::Monthly).solved);
    QVERIFY(std::abs(calculator.payment() - 888.4878867834) < 1e-9);
}

// moneyOf rounds to four decimals, realOf keeps every digit and wholeOf drops the fraction, so
// 0.999 reads as 0 whole. Empty text and a lone separator read as zero in all three.
void TestLoanCalculator::entryReadings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("money");
    QTest::addColumn<double>("real");
    QTest::addColumn<qint64>("whole");
    QTest::newRow("two decimals") << "888.49" << 888.49 << 888.49 << qint64(888);
    QTest::newRow("money keeps four decimals") << "1.234567" << 1.2346 << 1.234567 << qint64(1);
    QTest::newRow("below one") << "0.999" << 0.999 << 0.999 << qint64(0);
    QTest::newRow("empty") << "" << 0.0 << 0.0 << qint64(0);
    QTest::newRow("separator alone") << "." << 0.0 << 0.0 << qint64(0);
}

void TestLoanCalculator::entryReadings()
{
    QFETCH(QString, text);
    QFETCH(double, money);
    QFETCH(double, real);
    QFETCH(qint64, whole);
    QCOMPARE(LoanCalculator::moneyOf(text), money);
    QCOMPARE(LoanCalculator::realOf(text), real);
    QCOMPARE(LoanCalculator::wholeOf(text), whole);
}

// Solves the periods from a rounded payment, then checks the schedule built from the kept values
// month by month.
void TestLoanCalculator::scheduleOfComputedPayment()
{
    LoanCalculator calculator;
    QVERIFY(calculator.calculate({"10000", "888.49", "12", ""}, PaymentFrequency::Monthly).solved);
    const auto lines = AmortizationSchedule::build(10000.0, calculator.periodicRate(), calculator.payment(),
                                                   calculator.periods(), QDate(2026, 1, 15));
    const auto rows = rowsOf(lines);
    QCOMPARE(rows.size(), 12);
    // The first month's interest is the principal times the periodic rate: 10000 × 0.01 = 100, and
    // the rest of 888.49 goes to principal.
    QCOMPARE(rows.first().interest, 100.0);
    QCOMPARE(rows.first().principal, 888.49 - 100.0);
    QCOMPARE(rows.first().balance, 10000.0 - (888.49 - 100.0));
    QCOMPARE(rows.last().date, QDate(2026, 12, 15));
    // The rounded payment leaves a few cents over or under after twelve rows, not an exact zero.
    QVERIFY(std::abs(rows.last().balance) < 0.05);
    // Each month's interest comes from the balance left after the previous row.
    for (qsizetype k = 1; k < rows.size(); ++k)
        QCOMPARE(rows[k].interest, rows[k - 1].balance * 0.01);

    // One year: its subtotal after December, then the loan totals with the same sums.
    QCOMPARE(lines.size(), 12 + 3 + 2);
    // Index 13 follows twelve payment rows and one blank line.
    const ScheduleLine year = lines[13];
    QCOMPARE(year.kind, Kind::YearTotal);
    QCOMPARE(year.caption, QStringLiteral("2026"));
    const ScheduleLine loan = lines.last();
    QCOMPARE(loan.kind, Kind::LoanTotal);
    QCOMPARE(loan.caption, QStringLiteral("Loan Totals:"));
    // The payment total sums the twelve payments. The principal total is what was repaid, the
    // start less the leftover balance, and the interest total is the difference. The single year's
    // subtotal carries the same payment sum.
    QVERIFY(std::abs(loan.payment - 12 * 888.49) < 1e-6);
    QVERIFY(std::abs(loan.principal - (10000.0 - rows.last().balance)) < 1e-6);
    QVERIFY(std::abs(loan.interest - (loan.payment - loan.principal)) < 1e-6);
    QCOMPARE(year.payment, loan.payment);
}

void TestLoanCalculator::fractionalPeriodsAddARow()
{
    LoanCalculator calculator;
    QVERIFY(calculator.calculate({"10000", "338.42", "12", ""}, PaymentFrequency::Monthly).solved);
    // Starting in January, row 36 falls in December of the third year: one subtotal only.
    const auto lines = AmortizationSchedule::build(10000.0, calculator.periodicRate(), calculator.payment(),
                                                   calculator.periods(), QDate(2026, 1, 5));
    const auto rows = rowsOf(lines);
    QCOMPARE(rows.size(), 36);
    // The last row still pays the full amount instead of the remainder, so the balance ends well
    // below zero while the 35th row is still positive.
    QCOMPARE(rows.last().payment, 338.42);
    QVERIFY(rows.last().balance < -200.0);
    QVERIFY(rows[34].balance > 0.0);
    // Walks back from the end and collects the captions of the non-payment lines, which yields the
    // trailer after the last row in order.
    QStringList tail;
    qsizetype index = lines.size() - 1;
    while (lines[index].kind != Kind::Payment)
        tail.prepend(lines[index--].caption);
    QCOMPARE(tail, (QStringList{"", "2028", "", "", "Loan Totals:"}));
}

// A first date on the 31st moves to the 28th, and every later row keeps that day, past February
// and into the next year.
void TestLoanCalculator::lateFirstDateFallsOnThe28th()
{
    const auto rows = rowsOf(AmortizationSchedule::build(1000.0, 0.01, 100.0, 14.0, QDate(2026, 1, 31)));
    QCOMPARE(rows.size(), 14);
    for (qsizetype k = 0; k < rows.size(); ++k)
        QCOMPARE(rows[k].date, QDate(2026, 1, 28).addMonths(int(k)));
}

// 3000 at 1 % with 1020 payments over three months from November puts two rows in 2026 and one in
// 2027. Each year's subtotal has a blank line before and after it, and the loan totals follow one
// more blank.
void TestLoanCalculator::novemberStartSubtotalsAfterDecember()
{
    const auto lines = AmortizationSchedule::build(3000.0, 0.01, 1020.0, 3.0, QDate(2026, 11, 10));
    QStringList shape;
    for (const ScheduleLine &line : lines)
        shape.append(line.kind == Kind::Payment ? line.date.toString(Qt::ISODate) : line.caption);
    QCOMPARE(shape,
             (QStringList{"2026-11-10", "2026-12-10", "", "2026", "", "2027-01-10", "", "2027", "", "",
                          "Loan Totals:"}));
    QCOMPARE(lines[3].payment, 2040.0);
    QCOMPARE(lines[7].payment, 1020.0);
    // The 2026 interest subtotal is 30 on 3000 in November plus 1 % of 3000 − 990 = 2010 in
    // December, which is 20.10, for 50.10 in all.
    QCOMPARE(lines[3].interest, 30.0 + (3000.0 - (1020.0 - 30.0)) * 0.01);
}

// The quarterly rate of 2 % applies to each row (200 on 10000), yet the dates advance one month at
// a time: four rows run from March to June. The unrounded payment clears the balance.
void TestLoanCalculator::quarterlyStillStepsMonthly()
{
    LoanCalculator calculator;
    QVERIFY(calculator.calculate({"10000", "", "8", "4"}, PaymentFrequency::Quarterly).solved);
    const auto rows = rowsOf(AmortizationSchedule::build(
        10000.0, calculator.periodicRate(), calculator.payment(), calculator.periods(), QDate(2026, 3, 1)));
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0].interest, 200.0);
    QCOMPARE(rows[3].date, QDate(2026, 6, 1));
    QVERIFY(std::abs(rows[3].balance) < 1e-6);
}

// Each field is padded on the left until it is as wide as its column asks; the number two
// blanks at a time. At four pixels a character the blanks can be counted.
void TestLoanCalculator::lineLayout()
{
    // These are six pixel widths, one for each field of a payment line: number, date, payment,
    // principal, interest, balance.
    QCOMPARE(ScheduleText::fieldWidths(), (QList<int>{26, 62, 66, 66, 66, 79}));
    QCOMPARE(ScheduleText::sectionLefts(), (QList<int>{60, 130, 230, 330, 430}));
    const ScheduleText text(fourPerCharacter, QLocale::c(), QStringLiteral("M/d/yyyy"));
    // Worked: "1" is 4 px, and two blanks at a time reach 28 ≥ 26 after six. "1/28/2026" is 36 px
    // and reaches 64 ≥ 62 after seven blanks. "888.49" needs eleven blanks to pass 66, and
    // "9,211.51" needs twelve to pass 79.
    QCOMPARE(
        text.paymentLine(1, "1/28/2026", 888.49, 788.49, 100, 9211.51),
        QStringLiteral("      1\t       1/28/2026\t           888.49\t           788.49\t           100.00\t"
                       "            9,211.51"));
    // Amounts are rounded to cents and grouped; −0.001 and 0 both show as 0.00, while −12.5 keeps
    // its sign.
    QCOMPARE(
        text.paymentLine(12, "12/28/2026", 1234567.891, -0.001, 0, -12.5),
        QStringLiteral("      12\t      12/28/2026\t     1,234,567.89\t             0.00\t             0.00\t"
                       "              -12.50"));
    // A totals line starts with a tab and puts its caption in the date column: "Loan Totals:" is
    // 48 px, and four blanks bring it to 64.
    QCOMPARE(text.totalsLine("Loan Totals:", 10661.88, 10000, 661.88),
             QStringLiteral("\t    Loan Totals:\t        10,661.88\t        10,000.00\t           661.88"));
    // A one-row loan from the 30th: the row falls on the 28th and is followed by a blank, the 2026
    // subtotal, two blanks and the loan totals, six lines in all.
    const auto lines = text.lines(AmortizationSchedule::build(100.0, 0.01, 101.0, 1.0, QDate(2026, 5, 30)));
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[0], text.paymentLine(1, "5/28/2026", 101, 100, 1, 0));
    QCOMPARE(lines[2], text.totalsLine("2026", 101, 100, 1));
    QVERIFY(lines[1].isEmpty() && lines[3].isEmpty() && lines[4].isEmpty());
}

// Money follows the locale's group and decimal separators, and a value that rounds to zero shows
// no minus sign.
void TestLoanCalculator::moneyText_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("grouped") << "C" << 1234567.891 << "1,234,567.89";
    QTest::newRow("below a thousand") << "C" << 5.0 << "5.00";
    QTest::newRow("tiny negative") << "C" << -0.004 << "0.00";
    QTest::newRow("negative") << "C" << -5.5 << "-5.50";
    QTest::newRow("German separators") << "de_DE" << 1234567.891 << "1.234.567,89";
}

void TestLoanCalculator::moneyText()
{
    QFETCH(QString, locale);
    QFETCH(double, value);
    QFETCH(QString, shown);
    const ScheduleText text(fourPerCharacter, QLocale(locale), QStringLiteral("d/M/yy"));
    QCOMPARE(text.money(value), shown);
}

// Builds the printed heading from the loan terms with a United States locale and a short date
// format. The expected lines hold the title, the terms, the column titles and blank separators.
void TestLoanCalculator::printedHeading()
{
    AmortizationPrintout::Terms terms;
    terms.principal = 10000;
    terms.ratePercent = 12;
    terms.periods = 12;
    terms.firstPaymentDate = QDate(2026, 1, 31);
    terms.frequency = QStringLiteral("Monthly");
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QStringList heading = AmortizationPrintout::headingLines(terms, us, QStringLiteral("M/d/yy"));
    QCOMPARE(heading,
             (QStringList{
                 "\t\t\t\tOrvo Office Amortization Table",
                 "",
                 "\tPrincipal:\t\t  $10,000.00\t\t1st Payment Date:  \t1/31/26",
                 "\tInterest Rate:  \t\t    12.000 %\t\tPayments are:  \tMonthly",
                 "\tNo. of payments:  \t        12",
                 "",
                 "    Pmt #    Pmt Date\t     Payment\t     Principal\t     Interest\t        Balance",
                 "",
             }));
}

void TestLoanCalculator::printDocument()
{
    const QStringList heading = {"title", "", "terms", "column heading", ""};
    const auto document = AmortizationPrintout::document(heading, {"row 1", "row 2"});
    // Each heading line and each row becomes one block, so five heading lines and two rows give
    // seven.
    QCOMPARE(document->blockCount(), 7);
    QCOMPARE(document->toPlainText(), QStringLiteral("title\n\nterms\ncolumn heading\n\nrow 1\nrow 2"));
    QCOMPARE(document->defaultFont().family(), QStringLiteral("Times New Roman"));
    QCOMPARE(document->defaultFont().pointSize(), 12);
    // The terms step evenly; the rows have one more right-aligned column (the date) than
    // the column heading, whose first tab leads to the payment title.
    const auto tabsOf = [&](int block) {
        return document->findBlockByNumber(block).blockFormat().tabPositions();
    };
    // Block 2 is the terms line, block 3 the column heading, and blocks 5 and 6 the rows.
    QCOMPARE(tabsOf(2).first().type, QTextOption::LeftTab);
    QCOMPARE(tabsOf(3).size(), 4);
    QCOMPARE(tabsOf(3).first().type, QTextOption::RightTab);
    QCOMPARE(tabsOf(6).size(), 5);
    // After the first stop, the rows' tab stops match the column heading's.
    QCOMPARE(tabsOf(6).mid(1), tabsOf(3));
    QCOMPARE(tabsOf(5), tabsOf(6));
}

// QTEST_MAIN sets up a GUI-capable application object for the font and text-document checks in
// printDocument.
QTEST_MAIN(TestLoanCalculator)
#include "tst_loancalculator.moc"
