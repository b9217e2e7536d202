#pragma once

#include "core/organizer/ContactPicker.h"

#include <QDialog>

class QComboBox;

namespace Orvo::Ui {

class DbGrid;

/// "Select Fax Recipient": the contacts that have a fax number, in one of three orders.
/// OK (or a double click) keeps the chosen contact's fax number.
class TFxSendSelectForm final : public QDialog {
    Q_OBJECT
public:
    explicit TFxSendSelectForm(Store::Table &contacts, QWidget *parent = nullptr);

    bool hasRecipients() const { return !m_picker.isEmpty(); }
    QString faxNumber() const { return m_faxNumber; }
    DbGrid *grid() const { return m_grid; }

public slots:
    void CmBxSortByChange(int index);
    void MlSendSelectBtnOKClick();

private:
    Organizer::ContactPicker m_picker;
    DbGrid *m_grid = nullptr;
    QComboBox *m_sort = nullptr;
    QString m_faxNumber;
};

} // namespace Orvo::Ui
