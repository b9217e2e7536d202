#include "core/utilities/AmortizationPrintout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <cmath>

namespace Orvo::Utilities {

QString AmortizationPrintout::currencyText(double amount, const QLocale &locale)
{
    QLocale grouped = locale;
    grouped.setNumberOptions(QLocale::DefaultNumberOptions);
    return grouped.toCurrencyString(amount, grouped.currencySymbol(), 2).rightJustified(12);
}

QStringList AmortizationPrintout::headingLines(const Terms &terms, const QLocale &locale,
                                               const QString &dateFormat)
{
    const QString t = QStringLiteral("\t");
    return {
        QStringLiteral("\t\t\t\tOrvo Office Amortization Table"),
        QString(),
        QStringLiteral("\tPrincipal:\t\t") + currencyText(terms.principal, locale) + t + t
            + QStringLiteral("1st Payment Date:  ") + t + locale.toString(terms.firstPaymentDate, dateFormat),
        QStringLiteral("\tInterest Rate:  \t\t")
            + locale.toString(terms.ratePercent, 'f', 3).rightJustified(10) + QStringLiteral(" %") + t + t
            + QStringLiteral("Payments are:  ") + t + terms.frequency,
        QStringLiteral("\tNo. of payments:  \t") + QString::number(terms.periods).rightJustified(10),
        QString(),
        QStringLiteral("    Pmt #    Pmt Date\t     Payment\t     Principal\t     Interest\t        Balance"),
        QString(),
    };
}

std::unique_ptr<QTextDocument> AmortizationPrintout::document(const QStringList &heading,
                                                              const QStringList &scheduleLines)
{
    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(QFont(QStringLiteral("Times New Roman"), 12));
    document->setDocumentMargin(0);

    // Positions are in 1/96 inch, the unit of a paginated document. The heading's tabs
    // step evenly every half inch; the columns end where the figures should, so the
    // column heading and the rows line up on paper in any font.
    QTextBlockFormat headingFormat;
    QList<QTextOption::Tab> evenTabs;
    for (int stop = 1; stop <= 14; ++stop)
        evenTabs.append(QTextOption::Tab(stop * 48.0, QTextOption::LeftTab));
    headingFormat.setTabPositions(evenTabs);

    // The column heading holds the number and date titles before its first tab, so its tabs
    // are those of the amounts only; the date column ends where its title does.
    const QFontMetricsF metrics(document->defaultFont());
    const double dateRight = std::ceil(metrics.horizontalAdvance(QStringLiteral("    Pmt #    Pmt Date")));
    QList<QTextOption::Tab> amountTabs;
    for (const double right : {333.0, 453.0, 573.0, 693.0})
        amountTabs.append(QTextOption::Tab(right, QTextOption::RightTab));
    QTextBlockFormat columnHeadingFormat;
    columnHeadingFormat.setTabPositions(amountTabs);
    QTextBlockFormat rowFormat;
    rowFormat.setTabPositions(QList<QTextOption::Tab>{QTextOption::Tab(dateRight, QTextOption::RightTab)}
                              + amountTabs);

    QTextCursor cursor(document.get());
    const int columnHeading = int(heading.size()) - 2;
    for (int index = 0; index < heading.size() + scheduleLines.size(); ++index) {
        const QTextBlockFormat &format = index < columnHeading ? headingFormat
            : index == columnHeading                           ? columnHeadingFormat
                                                               : rowFormat;
        if (index == 0)
            cursor.setBlockFormat(format);
        else
            cursor.insertBlock(format);
        cursor.insertText(index < heading.size() ? heading.at(index)
                                                 : scheduleLines.at(index - heading.size()));
    }
    return document;
}

} // namespace Orvo::Utilities
