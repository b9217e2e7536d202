#pragma once

#include <QDate>
#include <QLocale>
#include <QStringList>
#include <memory>

class QTextDocument;

namespace Orvo::Utilities {

/// The printed amortization table: eight heading lines (title, loan terms, column heading)
/// above the schedule lines, in Times New Roman 12 point.
class AmortizationPrintout final {
public:
    static inline const QString JobTitle = QStringLiteral("Orvo Amort Table");

    struct Terms {
        double principal = 0;   // as the principal box reads it, money
        double ratePercent = 0; // as the rate box reads it
        qint64 periods = 0;     // truncated
        QDate firstPaymentDate;
        QString frequency; // "Monthly"...
    };

    /// The eight lines that go above the schedule; `dateFormat` is the short date format.
    [[nodiscard]] static QStringList headingLines(const Terms &terms, const QLocale &locale,
                                                  const QString &dateFormat);
    /// "%12.2m": the amount with the locale's currency symbol and two decimals, at least 12 wide.
    [[nodiscard]] static QString currencyText(double amount, const QLocale &locale);

    /// A document ready to print: heading lines with even tab stops, schedule lines with
    /// right-aligned tab stops under the column heading; laid out in 1/96 inch, for a
    /// printable width of at least 7.25 inches.
    [[nodiscard]] static std::unique_ptr<QTextDocument> document(const QStringList &heading,
                                                                 const QStringList &scheduleLines);
};

} // namespace Orvo::Utilities
