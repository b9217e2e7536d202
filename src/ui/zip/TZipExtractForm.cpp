/*
 * A dialog for an extraction: the destination folder, which entries to take (all, the rows
 * selected in the list, or a mask) and the overwrite, password, directory and attribute options.
 * The caller calls preset() before exec(), then request() and selectedFilesChosen() after the
 * dialog is accepted. The selected names are not known here, so the caller fills them in when
 * selectedFilesChosen() is true. The folder button asks the Prompter for a folder and writes the
 * answer into the destination field.
 */
#include "ui/widgets/Glyphs.h"
#include "ui/zip/TZipExtractForm.h"

#include "core/platform/Prompter.h"
#include "ui/widgets/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace Orvo::Ui {

TZipExtractForm::TZipExtractForm(Platform::Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_prompter(prompter)
{
    setObjectName(QStringLiteral("TZipExtractForm"));
    setWindowTitle(QStringLiteral("Extract Files"));

    auto *destGroup = new QGroupBox(QStringLiteral("Extract to:"), this);
    m_destDir = new QLineEdit(destGroup);
    m_destDir->setObjectName(QStringLiteral("DestDir"));
    m_destDir->setAccessibleName(destGroup->title());
    auto *dirButton = iconButton(QStringLiteral("DirBtn"), glyph(Glyph::Folder),
                                 QStringLiteral("Choose the folder"), destGroup);
    auto *destLayout = new QHBoxLayout(destGroup);
    destLayout->addWidget(m_destDir, 1);
    destLayout->addWidget(dirButton);

    auto *filesGroup = new QGroupBox(QStringLiteral("Files To Extract"), this);
    m_allFiles = new QRadioButton(QStringLiteral("&All Files"), filesGroup);
    m_allFiles->setObjectName(QStringLiteral("AllFilesRBtn"));
    m_selectedFiles = new QRadioButton(QStringLiteral("&Selected Files"), filesGroup);
    m_selectedFiles->setObjectName(QStringLiteral("SelectedFiles"));
    m_useMask = new QRadioButton(QStringLiteral("&Use Mask"), filesGroup);
    m_useMask->setObjectName(QStringLiteral("UseMask"));
    // The mask field starts as "*.*", and request() reads it only when "Use Mask" is the chosen
    // button.
    m_mask = new QLineEdit(QStringLiteral("*.*"), filesGroup);
    m_mask->setObjectName(QStringLiteral("ExtractMask"));
    m_mask->setAccessibleName(QStringLiteral("Mask"));
    auto *filesLayout = new QGridLayout(filesGroup);
    filesLayout->addWidget(m_allFiles, 0, 0);
    filesLayout->addWidget(m_selectedFiles, 1, 0);
    filesLayout->addWidget(m_useMask, 2, 0);
    filesLayout->addWidget(m_mask, 2, 1);

    auto *optionsGroup = new QGroupBox(QStringLiteral("Options"), this);
    m_overwrite = new QComboBox(optionsGroup);
    m_overwrite->setObjectName(QStringLiteral("Overwrite"));
    // request() casts the item's index straight to OverwriteMode, so these items must keep the
    // order of that enum's values.
    m_overwrite->addItems({QStringLiteral("Prompt"), QStringLiteral("Always"), QStringLiteral("Never")});
    m_password = new QLineEdit(optionsGroup);
    m_password->setObjectName(QStringLiteral("Password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_recreateDir = new QCheckBox(QStringLiteral("Recreate Original &Directories"), optionsGroup);
    m_recreateDir->setObjectName(QStringLiteral("RecreateDir"));
    m_retainAttributes = new QCheckBox(QStringLiteral("Re&tain Original Attributes"), optionsGroup);
    m_retainAttributes->setObjectName(QStringLiteral("RetainAttributesChk"));
    // Attributes are kept unless preset() or the user turns this off.
    m_retainAttributes->setChecked(true);
    auto *optionsLayout = new QGridLayout(optionsGroup);
    optionsLayout->addWidget(buddyLabel(QStringLiteral("Over&write:"), m_overwrite, optionsGroup), 0, 0);
    optionsLayout->addWidget(m_overwrite, 0, 1);
    optionsLayout->addWidget(buddyLabel(QStringLiteral("&Password:"), m_password, optionsGroup), 1, 0);
    optionsLayout->addWidget(m_password, 1, 1);
    optionsLayout->addWidget(m_recreateDir, 2, 0, 1, 2);
    optionsLayout->addWidget(m_retainAttributes, 3, 0, 1, 2);

    auto *ok = textButton(QStringLiteral("BtnOK"), QStringLiteral("OK"), this);
    auto *cancel = textButton(QStringLiteral("BtnCancel"), QStringLiteral("Cancel"), this);
    // OK is the default button, so Enter accepts the dialog from any field.
    ok->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *middle = new QHBoxLayout;
    middle->addWidget(filesGroup);
    middle->addWidget(optionsGroup);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(destGroup);
    layout->addLayout(middle);
    layout->addLayout(buttons);

    connect(dirButton, &QToolButton::clicked, this, &TZipExtractForm::DirBtnClick);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    ok->setFocus();
}

// "Selected Files" is checked when the list has rows selected and "All Files" otherwise; the mask
// choice is never preset. The overwrite mode always starts at Prompt, whatever the settings hold,
// while the folder, the two options and the password come from the settings.
void TZipExtractForm::preset(const Zip::ExtractRequest &settings, bool rowsSelected)
{
    m_destDir->setText(settings.destDir);
    (rowsSelected ? m_selectedFiles : m_allFiles)->setChecked(true);
    m_overwrite->setCurrentIndex(int(Zip::OverwriteMode::Prompt));
    m_recreateDir->setChecked(settings.recreateDirs);
    m_retainAttributes->setChecked(settings.retainAttributes);
    m_password->setText(settings.password);
}

// doAll is true only for "All Files". With "Use Mask", files holds the mask as its single item,
// for example {"*.txt"}. With "Selected Files", files stays as a default-constructed request
// leaves it and doAll is false.
Zip::ExtractRequest TZipExtractForm::request() const
{
    Zip::ExtractRequest request;
    request.destDir = m_destDir->text();
    request.overwrite = Zip::OverwriteMode(m_overwrite->currentIndex());
    request.recreateDirs = m_recreateDir->isChecked();
    request.retainAttributes = m_retainAttributes->isChecked();
    request.password = m_password->text();
    request.doAll = m_allFiles->isChecked();
    if (m_useMask->isChecked())
        request.files = QStringList{m_mask->text()};
    return request;
}

// "Selected Files" is checked; the caller then supplies the names of the selected rows.
bool TZipExtractForm::selectedFilesChosen() const { return m_selectedFiles->isChecked(); }

// The chooser opens at the folder now typed in the field; if it is cancelled, the field keeps its
// text.
void TZipExtractForm::DirBtnClick()
{
    if (const auto chosen = m_prompter.chooseFolder(QStringLiteral("Extract to"), m_destDir->text()))
        m_destDir->setText(*chosen);
}

} // namespace Orvo::Ui
