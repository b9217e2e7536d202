#pragma once

#include "core/zip/ZipTypes.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace Orvo::Platform {
class Prompter;
}

namespace Orvo::Ui {

/// "Orvo Zip - Add Files": the root folder, the files and wildcards, the password and the
/// options of an add. The window presets it and reads it back with request().
class TZipAddFilesForm final : public QDialog {
    Q_OBJECT
public:
    TZipAddFilesForm(Platform::Prompter &prompter, QWidget *parent = nullptr);

    /// Presets the controls from the tool's current settings.
    void preset(const Zip::AddRequest &settings);
    void setRootDir(const QString &folder);
    /// The request as the controls stand (the archive name left to the caller).
    Zip::AddRequest request() const;
    QStringList selectedFiles() const;

public slots:
    void FormActivate();
    void SelectFilesBtnClick();
    void RootDirBtnClick();
    void AddWildCardBtnClick();
    void WildcardsChange();
    void SaveDirInfoChkClick();
    void RootDirChange();
    void SelectedFilesDblClick();

protected:
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    Platform::Prompter &m_prompter;
    QLineEdit *m_rootDir;
    QCheckBox *m_relativeDir;
    QLineEdit *m_wildcards;
    QPushButton *m_addWildcard;
    QListWidget *m_selectedFiles;
    QLineEdit *m_password;
    QComboBox *m_encryption;
    QComboBox *m_zipAction;
    QCheckBox *m_recurse;
    QCheckBox *m_saveDirInfo;
    QCheckBox *m_store83;
    QCheckBox *m_multiMode;
    QSpinBox *m_volumeSize;
};

} // namespace Orvo::Ui
