#pragma once

#include "core/organizer/ContactPicker.h"

#include <QDialog>

class QComboBox;

namespace Orvo::Ui {

class DbGrid;

/// "Select Email Recipient": the contacts that have an e-mail address, in one of three
/// orders. In single mode OK (or a double click) keeps the current contact's address; in
/// multiple mode, the addresses of every selected contact.
class TMlSendSelectForm final : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Single, Multiple };

    TMlSendSelectForm(Store::Table &contacts, Mode mode, QWidget *parent = nullptr);

    /// What OK took: one address in single mode, the selected ones in multiple mode.
    QStringList chosen() const { return m_chosen; }
    DbGrid *grid() const { return m_grid; }

public slots:
    void MlSndCbComboBoxSortChange(int index);
    void MlSendSelectBtnOKClick();

private:
    Organizer::ContactPicker m_picker;
    Mode m_mode;
    DbGrid *m_grid = nullptr;
    QComboBox *m_sort = nullptr;
    QStringList m_chosen;
};

} // namespace Orvo::Ui
