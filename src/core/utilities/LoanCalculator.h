#pragma once

#include <QString>
#include <QStringList>

namespace Orvo::Utilities {

/// How often payments fall due. The schedule still steps one calendar month a row.
enum class PaymentFrequency { Monthly, SemiMonthly, Quarterly, Yearly };

/// Solves the level-payment loan equation for whichever of principal, number of periods or
/// payment is left blank, and keeps the working values the amortization schedule starts
/// from. Entry texts use '.' as the decimal point; the window translates the user's
/// separator.
class LoanCalculator final {
public:
    enum class Field { None, Principal, Payment, InterestRate, Periods };

    /// The texts of the four entry boxes.
    struct Entries {
        QString principal;
        QString payment;
        QString rate; // annual, in percent
        QString periods;
    };

    struct Outcome {
        bool solved = false;
        QString refusal;              // for an information box when not solved
        Field focus = Field::None;    // the box to focus after a refusal
        Field computed = Field::None; // the box that receives `shown`
        QString shown;                // the computed value as that box shows it
        bool marked = false;          // whether that box gets the computed-value colour
    };

    static inline const QString RateMissing = QStringLiteral("Must fill in the interest rate!");
    static inline const QString TooFewGiven =
        QStringLiteral("Must fill in 2 of:\r\nPrincipal, # Periods, or Payment");
    static inline const QString NoneBlank =
        QStringLiteral("Must leave blank, one of :  \r\nPrincipal, # Periods, or Payment");
    /// Entries above this are refused: past it they are typing slips, and a little further they
    /// no longer convert to whole numbers.
    static constexpr double MaxEntry = 999999999999.99;
    [[nodiscard]] static QString tooLarge(const QString &fieldName);
    /// A payment that never covers the interest cannot repay the loan in any number of periods.
    [[nodiscard]] static QString neverRepaid(const QString &interestText);

    [[nodiscard]] static int periodsPerYear(PaymentFrequency frequency);
    [[nodiscard]] static QStringList frequencyNames();

    /// The three readings of an entry box: money (rounded to four decimals), floating value,
    /// and whole number (truncated toward zero). An empty or unreadable box reads 0.
    [[nodiscard]] static double roundMoney(double value);
    [[nodiscard]] static double moneyOf(const QString &text);
    [[nodiscard]] static double realOf(const QString &text);
    [[nodiscard]] static qint64 wholeOf(const QString &text);
    /// A value as a box with `decimals` fixed decimals shows it, without thousands separators.
    [[nodiscard]] static QString boxText(double value, int decimals);

    Outcome calculate(const Entries &entries, PaymentFrequency frequency);

    // The working values of the last calculation.
    [[nodiscard]] double principal() const { return m_principal; }
    [[nodiscard]] double annualRate() const { return m_annualRate; }
    [[nodiscard]] double periodicRate() const { return m_periodicRate; }
    [[nodiscard]] double payment() const { return m_payment; }
    /// Stays fractional when it was computed.
    [[nodiscard]] double periods() const { return m_periods; }

private:
    double m_principal = 0;
    double m_annualRate = 0;
    double m_periodicRate = 0;
    double m_payment = 0;
    double m_periods = 0;
};

} // namespace Orvo::Utilities
