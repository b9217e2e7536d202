#pragma once

#include "ui/install/SetupPage.h"

class QLabel;
class QLineEdit;
class QListWidget;

namespace Orvo::Ui {

/// The menu folder the shortcut goes into: a new name, or one of the existing folders.
class SelectFolderDlg final : public SetupPage {
    Q_OBJECT
public:
    explicit SelectFolderDlg(SetupState &state, QWidget *parent = nullptr);
    void retranslate() override;
    void initializePage() override;
    bool validatePage() override;

private:
    QLabel *m_intro;
    QLabel *m_folderLabel;
    QLineEdit *m_folder;
    QLabel *m_existingLabel;
    QListWidget *m_existing;
};

} // namespace Orvo::Ui
