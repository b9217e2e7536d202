/*
 * Builds the schedule rows for a level-payment loan from the working values the loan calculator
 * produced. The balance carries from row to row. Year subtotals are emitted and then reset, while
 * loan totals accumulate to the end. Each total is framed by blank lines.
 */
#include "core/utilities/AmortizationSchedule.h"

namespace Orvo::Utilities {

QList<ScheduleLine> AmortizationSchedule::build(double principal, double periodicRate, double payment,
                                                double periods, QDate firstPaymentDate)
{
    QList<ScheduleLine> lines;
    QDate counter = firstPaymentDate;
    // Clamping to the 28th before any stepping keeps every later addMonths on the same day; for
    // example, 31 January becomes 28 January, then 28 February, 28 March and so on.
    if (counter.day() > 28)
        counter.setDate(counter.year(), counter.month(), 28);

    double yearPayments = 0, yearPrincipal = 0, yearInterest = 0;
    double loanPayments = 0, loanPrincipal = 0, loanInterest = 0;
    double balance = principal;
    int k = 1;
    // Runs while the number of rows made is below periods: 3.5 periods gives rows 1 to 4.
    while (k - 1 < periods) {
        ScheduleLine row;
        row.kind = ScheduleLine::Kind::Payment;
        row.number = k;
        row.date = counter;
        row.payment = payment;
        // Interest is charged on the balance before this payment, and the rest of the payment
        // reduces the principal.
        row.interest = balance * periodicRate;
        row.principal = payment - row.interest;
        row.balance = balance - row.principal;
        lines.append(row);

        yearPayments += payment;
        yearPrincipal += row.principal;
        yearInterest += row.interest;
        loanPayments += payment;
        loanPrincipal += row.principal;
        loanInterest += row.interest;
        balance = row.balance;
        ++k;

        // k has already advanced, so this tests whether the row just made was the last; the year
        // caption comes from the current date before it steps a month.
        if (counter.month() == 12 || !(k - 1 < periods)) {
            lines.append(ScheduleLine{});
            ScheduleLine total;
            total.kind = ScheduleLine::Kind::YearTotal;
            total.caption = counter.toString(QStringLiteral("yyyy"));
            total.payment = yearPayments;
            total.principal = yearPrincipal;
            total.interest = yearInterest;
            lines.append(total);
            lines.append(ScheduleLine{});
            yearPayments = yearPrincipal = yearInterest = 0;
        }
        counter = counter.addMonths(1);
    }
    // With zero periods the loop never runs, and the list is just a blank line and zero loan
    // totals.
    lines.append(ScheduleLine{});
    ScheduleLine total;
    total.kind = ScheduleLine::Kind::LoanTotal;
    total.caption = LoanTotalsCaption;
    total.payment = loanPayments;
    total.principal = loanPrincipal;
    total.interest = loanInterest;
    lines.append(total);
    return lines;
}

} // namespace Orvo::Utilities
