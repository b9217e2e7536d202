#pragma once

#include "ui/shell/AppContext.h"
#include "core/organizer/ContactBook.h"
#include "core/organizer/Dialler.h"
#include "core/platform/PortMap.h"

#include <QPointer>
#include <QWidget>

class QTabBar;

namespace Orvo::Platform {
class BackgroundJob;
}

namespace Orvo::Ui {

class DbGrid;

/// The main window's page for the contact book: the contact grid, the A to Z tab strip and
/// the notes of the selected contact. The rules live in ContactBook and Dialler.
class TContactsPage final : public QWidget {
    Q_OBJECT
public:
    TContactsPage(AppContext &context, QWidget *parent = nullptr);
    ~TContactsPage() override;

    Organizer::ContactBook &book() { return m_book; }

public slots:
    void CbBtnAddClick();
    void CbBtnEditClick();
    void CbBtnDeleteClick();
    void CbBtnPhoneClick();
    void CbBtnPrintClick();
    void CbBtnAddNoteClick();
    void CbBtnNoteDeleteClick();
    void TabCtlContactsChange(int index);
    void CbBtnImportClick();
    void CbBtnExportClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void runEntryDialog();

    AppContext &m_context;
    Organizer::ContactBook m_book;
    Platform::PortMap m_ports;
    Organizer::Dialler m_dialler;
    DbGrid *m_contacts = nullptr;
    DbGrid *m_notes = nullptr;
    QTabBar *m_letters = nullptr;
    QPointer<Platform::BackgroundJob> m_transfer; // the import or export running, if any
};

} // namespace Orvo::Ui
