#pragma once

#include "ui/install/SetupPage.h"

#include <QList>
#include <QWizard>

namespace Orvo::Ui {

class CopyFileDlg;

/// The setup program's window "Orvo Office Install": the wizard from the language page to
/// the end page. It wires the pages to the copying job and switches every page's texts when
/// the language changes; the rules live in core/install.
class TForm1 final : public QWizard {
    Q_OBJECT
public:
    enum PageId { Language, Welcome, License, Components, Folder, Copying, Complete, Incomplete, Reboot };

    TForm1(Install::ArchiveSource archive, Install::InstallLocations where, Platform::Prompter &prompter,
           QWidget *parent = nullptr);

    const SetupState &state() const { return m_state; }
    /// Switches every page, and the wizard's buttons, to the texts of `language`.
    void setLanguage(int language);

    void reject() override;

private:
    void retranslate();
    void add(PageId id, SetupPage *page);

    SetupState m_state;
    QList<SetupPage *> m_pages;
    CopyFileDlg *m_copying = nullptr;
};

} // namespace Orvo::Ui
