#pragma once

#include "core/words/LetterLayout.h"
#include "core/organizer/ContactPicker.h"

#include <QDialog>

class QComboBox;

namespace Orvo::Ui {

class DbGrid;

/// "Start A Letter": picks the contact a new letter is addressed to.
class TWpStartLtrForm final : public QDialog {
    Q_OBJECT
public:
    explicit TWpStartLtrForm(Store::Table &contacts, QWidget *parent = nullptr);

    /// The chosen contact, read when the dialog was accepted.
    const Words::LetterAddress &address() const { return m_address; }
    /// True when the Cancel button (or Escape) ended it, not the close box.
    bool cancelledByButton() const { return m_cancelButton; }

    DbGrid *grid() const { return m_grid; }

public slots:
    void CmBxSortChange(int index);
    void WpStartLtrBtnOKClick();
    void WpStartLtrBtnCancelClick();

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    Organizer::ContactPicker m_picker;
    DbGrid *m_grid = nullptr;
    QComboBox *m_sort = nullptr;
    Words::LetterAddress m_address;
    bool m_cancelButton = false;
    bool m_closeBox = false;
};

} // namespace Orvo::Ui
