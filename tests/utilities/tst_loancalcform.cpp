/*
 * Tests the loan amortization dialog by typing into its boxes and clicking its buttons through the
 * LoanWindow fixture. The fixture owns a temporary program directory, a ScriptedPrompter, a
 * FakePrintTarget whose paths lie in that directory, and a form built with a fixed date. The flow
 * under test: fill three of principal, payment, rate and periods, press Calc to solve for the
 * missing one, build the schedule, then print it to a PDF. Calc marks the solved value in light
 * yellow, and any change of input clears the schedule and disables both table buttons. The print
 * test reads the PDF back with pdftotext and matches its lines by regular expression.
 */
#include "support/FakePrintTarget.h"
#include "support/ScriptedPrompter.h"
#include "ui/widgets/Controls.h"
#include "ui/utilities/TLoanCalcForm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

using Orvo::Platform::Prompter;
using Orvo::Test::ScriptedPrompter;
using Orvo::Ui::TLoanCalcForm;

namespace {

// A fixed today makes the default first payment date and every scheduled date repeatable. Starting
// from the 31st, the first row is dated the 28th.
const QDate Today(2026, 1, 31);

// Drives the window the way a user would: typing replaces a box's text, clicks go through
// the buttons.
struct LoanWindow {
    // Declaration order is construction order: the directory comes first so the print target's
    // paths can be built from it, and the form comes last because it takes the prompter and the
    // print target. Destruction runs in reverse, so the form goes before anything it uses and the
    // directory is removed last.
    QTemporaryDir program;
    ScriptedPrompter prompter;
    Orvo::Test::FakePrintTarget printTarget{program.path() + QStringLiteral("/"), false,
                                            program.filePath(QStringLiteral("printer.pdf"))};
    TLoanCalcForm form{prompter, printTarget, Today};

    template <typename T = QWidget>
    T *get(const char *name)
    {
        auto *widget = form.findChild<T *>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    void type(const char *box, const QString &text)
    {
        auto *edit = get<QLineEdit>(box);
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
    }
    void click(const char *button) { QTest::mouseClick(get<QToolButton>(button), Qt::LeftButton); }
    QString text(const char *box) { return get<QLineEdit>(box)->text(); }
    // A solved field is marked by its Base palette colour, compared against LightYellow.
    QColor colour(const char *box) { return get<QLineEdit>(box)->palette().color(QPalette::Base); }
    bool enabled(const char *button) { return get<QToolButton>(button)->isEnabled(); }
    QStringList schedule() { return get<QTextEdit>("richedit")->toPlainText().split(QLatin1Char('\n')); }
    // Only payment rows are kept: blank lines are skipped, and subtotal and total lines begin with
    // a tab, so they are skipped too.
    QStringList rows()
    {
        QStringList rows;
        for (const QString &line : schedule())
            if (!line.isEmpty() && !line.startsWith(QLatin1Char('\t')))
                rows.append(line);
        return rows;
    }
};

} // namespace

class TestLoanCalcForm : public QObject {
    Q_OBJECT
private slots:
    void startState();
    void solveAndSchedule();
    void decimalPointInEitherForm();
    void scheduleOfFractionalPeriods();
    void refusals_data();
    void refusals();
    void computedPrincipalMarkClearsAtZero();
    void printsTheTable_data();
    void printsTheTable();
};

void TestLoanCalcForm::startState()
{
    LoanWindow w;
    QCOMPARE(w.form.windowTitle(), QStringLiteral("    Payment Amortization"));
    for (const char *name :
         {"PrinEd", "PmtEd", "IntRateEd", "NoPeriodsEd", "FirstPmtDateEdit", "ComboBox1", "HeaderControl1",
          "richedit", "BtnCalc", "BtnTableCalc", "BtnTablePrint", "BtnExit"})
        QVERIFY2(w.form.findChild<QWidget *>(QString::fromLatin1(name)), name);
    QCOMPARE(w.text("PrinEd"), QStringLiteral("0.00"));
    QCOMPARE(w.text("IntRateEd"), QStringLiteral("0.000"));
    QCOMPARE(w.text("NoPeriodsEd"), QStringLiteral("0"));
    QCOMPARE(w.get<QDateEdit>("FirstPmtDateEdit")->date(), Today);
    auto *frequencies = w.get<QComboBox>("ComboBox1");
    QCOMPARE(frequencies->currentText(), QStringLiteral("Monthly"));
    QCOMPARE(frequencies->count(), 4);
    QCOMPARE(frequencies->itemText(1), QStringLiteral("Semi-Monthly"));
    QVERIFY(w.enabled("BtnCalc"));
    QVERIFY(!w.enabled("BtnTableCalc"));
    QVERIFY(!w.enabled("BtnTablePrint"));
    QCOMPARE(w.get<QToolButton>("BtnTablePrint")->accessibleName(),
             QStringLiteral("Print amortization table"));
    auto *header = w.get<QHeaderView>("HeaderControl1");
    QCOMPARE(header->count(), 6);
    QCOMPARE(header->sectionSize(5), 110);
    // The Principal caption carries trailing spaces, and the comparison keeps them.
    QCOMPARE(header->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Principal       "));

    // Only digits and one decimal separator get into the boxes.
    w.type("PrinEd", "-12a.5.0");
    // Each key is filtered as it is typed. '-' and 'a' are refused and so is the second '.', so
    // "-12a.5.0" builds "12.50".
    QCOMPARE(w.text("PrinEd"), QStringLiteral("12.50"));
}

void TestLoanCalcForm::decimalPointInEitherForm()
{
    // Under a German locale "12.0" is twelve, as "12,0" is: never a hundred and twenty.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The scope guard puts the default locale back even when a failed check returns from the test
    // early.
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    for (const QString &rate : {QStringLiteral("12.0"), QStringLiteral("12,0")}) {
        LoanWindow w;
        w.type("PrinEd", "10000");
        w.type("IntRateEd", rate);
        w.type("NoPeriodsEd", "12");
        w.click("BtnCalc");
        QVERIFY2(w.prompter.shown.isEmpty(), qPrintable(w.prompter.shown.join(u'|')));
        // Both spellings parse as twelve percent, and the payment comes back with the German
        // decimal comma.
        QCOMPARE(w.text("PmtEd"), QStringLiteral("888,49"));
    }
}

void TestLoanCalcForm::solveAndSchedule()
{
    LoanWindow w;
    w.type("PrinEd", "10000");
    w.type("IntRateEd", "12");
    w.type("NoPeriodsEd", "12");
    w.click("BtnCalc");
    QVERIFY(w.prompter.shown.isEmpty());
    // Twelve percent a year is 1 % a month, so the payment is 10000 × 0.01 / (1 − 1.01^−12) =
    // 888.4878867834, shown rounded as 888.49.
    QCOMPARE(w.text("PmtEd"), QStringLiteral("888.49"));
    QCOMPARE(w.colour("PmtEd"), Orvo::Ui::LightYellow);
    QVERIFY(w.colour("PrinEd") != Orvo::Ui::LightYellow);
    // Calc enables the schedule button only; printing needs a built schedule first.
    QVERIFY(w.enabled("BtnTableCalc"));
    QVERIFY(!w.enabled("BtnTablePrint"));

    w.click("BtnTableCalc");
    QVERIFY(!w.enabled("BtnTableCalc"));
    QVERIFY(w.enabled("BtnTablePrint"));
    const QStringList rows = w.rows();
    QCOMPARE(rows.size(), 12);
    const QStringList first = rows.first().split(QLatin1Char('\t'));
    QCOMPARE(first.size(), 6);
    // Row one: interest is 1 % of 10000 = 100.00, principal is 888.49 − 100.00 = 788.49, and the
    // balance is 10000 − 788.49 = 9,211.51, shown with a group separator.
    QCOMPARE(first[0].trimmed(), QStringLiteral("1"));
    QCOMPARE(first[1].trimmed(), QLocale::system().toString(QDate(2026, 1, 28), QLocale::ShortFormat));
    QCOMPARE(first[2].trimmed(), QStringLiteral("888.49"));
    QCOMPARE(first[3].trimmed(), QStringLiteral("788.49"));
    QCOMPARE(first[4].trimmed(), QStringLiteral("100.00"));
    QCOMPARE(first[5].trimmed(), QStringLiteral("9,211.51"));
    QCOMPARE(rows.last().split(QLatin1Char('\t')).at(5).trimmed(), QStringLiteral("0.00"));
    // Padded on the left: the amounts end together, whatever their length.
    const QFontMetrics metrics(w.form.font());
    for (const auto &[field, width] : {std::pair{first[2], 66}, std::pair{first[5], 79}}) {
        QVERIFY(metrics.horizontalAdvance(field) >= width);
        QVERIFY(metrics.horizontalAdvance(field.mid(1)) < width);
    }
    const QStringList lines = w.schedule();
    // All twelve payments fall in 2026, from the 28th of January to the 28th of December. So the
    // 2026 subtotal and the loan totals are both built from the unrounded payment: 12 payments,
    // 10000 principal, and the rest as interest.
    QVERIFY(
        lines.contains(w.form.FormatTotals("2026", 12 * 888.4878867834, 10000, 12 * 888.4878867834 - 10000)));
    QCOMPARE(lines.last(),
             w.form.FormatTotals("Loan Totals:", 12 * 888.4878867834, 10000, 12 * 888.4878867834 - 10000));

    // Any change of input empties the schedule and switches both table buttons off.
    w.get<QComboBox>("ComboBox1")->setCurrentIndex(2);
    QCOMPARE(w.get<QTextEdit>("richedit")->toPlainText(), QString());
    QVERIFY(!w.enabled("BtnTableCalc"));
    QVERIFY(!w.enabled("BtnTablePrint"));
    QCOMPARE(w.colour("PmtEd"), Orvo::Ui::LightYellow);

    // Solving for the periods from that payment gives 12 back, without colour.
    w.get<QComboBox>("ComboBox1")->setCurrentIndex(0);
    // With the payment, principal and rate filled, emptying the periods makes Calc solve for them.
    w.type("NoPeriodsEd", "");
    w.click("BtnCalc");
    QCOMPARE(w.text("NoPeriodsEd"), QStringLiteral("12"));
    QVERIFY(w.colour("NoPeriodsEd") != Orvo::Ui::LightYellow);
    w.click("BtnTableCalc");
    QCOMPARE(w.rows().size(), 12);
    w.type("IntRateEd", "11");
    // Any input edit, here the rate, empties the schedule and disables printing again.
    QVERIFY(w.rows().isEmpty());
    QVERIFY(!w.enabled("BtnTablePrint"));
}

void TestLoanCalcForm::scheduleOfFractionalPeriods()
{
    LoanWindow w;
    w.get<QDateEdit>("FirstPmtDateEdit")->setDate(QDate(2026, 11, 30));
    w.type("PrinEd", "10000");
    w.type("IntRateEd", "12");
    // At 1 % a month, 338.42 repays 10000 in about −ln(1 − 100/338.42) / ln 1.01 ≈ 35.2 periods.
    // The box shows 35, while the schedule has 36 rows and ends just below zero.
    w.type("PmtEd", "338.42");
    w.click("BtnCalc");
    QCOMPARE(w.text("NoPeriodsEd"), QStringLiteral("35"));
    w.click("BtnTableCalc");
    const QStringList rows = w.rows();
    QCOMPARE(rows.size(), 36);
    QVERIFY(rows.last().split(QLatin1Char('\t')).at(5).trimmed().startsWith(QLatin1Char('-')));
    // November start: the first subtotal follows the December row, on the 28th.
    const QStringList lines = w.schedule();
    // After the November and December rows comes a blank line, then the 2026 subtotal, whose
    // second field holds the year. The January 2027 row, dated the 28th, follows two lines later.
    QCOMPARE(lines.at(2), QString());
    QCOMPARE(lines.at(3).split(QLatin1Char('\t')).at(1).trimmed(), QStringLiteral("2026"));
    QCOMPARE(lines.at(5).split(QLatin1Char('\t')).at(1).trimmed(),
             QLocale::system().toString(QDate(2027, 1, 28), QLocale::ShortFormat));
}

void TestLoanCalcForm::refusals_data()
{
    QTest::addColumn<QString>("principal");
    QTest::addColumn<QString>("payment");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("periods");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // A rate of 0.5 gets the same refusal as no rate at all. An empty focus column means the focus
    // is not checked for that row.
    QTest::newRow("no rate") << "10000"
                             << ""
                             << ""
                             << "12"
                             << "Must fill in the interest rate!"
                             << "IntRateEd";
    QTest::newRow("half a percent") << "10000"
                                    << ""
                                    << "0.5"
                                    << "12"
                                    << "Must fill in the interest rate!"
                                    << "IntRateEd";
    QTest::newRow("only the payment") << ""
                                      << "500"
                                      << "12"
                                      << ""
                                      << "Must fill in 2 of:\r\nPrincipal, # Periods, or Payment"
                                      << "PrinEd";
    QTest::newRow("only the principal") << "5000"
                                        << ""
                                        << "12"
                                        << ""
                                        << "Must fill in 2 of:\r\nPrincipal, # Periods, or Payment"
                                        << "NoPeriodsEd";
    QTest::newRow("all given") << "10000"
                               << "888.49"
                               << "12"
                               << "12"
                               << "Must leave blank, one of :  \r\nPrincipal, # Periods, or Payment"
                               << "";
    // One period's interest is 1 % of 10000 = 100.00, so a payment of 99.99 is refused.
    QTest::newRow("payment under the interest")
        << "10000"
        << "99.99"
        << "12"
        << ""
        << "The payment must be more than one period's interest (100.00), or the loan is never repaid."
        << "PmtEd";
}

void TestLoanCalcForm::refusals()
{
    QFETCH(QString, principal);
    QFETCH(QString, payment);
    QFETCH(QString, rate);
    QFETCH(QString, periods);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    LoanWindow w;
    // The window is active and the focus starts on Calc, so a focus change afterwards shows the
    // form moved it to the named box.
    w.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    w.type("PrinEd", principal);
    w.type("PmtEd", payment);
    w.type("IntRateEd", rate);
    w.type("NoPeriodsEd", periods);
    w.get<QToolButton>("BtnCalc")->setFocus();
    // The box texts are recorded so the test can confirm that a refusal changes none of them.
    const QStringList before = {w.text("PrinEd"), w.text("PmtEd"), w.text("IntRateEd"),
                                w.text("NoPeriodsEd")};
    w.click("BtnCalc");
    QCOMPARE(w.prompter.shown, QStringList{message});
    QCOMPARE(w.prompter.log.first().kind, Prompter::Kind::Information);
    QCOMPARE(QStringList({w.text("PrinEd"), w.text("PmtEd"), w.text("IntRateEd"), w.text("NoPeriodsEd")}),
             before);
    QVERIFY(!w.enabled("BtnTableCalc"));
    if (!focus.isEmpty())
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
}

void TestLoanCalcForm::computedPrincipalMarkClearsAtZero()
{
    LoanWindow w;
    w.type("PmtEd", "888.49");
    w.type("IntRateEd", "12");
    w.type("NoPeriodsEd", "12");
    w.click("BtnCalc");
    // Solving from the rounded payment of 888.49 gives slightly more than 10000, namely 10000.02.
    QCOMPARE(w.text("PrinEd"), QStringLiteral("10000.02"));
    QCOMPARE(w.colour("PrinEd"), Orvo::Ui::LightYellow);
    // Editing the solved principal keeps its mark; only emptying the box clears it.
    w.type("PrinEd", "5");
    QCOMPARE(w.colour("PrinEd"), Orvo::Ui::LightYellow);
    w.type("PrinEd", "");
    QVERIFY(w.colour("PrinEd") != Orvo::Ui::LightYellow);
}

void TestLoanCalcForm::printsTheTable_data()
{
    QTest::addColumn<bool>("printer");
    QTest::newRow("printer installed") << true;
    QTest::newRow("no printer") << false;
}

void TestLoanCalcForm::printsTheTable()
{
    QFETCH(bool, printer);
    LoanWindow w;
    // Set after construction, before anything is printed. With a printer, the PDF goes to the
    // print target's printerOutput and no Docs file appears. Without one, it lands in the
    // program's Docs folder and a message names the path.
    w.printTarget.printerPresent = printer;
    const QString docsPdf = w.program.filePath("Docs/Orvo Amort Table.pdf");
    const QString pdf = printer ? w.printTarget.printerOutput : docsPdf;
    w.type("PrinEd", "10000");
    w.type("IntRateEd", "12");
    w.type("NoPeriodsEd", "14");
    w.click("BtnCalc");
    w.click("BtnTableCalc");
    const QString shownSchedule = w.get<QTextEdit>("richedit")->toPlainText();
    w.click("BtnTablePrint");
    QVERIFY(QFileInfo::exists(pdf));
    if (printer) {
        QVERIFY(w.prompter.shown.isEmpty());
        QCOMPARE(w.printTarget.jobTitles, QStringList{"Orvo Amort Table"});
        QVERIFY(!QFileInfo::exists(docsPdf));
    } else {
        QCOMPARE(w.prompter.shown,
                 QStringList{"No printer is installed, so the printout was saved as\r\n" + docsPdf});
    }
    // Setting KEEP_PDF copies the produced PDF to that path for manual inspection.
    if (qEnvironmentVariableIsSet("KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("KEEP_PDF"));
    // Printing leaves the on-screen schedule unchanged.
    QCOMPARE(w.get<QTextEdit>("richedit")->toPlainText(), shownSchedule);

    QProcess pdftotext;
    // The -layout option keeps the column positions, and "-" sends the text to standard output.
    // pdftotext must be installed for the rest of this test.
    pdftotext.start("pdftotext", {"-layout", pdf, "-"});
    QVERIFY(pdftotext.waitForFinished(30000));
    const QStringList lines = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Returns the first line matching the pattern, or an empty string when none does.
    const auto lineMatching = [&](const QString &pattern) {
        const QRegularExpression expression(pattern);
        for (const QString &line : lines)
            if (expression.match(line).hasMatch())
                return line;
        return QString();
    };
    QVERIFY(!lineMatching("^\\s+Orvo Office Amortization Table\\s*$").isEmpty());
    // Dates are escaped because locale short formats can contain characters that have a meaning in
    // a regular expression, such as '.'.
    const QString date = QRegularExpression::escape(QLocale::system().toString(Today, QLocale::ShortFormat));
    QVERIFY(!lineMatching("^\\s*Principal:\\s+\\S*10,000\\.00\\s+1st Payment Date:\\s+" + date + "\\s*$")
                 .isEmpty());
    QVERIFY(!lineMatching("^\\s*Interest Rate:\\s+12\\.000 %\\s+Payments are:\\s+Monthly\\s*$").isEmpty());
    QVERIFY(!lineMatching("^\\s*No\\. of payments:\\s+14\\s*$").isEmpty());
    QVERIFY(!lineMatching("^\\s*Pmt #\\s+Pmt Date\\s+Payment\\s+Principal\\s+Interest\\s+Balance\\s*$")
                 .isEmpty());
    const QString firstDate =
        QRegularExpression::escape(QLocale::system().toString(QDate(2026, 1, 28), QLocale::ShortFormat));
    // Fourteen months at 1 % give a payment of 10000 × 0.01 / (1 − 1.01^−14) ≈ 769.01. Row one
    // then pays 100.00 interest and 669.01 principal, leaving 9,330.99.
    QVERIFY(
        !lineMatching("^\\s*1\\s+" + firstDate + "\\s+769\\.01\\s+669\\.01\\s+100\\.00\\s+9,330\\.99\\s*$")
             .isEmpty());
    const QString lastDate =
        QRegularExpression::escape(QLocale::system().toString(QDate(2027, 2, 28), QLocale::ShortFormat));
    QVERIFY(!lineMatching("^\\s*14\\s+" + lastDate + "\\s+769\\.01\\s+761\\.40\\s+7\\.61\\s+0\\.00\\s*$")
                 .isEmpty());
    // The 2027 subtotal covers the January and February payments: 2 × 769.01 = 1,538.02.
    QVERIFY(!lineMatching("^\\s*2027\\s+1,538\\.02\\s").isEmpty());
    QVERIFY(!lineMatching("^\\s*Loan Totals:\\s+10,766\\.16\\s+10,000\\.00\\s+766\\.16\\s*$").isEmpty());
    // The figures stand right-aligned: the balance column ends at one place on every row.
    const QString row1 = lineMatching("^\\s*1\\s+" + firstDate);
    const QString row14 = lineMatching("^\\s*14\\s+" + lastDate);
    const auto endOf = [](QString line) { return line.remove(QRegularExpression("\\s+$")).size(); };
    QVERIFY(!row1.isEmpty() && !row14.isEmpty());
    // Right alignment is checked by where each line ends, and a one-character difference is
    // allowed for the text layout.
    QVERIFY(std::abs(endOf(row1) - endOf(row14)) <= 1);
}

QTEST_MAIN(TestLoanCalcForm)
#include "tst_loancalcform.moc"
