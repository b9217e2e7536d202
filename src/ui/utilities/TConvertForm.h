#pragma once

#include "core/utilities/UnitConverter.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace Orvo::Platform {
class Prompter;
}

namespace Orvo::Ui {

class NumericEntry;

/// "Orvo Convert": converts a quantity between US customary and metric units as it is typed.
/// The factors and the result text come from UnitConverter and GeneralNumberText.
class TConvertForm final : public QDialog {
    Q_OBJECT
public:
    explicit TConvertForm(Platform::Prompter &prompter, QWidget *parent = nullptr);

public slots:
    void RBtnAreaClick();
    void RBtnDistanceClick();
    void RBtnTempClick();
    void RBtnVolumeClick();
    void RBtnWeightClick();
    void EditFromChange();
    void CmBxFromUnitsChange();
    void CmBxToUnitsChange();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void showCategory(Utilities::UnitConverter::Category category);
    [[nodiscard]] Utilities::UnitConverter::Category checkedCategory() const;

    Platform::Prompter &m_prompter;
    QGroupBox *m_measure = nullptr;
    QRadioButton *m_area = nullptr;
    QRadioButton *m_distance = nullptr;
    QRadioButton *m_temperature = nullptr;
    QRadioButton *m_volume = nullptr;
    QRadioButton *m_weight = nullptr;
    QComboBox *m_fromUnits = nullptr;
    QComboBox *m_toUnits = nullptr;
    NumericEntry *m_quantity = nullptr;
    QLineEdit *m_result = nullptr;
    QPushButton *m_exit = nullptr;
};

} // namespace Orvo::Ui
