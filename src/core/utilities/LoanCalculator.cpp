/*
 * Solves the level-payment loan equation A = P·i / (1 − (1+i)^−n) for whichever of principal P,
 * periods n or payment A is blank. calculate reads the entry texts through realOf, moneyOf and
 * wholeOf, refuses bad combinations with a message and a box to focus, and otherwise fills an
 * Outcome for the window. It also stores the working values that the accessors expose for building
 * the schedule.
 */
#include "core/utilities/LoanCalculator.h"

#include <cmath>

namespace Orvo::Utilities {

QString LoanCalculator::neverRepaid(const QString &interestText)
{
    return QStringLiteral("The payment must be more than one period's interest (%1), "
                          "or the loan is never repaid.")
        .arg(interestText);
}

// Any value outside the four enumerators falls through to 12.
int LoanCalculator::periodsPerYear(PaymentFrequency frequency)
{
    switch (frequency) {
    case PaymentFrequency::Monthly:
        return 12;
    case PaymentFrequency::SemiMonthly:
        return 24;
    case PaymentFrequency::Quarterly:
        return 4;
    case PaymentFrequency::Yearly:
        return 1;
    }
    return 12;
}

// The names follow the enumerators' order, so a list index maps straight to a PaymentFrequency.
QStringList LoanCalculator::frequencyNames()
{
    return {QStringLiteral("Monthly"), QStringLiteral("Semi-Monthly"), QStringLiteral("Quarterly"),
            QStringLiteral("Yearly")};
}

// Text that does not convert, or that converts to infinity or NaN, reads as 0, so such a box
// counts as blank.
double LoanCalculator::realOf(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

QString LoanCalculator::tooLarge(const QString &fieldName)
{
    return QStringLiteral("%1 is too large: at most 999,999,999,999.99").arg(fieldName);
}

// Rounds to the nearest ten-thousandth in the current rounding mode: 1.23456 becomes 12345.6, then
// 12346, then 1.2346.
double LoanCalculator::roundMoney(double value)
{
    // Money is a fixed-point amount with four decimals.
    return std::nearbyint(value * 10000.0) / 10000.0;
}

double LoanCalculator::moneyOf(const QString &text) { return roundMoney(realOf(text)); }

// Truncates toward zero: "2.9" gives 2 and "-2.7" gives -2.
qint64 LoanCalculator::wholeOf(const QString &text) { return qint64(std::trunc(realOf(text))); }

QString LoanCalculator::boxText(double value, int decimals) { return QString::number(value, 'f', decimals); }

LoanCalculator::Outcome LoanCalculator::calculate(const Entries &entries, PaymentFrequency frequency)
{
    Outcome outcome;
    const struct {
        const QString &text;
        Field field;
        const char *name;
    } checked[] = {{entries.principal, Field::Principal, "Principal"},
                   {entries.payment, Field::Payment, "Payment"},
                   {entries.rate, Field::InterestRate, "Interest Rate"},
                   {entries.periods, Field::Periods, "No of Periods"}};
    // Checks the boxes in principal, payment, rate, periods order and reports only the first that
    // is too large.
    for (const auto &entry : checked) {
        if (realOf(entry.text) > MaxEntry) {
            outcome.refusal = tooLarge(QString::fromLatin1(entry.name));
            outcome.focus = entry.field;
            return outcome;
        }
    }
    // Only the whole part is tested, so a rate such as 0.5 reads as missing.
    if (wholeOf(entries.rate) == 0) {
        outcome.refusal = RateMissing;
        outcome.focus = Field::InterestRate;
        return outcome;
    }
    // A box counts as given only when its whole part is at least 1, so 0.75 counts as blank.
    const bool principalGiven = wholeOf(entries.principal) >= 1;
    const bool periodsGiven = wholeOf(entries.periods) >= 1;
    const bool paymentGiven = wholeOf(entries.payment) >= 1;
    // The leading 1 stands for the rate, which is already known to be present; 3 means exactly one
    // of the other three boxes is blank.
    const int filled = 1 + int(principalGiven) + int(periodsGiven) + int(paymentGiven);
    if (filled < 3) {
        outcome.refusal = TooFewGiven;
        outcome.focus = !principalGiven ? Field::Principal : !periodsGiven ? Field::Periods : Field::Payment;
        return outcome;
    }
    if (filled == 4) {
        outcome.refusal = NoneBlank;
        return outcome;
    }

    const double principal = moneyOf(entries.principal);
    const double annualRate = realOf(entries.rate) * 0.01;
    const double periods = double(wholeOf(entries.periods));
    const double payment = moneyOf(entries.payment);
    // The periodic rate: 6 percent with monthly payments gives 0.06 / 12 = 0.005.
    const double i = annualRate / periodsPerYear(frequency);

    // The blank box is detected by its value reading 0, checked in principal, periods, payment
    // order.
    if (principal == 0) {
        m_principal = payment / (i / (1.0 - std::pow(1.0 + i, -periods)));
        m_periods = periods;
        m_payment = payment;
        outcome.computed = Field::Principal;
        outcome.shown = boxText(roundMoney(m_principal), 2);
        outcome.marked = true;
    } else if (periods == 0) {
        // For example, principal 10000 at i = 0.005 with payment 50 gives remaining 0, so the
        // payment only covers interest and the request is refused, showing "50.00".
        const double remaining = 1.0 - principal * i / payment;
        if (!(remaining > 0.0)) {
            // The logarithm has no value here: refuse instead of producing a non-number.
            outcome.refusal = neverRepaid(boxText(principal * i, 2));
            outcome.focus = Field::Payment;
            return outcome;
        }
        m_principal = principal;
        m_payment = payment;
        // With principal 10000, i = 0.005 and payment 860.66, this gives n close to 12; the box
        // shows it rounded, while m_periods keeps the fraction.
        m_periods = -std::log(remaining) / std::log(1.0 + i);
        outcome.computed = Field::Periods;
        outcome.shown = boxText(std::nearbyint(m_periods), 0); // halves go to even
    } else {
        m_principal = principal;
        m_periods = periods;
        // Principal 10000, i = 0.005 and 12 periods give about 860.66.
        m_payment = principal * i / (1.0 - std::pow(1.0 + i, -periods));
        outcome.computed = Field::Payment;
        outcome.shown = boxText(roundMoney(m_payment), 2);
        outcome.marked = true;
    }
    // Reached only when solved; every refusal returns earlier and leaves the previous working
    // values in place.
    m_annualRate = annualRate;
    m_periodicRate = i;
    outcome.solved = true;
    return outcome;
}

} // namespace Orvo::Utilities
