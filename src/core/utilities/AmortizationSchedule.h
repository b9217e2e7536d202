#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace Orvo::Utilities {

/// One line of an amortization schedule: a payment row, a year or loan total, or a blank.
struct ScheduleLine {
    enum class Kind { Payment, Blank, YearTotal, LoanTotal };
    Kind kind = Kind::Blank;
    int number = 0;     // payment rows: 1, 2, ...
    QDate date;         // payment rows: the due date
    QString caption;    // totals: the year ("2026") or "Loan Totals:"
    double payment = 0; // the payment, or the payments of the total
    double principal = 0;
    double interest = 0;
    double balance = 0; // payment rows only
};

/// Lists a level-payment loan payment by payment, with a subtotal after each December and
/// after the last payment, and the loan's totals. The dates step one calendar month a row
/// whatever the payment frequency, and fall on the 28th when the first date is later in its
/// month, so every month has the day.
class AmortizationSchedule final {
public:
    static inline const QString LoanTotalsCaption = QStringLiteral("Loan Totals:");

    /// A fractional number of periods gives one more row than its whole part; that last row
    /// still shows the full payment, so its balance goes below zero.
    [[nodiscard]] static QList<ScheduleLine> build(double principal, double periodicRate, double payment,
                                                   double periods, QDate firstPaymentDate);
};

} // namespace Orvo::Utilities
