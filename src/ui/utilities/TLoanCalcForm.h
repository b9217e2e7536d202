#pragma once

#include "core/utilities/LoanCalculator.h"

#include <QDate>
#include <QDialog>
#include <memory>

class QComboBox;
class QDateEdit;
class QHeaderView;
class QTextDocument;
class QTextEdit;
class QToolButton;

namespace Orvo::Platform {
class Prompter;
class PrintTarget;
} // namespace Orvo::Platform

namespace Orvo::Ui {

class NumericEntry;

/// "Payment Amortization": solves a loan for its principal, number of periods or payment,
/// lists the amortization schedule and prints it. The rules live in LoanCalculator,
/// AmortizationSchedule and ScheduleText; this window reads the boxes and shows results.
class TLoanCalcForm final : public QDialog {
    Q_OBJECT
public:
    TLoanCalcForm(Platform::Prompter &prompter, Platform::PrintTarget &printTarget, QDate today,
                  QWidget *parent = nullptr);

    /// One schedule line, fields padded to their columns in the window's font.
    [[nodiscard]] QString FormatLines(int number, const QString &dateText, double payment, double principal,
                                      double interest, double balance) const;
    /// One totals line: caption, payments, principal and interest.
    [[nodiscard]] QString FormatTotals(const QString &caption, double payments, double principal,
                                       double interest) const;

    /// The printable table: the eight heading lines above the schedule shown.
    [[nodiscard]] std::unique_ptr<QTextDocument> printDocument() const;

public slots:
    void PrinEdChange();
    void BtnCalcClick();
    void BtnTableCalcClick();
    void BtnTablePrintClick();
    void BtnExitClick();

private:
    void FormCreate();
    void FormActivate();
    [[nodiscard]] QString shortDateFormat() const;
    [[nodiscard]] Utilities::PaymentFrequency frequency() const;
    [[nodiscard]] NumericEntry *entryFor(Utilities::LoanCalculator::Field field) const;
    void markComputed(NumericEntry *entry, bool marked);

    Platform::Prompter &m_prompter;
    Platform::PrintTarget &m_printTarget;
    Utilities::LoanCalculator m_calculator;
    NumericEntry *m_principal = nullptr;
    NumericEntry *m_payment = nullptr;
    NumericEntry *m_rate = nullptr;
    NumericEntry *m_periods = nullptr;
    QDateEdit *m_firstPaymentDate = nullptr;
    QComboBox *m_frequency = nullptr;
    QHeaderView *m_header = nullptr;
    QTextEdit *m_schedule = nullptr;
    QToolButton *m_calc = nullptr;
    QToolButton *m_tableCalc = nullptr;
    QToolButton *m_tablePrint = nullptr;
    QToolButton *m_exit = nullptr;
};

} // namespace Orvo::Ui
