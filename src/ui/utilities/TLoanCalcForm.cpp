/*
 * A loan payment dialog. Four NumericEntry boxes (principal, payment, rate and periods), a
 * first-payment date and a frequency feed LoanCalculator. BtnCalcClick writes the value the
 * calculator computed into its box, and marks that box yellow when the outcome asks for it. The
 * table button builds the amortization schedule from the calculator's stored rate, payment and
 * periods plus the principal box, and lays it out as tab-aligned lines under a fixed-width header.
 * Printing puts a heading and those lines on a letter page through PrintTarget. Any input change
 * runs PrinEdChange, which clears the table and disables both table buttons, so calculate, then
 * table, then print is the only order that works.
 */
#include "ui/widgets/Glyphs.h"
#include "ui/utilities/TLoanCalcForm.h"

#include "core/platform/DateTexts.h"
#include "core/platform/PrintTarget.h"
#include "core/platform/Prompter.h"
#include "core/utilities/AmortizationPrintout.h"
#include "core/utilities/AmortizationSchedule.h"
#include "core/utilities/ScheduleText.h"
#include "ui/widgets/Controls.h"
#include "ui/utilities/NumericEntry.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPagedPaintDevice>
#include <QStandardItemModel>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>
#include <QToolButton>
#include <QVBoxLayout>

namespace Orvo::Ui {

using Utilities::LoanCalculator;

namespace {

// The window's font: the desktop's sans serif at 8 points.
QFont windowFont()
{
    // Starts from the desktop's general font and keeps its family, changing only the size.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(8);
    return font;
}

// Loan terms fit on a letter page with 0.625 inch margins all round.
void printOn(QTextDocument &document, QPagedPaintDevice &device)
{
    // Portrait letter with 0.625 inch margins leaves a 7.25 x 9.75 inch printable area.
    device.setPageSize(QPageSize(QPageSize::Letter));
    device.setPageOrientation(QPageLayout::Portrait);
    device.setPageMargins(QMarginsF(0.625, 0.625, 0.625, 0.625), QPageLayout::Inch);
    // At 96 dpi that area is 696 x 936 pixels; the document is laid out to this size, so each page
    // it prints fills the paint rectangle.
    document.setPageSize(device.pageLayout().paintRectPixels(96).size());
    document.print(&device);
}

} // namespace

TLoanCalcForm::TLoanCalcForm(Platform::Prompter &prompter, Platform::PrintTarget &printTarget, QDate today,
                             QWidget *parent)
    : QDialog(parent), m_prompter(prompter), m_printTarget(printTarget)
{
    setObjectName(QStringLiteral("TLoanCalcForm"));
    setWindowTitle(QStringLiteral("    Payment Amortization"));
    // The schedule widths are measured with font(), so this font also decides where the table's
    // columns fall.
    setFont(windowFont());

    // All four boxes start with two decimals; FormCreate then changes the rate to three and the
    // periods to none.
    m_principal = new NumericEntry(2, this);
    m_payment = new NumericEntry(2, this);
    m_rate = new NumericEntry(2, this);
    m_periods = new NumericEntry(2, this);
    m_firstPaymentDate = new QDateEdit(today, this);
    m_frequency = new QComboBox(this);
    const struct {
        QWidget *widget;
        const char *name;
        const char *label;
    } inputs[] = {
        {m_principal, "PrinEd", "&Principal"},
        {m_payment, "PmtEd", "P&ayment"},
        {m_rate, "IntRateEd", "&Interest Rate"},
        {m_periods, "NoPeriodsEd", "&No of Periods"},
        {m_firstPaymentDate, "FirstPmtDateEdit", "&1st Pmt Date"},
        {m_frequency, "ComboBox1", "P&eriods are:"},
    };
    auto *fields = new QGridLayout;
    int column = 0;
    // Inputs go three to a row pair: labels in even rows, boxes in the row below. Index 4, the
    // date, gets its label in row 2 and its box in row 3, column 1.
    for (const auto &input : inputs) {
        input.widget->setObjectName(QString::fromLatin1(input.name));
        input.widget->setMinimumWidth(90);
        fields->addWidget(buddyLabel(QString::fromLatin1(input.label), input.widget, this), (column / 3) * 2,
                          column % 3);
        fields->addWidget(input.widget, (column / 3) * 2 + 1, column % 3);
        ++column;
    }

    m_calc = iconButton(QStringLiteral("BtnCalc"), glyph(Glyph::Calculate),
                        QStringLiteral("Calculate the payment"), this);
    m_tableCalc = iconButton(QStringLiteral("BtnTableCalc"), glyph(Glyph::Table),
                             QStringLiteral("Display amortization table"), this);
    m_tablePrint = iconButton(QStringLiteral("BtnTablePrint"), glyph(Glyph::Print),
                              QStringLiteral("Print amortization table"), this);
    m_exit = iconButton(QStringLiteral("BtnExit"), glyph(Glyph::Exit), QStringLiteral("Exit"), this);
    auto *buttons = new QHBoxLayout;
    for (QToolButton *button : {m_calc, m_tableCalc, m_tablePrint, m_exit}) {
        button->setFixedSize(40, 40);
        button->setIconSize(QSize(24, 24));
        button->setToolTip(QString()); // hints are not shown; they stay the accessible names
        buttons->addWidget(button);
    }
    buttons->addStretch(1);

    // The model has no rows; it only supplies the six header titles and their alignments.
    auto *sections = new QStandardItemModel(0, 6, this);
    const char *titles[] = {"  Pmt #   ",       "Pmt Date    ",     "Payment       ",
                            "Principal       ", "Interest        ", "Balance         "};
    for (int section = 0; section < 6; ++section) {
        sections->setHeaderData(section, Qt::Horizontal, QString::fromLatin1(titles[section]));
        sections->setHeaderData(section, Qt::Horizontal,
                                int(section == 0 ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter),
                                Qt::TextAlignmentRole);
    }
    m_header = new QHeaderView(Qt::Horizontal, this);
    m_header->setObjectName(QStringLiteral("HeaderControl1"));
    m_header->setModel(sections);
    m_header->setSectionResizeMode(QHeaderView::Fixed);
    m_header->setStretchLastSection(false);
    // The section widths come from ScheduleText::SectionWidths, the same table the schedule's tab
    // stops are based on, so titles and figures line up.
    for (int section = 0; section < 6; ++section)
        m_header->resizeSection(section, Utilities::ScheduleText::SectionWidths[section]);
    // The header keeps its natural height and does not take space meant for the schedule.
    m_header->setFixedHeight(m_header->sizeHint().height());

    m_schedule = new QTextEdit(this);
    m_schedule->setObjectName(QStringLiteral("richedit"));
    m_schedule->setAccessibleName(QStringLiteral("Amortization table"));
    m_schedule->setReadOnly(true);
    // No wrapping, so each payment stays on one line and its tab-separated fields stay under their
    // titles.
    m_schedule->setLineWrapMode(QTextEdit::NoWrap);
    m_schedule->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_schedule->setFrameShape(QFrame::NoFrame);
    // With a zero margin, the text starts at x = 0, as the header's first section does, so the tab
    // positions match the section edges.
    m_schedule->document()->setDocumentMargin(0);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addWidget(m_header);
    layout->addWidget(m_schedule, 1);
    layout->setSpacing(6);
    // Unlike the other dialogs, this one is only given a starting size and can still be resized.
    resize(560, 480);

    // Every input change, including text written by BtnCalcClick, runs PrinEdChange.
    for (NumericEntry *entry : {m_principal, m_payment, m_rate, m_periods})
        connect(entry, &QLineEdit::textChanged, this, &TLoanCalcForm::PrinEdChange);
    connect(m_firstPaymentDate, &QDateEdit::dateChanged, this, &TLoanCalcForm::PrinEdChange);
    connect(m_frequency, &QComboBox::currentIndexChanged, this, &TLoanCalcForm::PrinEdChange);
    connect(m_calc, &QToolButton::clicked, this, &TLoanCalcForm::BtnCalcClick);
    connect(m_tableCalc, &QToolButton::clicked, this, &TLoanCalcForm::BtnTableCalcClick);
    connect(m_tablePrint, &QToolButton::clicked, this, &TLoanCalcForm::BtnTablePrintClick);
    connect(m_exit, &QToolButton::clicked, this, &TLoanCalcForm::BtnExitClick);

    FormCreate();
    // The tab stops are set once, here, before anything is written to the schedule.
    FormActivate();
}

void TLoanCalcForm::FormCreate()
{
    // setDecimals reformats at once, so the rate shows "0.000" and the periods show "0".
    m_rate->setDecimals(3);
    m_periods->setDecimals(0);
    // The date edit uses the same entry-date format that the schedule and printout are given.
    m_firstPaymentDate->setDisplayFormat(shortDateFormat());
    m_firstPaymentDate->setCalendarPopup(true);
    m_frequency->addItems(LoanCalculator::frequencyNames());
    m_frequency->setCurrentIndex(0);
    // Nothing has been calculated yet, so neither a table nor a printout can be made.
    m_tableCalc->setEnabled(false);
    m_tablePrint->setEnabled(false);
}

void TLoanCalcForm::FormActivate()
{
    // Tab stops at the left edges of the header's sections 2 to 6; the padding of each
    // field then right-aligns it under its section title.
    QTextOption option = m_schedule->document()->defaultTextOption();
    QList<QTextOption::Tab> tabs;
    for (const int left : Utilities::ScheduleText::sectionLefts())
        tabs.append(QTextOption::Tab(left, QTextOption::LeftTab));
    option.setTabs(tabs);
    m_schedule->document()->setDefaultTextOption(option);
}

QString TLoanCalcForm::shortDateFormat() const
{
    return Platform::DateTexts().dateFormat(Platform::DateTexts::Place::Entry);
}

Utilities::PaymentFrequency TLoanCalcForm::frequency() const
{
    // An empty combo box reports -1, which becomes 0. The cast relies on frequencyNames being
    // listed in the order of PaymentFrequency's values.
    return static_cast<Utilities::PaymentFrequency>(qMax(0, m_frequency->currentIndex()));
}

NumericEntry *TLoanCalcForm::entryFor(LoanCalculator::Field field) const
{
    switch (field) {
    case LoanCalculator::Field::Principal:
        return m_principal;
    case LoanCalculator::Field::Payment:
        return m_payment;
    case LoanCalculator::Field::InterestRate:
        return m_rate;
    case LoanCalculator::Field::Periods:
        return m_periods;
    // None maps to no box, and the caller then gets nullptr; BtnCalcClick uses this to skip moving
    // the focus.
    case LoanCalculator::Field::None:
        break;
    }
    return nullptr;
}

void TLoanCalcForm::markComputed(NumericEntry *entry, bool marked)
{
    QPalette palette = entry->palette();
    // Unmarking takes the application's base colour for this widget, not any colour the box had
    // before it was marked.
    palette.setColor(QPalette::Base,
                     marked ? LightYellow : QApplication::palette(entry).color(QPalette::Base));
    entry->setPalette(palette);
}

void TLoanCalcForm::PrinEdChange()
{
    // The table no longer matches the inputs, so it is cleared and both table buttons are disabled
    // until the next calculation.
    m_schedule->clear();
    m_tableCalc->setEnabled(false);
    m_tablePrint->setEnabled(false);
    // A marked principal or payment loses its yellow only once it reads as zero; an edit to
    // another nonzero value keeps the mark, and rate and periods are never unmarked here.
    if (LoanCalculator::moneyOf(m_principal->plainText()) == 0)
        markComputed(m_principal, false);
    if (LoanCalculator::moneyOf(m_payment->plainText()) == 0)
        markComputed(m_payment, false);
}

void TLoanCalcForm::BtnCalcClick()
{
    // The calculator keeps the solved rate, payment and periods, which BtnTableCalcClick reads
    // later.
    const auto outcome = m_calculator.calculate(
        {m_principal->plainText(), m_payment->plainText(), m_rate->plainText(), m_periods->plainText()},
        frequency());
    // When the calculator refuses, its reason is shown as information, and the focus moves to the
    // box it names, if any.
    if (!outcome.solved) {
        m_prompter.show(Platform::Prompter::Kind::Information, outcome.refusal);
        if (NumericEntry *focus = entryFor(outcome.focus))
            focus->setFocus();
        return;
    }
    NumericEntry *computed = entryFor(outcome.computed);
    if (outcome.marked)
        markComputed(computed, true);
    // Writing the value can run PrinEdChange, which disables the table button, so enabling it has
    // to come after this line.
    computed->setPlainText(outcome.shown);
    m_tableCalc->setEnabled(true);
}

QString TLoanCalcForm::FormatLines(int number, const QString &dateText, double payment, double principal,
                                   double interest, double balance) const
{
    // Widths are measured with the window font, the same font the schedule box inherits, so the
    // padding comes out right on screen.
    const QFontMetrics metrics(font());
    const Utilities::ScheduleText text([&](const QString &s) { return metrics.horizontalAdvance(s); },
                                       QLocale::system(), shortDateFormat());
    return text.paymentLine(number, dateText, payment, principal, interest, balance);
}

QString TLoanCalcForm::FormatTotals(const QString &caption, double payments, double principal,
                                    double interest) const
{
    const QFontMetrics metrics(font());
    const Utilities::ScheduleText text([&](const QString &s) { return metrics.horizontalAdvance(s); },
                                       QLocale::system(), shortDateFormat());
    // Same measuring as FormatLines, for a totals line with a caption and three sums.
    return text.totalsLine(caption, payments, principal, interest);
}

void TLoanCalcForm::BtnTableCalcClick()
{
    // The wait cursor covers building and laying out the schedule, and is restored at the end of
    // this function.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_schedule->clear();
    // The principal is read again from its box, so a computed one enters rounded.
    const double principal = LoanCalculator::moneyOf(m_principal->plainText());
    const auto lines =
        Utilities::AmortizationSchedule::build(principal, m_calculator.periodicRate(), m_calculator.payment(),
                                               m_calculator.periods(), m_firstPaymentDate->date());
    const QFontMetrics metrics(font());
    const Utilities::ScheduleText text([&](const QString &s) { return metrics.horizontalAdvance(s); },
                                       QLocale::system(), shortDateFormat());
    // The lines are joined with '\n', and printDocument splits the text back on the same
    // character.
    m_schedule->setPlainText(text.lines(lines).join(QLatin1Char('\n')));
    // The table cannot be built twice without a new calculation, and printing becomes possible
    // only once a table exists.
    m_tableCalc->setEnabled(false);
    m_tablePrint->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

std::unique_ptr<QTextDocument> TLoanCalcForm::printDocument() const
{
    Utilities::AmortizationPrintout::Terms terms;
    // The terms are read back from the boxes when printing. Any change since the table was built
    // would have disabled printing, so they match the table.
    terms.principal = LoanCalculator::moneyOf(m_principal->plainText());
    terms.ratePercent = LoanCalculator::realOf(m_rate->plainText());
    terms.periods = LoanCalculator::wholeOf(m_periods->plainText());
    terms.firstPaymentDate = m_firstPaymentDate->date();
    // The frequency is printed as the name shown in the combo box.
    terms.frequency = m_frequency->currentText();
    const QStringList heading =
        Utilities::AmortizationPrintout::headingLines(terms, QLocale::system(), shortDateFormat());
    // The printed rows are the schedule box's own text, line for line.
    return Utilities::AmortizationPrintout::document(heading,
                                                     m_schedule->toPlainText().split(QLatin1Char('\n')));
}

void TLoanCalcForm::BtnTablePrintClick()
{
    // The document is built before print is called, and the callback refers to it.
    const auto document = printDocument();
    (void)m_printTarget.print(
        Utilities::AmortizationPrintout::JobTitle, Utilities::AmortizationPrintout::JobTitle,
        Platform::PrintTarget::Dialog::None,
        [&document](QPagedPaintDevice &device, QString &) {
            // The callback lays the document out for the device's page and returns true; it leaves
            // the message argument unchanged.
            printOn(*document, device);
            return true;
        },
        m_prompter);
}

// Closes the window.
void TLoanCalcForm::BtnExitClick() { close(); }

} // namespace Orvo::Ui
