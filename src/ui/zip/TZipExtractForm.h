#pragma once

#include "core/zip/ZipTypes.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace Orvo::Platform {
class Prompter;
}

namespace Orvo::Ui {

/// "Extract Files": where to, which entries, and how to treat existing files.
class TZipExtractForm final : public QDialog {
    Q_OBJECT
public:
    TZipExtractForm(Platform::Prompter &prompter, QWidget *parent = nullptr);

    void preset(const Zip::ExtractRequest &settings, bool rowsSelected);
    /// The request as the controls stand; `files` holds the mask when "Use Mask" is on.
    Zip::ExtractRequest request() const;
    bool selectedFilesChosen() const;

public slots:
    void DirBtnClick();

private:
    Platform::Prompter &m_prompter;
    QLineEdit *m_destDir;
    QRadioButton *m_allFiles;
    QRadioButton *m_selectedFiles;
    QRadioButton *m_useMask;
    QLineEdit *m_mask;
    QComboBox *m_overwrite;
    QLineEdit *m_password;
    QCheckBox *m_recreateDir;
    QCheckBox *m_retainAttributes;
};

} // namespace Orvo::Ui
