/*
 * Collects the settings for adding files to a zip archive. preset loads the controls from an
 * AddRequest, the user builds a list of files and wildcards, and request reads every control back
 * into a new AddRequest. The combo indexes map straight onto the encryption and action values in
 * both directions. The relative-folder box is enabled only while a root folder is set and folder
 * info is saved. done keeps the dialog open while the list is empty.
 */
#include "ui/widgets/Glyphs.h"
#include "ui/zip/TZipAddFilesForm.h"

#include "core/platform/Prompter.h"
#include "ui/widgets/Controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace Orvo::Ui {

TZipAddFilesForm::TZipAddFilesForm(Platform::Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_prompter(prompter)
{
    setObjectName(QStringLiteral("TZipAddFilesForm"));
    setWindowTitle(QStringLiteral("Orvo Zip - Add Files"));

    auto *rootGroup = new QGroupBox(QStringLiteral("Root Directory for wildcards without pathnames"), this);
    m_rootDir = new QLineEdit(rootGroup);
    m_rootDir->setObjectName(QStringLiteral("RootDir"));
    // The field is read-only, so the folder changes only through the chooser button or setRootDir;
    // each change reaches RootDirChange through textChanged.
    m_rootDir->setReadOnly(true);
    m_rootDir->setAccessibleName(rootGroup->title());
    auto *rootButton = iconButton(QStringLiteral("RootDirBtn"), glyph(Glyph::Folder),
                                  QStringLiteral("Specify path for wildcards without paths"), rootGroup);
    m_relativeDir = new QCheckBox(QStringLiteral("Save &Relative Dir Info"), rootGroup);
    m_relativeDir->setObjectName(QStringLiteral("RelativeDir"));
    auto *rootLayout = new QGridLayout(rootGroup);
    rootLayout->addWidget(m_rootDir, 0, 0);
    rootLayout->addWidget(rootButton, 0, 1);
    rootLayout->addWidget(m_relativeDir, 1, 0, 1, 2);

    auto *filesGroup = new QGroupBox(QStringLiteral("Select files and add wildcards"), this);
    auto *selectButton =
        iconButton(QStringLiteral("SelectFilesBtn"), glyph(Glyph::Files),
                   QStringLiteral("Add files and/or wildcards to list.  You may repeat this."), filesGroup);
    m_wildcards = new QLineEdit(filesGroup);
    m_wildcards->setObjectName(QStringLiteral("Wildcards"));
    m_wildcards->setToolTip(QStringLiteral("Add wildcards here, one at a time, and click the button."));
    m_wildcards->setAccessibleName(QStringLiteral("Wildcards"));
    m_addWildcard = textButton(QStringLiteral("AddWildCardBtn"), QStringLiteral("&Add"), filesGroup,
                               QStringLiteral("Add manually added files/wildcards to list"));
    m_selectedFiles = new QListWidget(filesGroup);
    m_selectedFiles->setObjectName(QStringLiteral("SelectedFiles"));
    m_selectedFiles->setAccessibleName(QStringLiteral("Selected files"));
    // The form filters the list's key presses so that Delete removes the current entry (see
    // eventFilter).
    m_selectedFiles->installEventFilter(this);
    auto *filesLayout = new QGridLayout(filesGroup);
    filesLayout->addWidget(selectButton, 0, 0);
    filesLayout->addWidget(m_wildcards, 0, 1);
    filesLayout->addWidget(m_addWildcard, 0, 2);
    filesLayout->addWidget(m_selectedFiles, 1, 0, 1, 3);

    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("Password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setToolTip(QStringLiteral("Files will be encrypted and protected with this passowrd"));
    m_encryption = new QComboBox(this);
    m_encryption->setObjectName(QStringLiteral("Encryption"));
    m_encryption->addItem(QStringLiteral("Standard (any unzip)"));
    // Index 0 means Traditional and index 1 Aes256, the mapping that preset and request both use.
    m_encryption->addItem(QStringLiteral("AES-256 (not every unzip)"));
    m_encryption->setToolTip(QStringLiteral("AES-256 is stronger, but some unzip tools cannot read it"));
    m_zipAction = new QComboBox(this);
    m_zipAction->setObjectName(QStringLiteral("ZipAction"));
    // These items must stay in the order of Zip::ZipAction's values, because preset and request
    // cast between the index and the action.
    m_zipAction->addItems(
        {QStringLiteral("zaUpdate"), QStringLiteral("zaReplace"), QStringLiteral("zaFreshen")});
    m_recurse = new QCheckBox(QStringLiteral("Recurse &Folders"), this);
    m_recurse->setObjectName(QStringLiteral("RecurseChk"));
    m_saveDirInfo = new QCheckBox(QStringLiteral("Save Fol&der Info"), this);
    m_saveDirInfo->setObjectName(QStringLiteral("SaveDirInfoChk"));
    m_store83 = new QCheckBox(QStringLiteral("Save as DOS &8.3 filenames"), this);
    m_store83->setObjectName(QStringLiteral("Store83Format"));
    m_multiMode = new QCheckBox(QStringLiteral("S&pan Disks"), this);
    m_multiMode->setObjectName(QStringLiteral("MultiMode"));
    m_volumeSize = new QSpinBox(this);
    m_volumeSize->setObjectName(QStringLiteral("VolumeSize"));
    // The range is in kilobytes: 64 KB up to 4,194,304 KB, which is 4 GiB.
    m_volumeSize->setRange(64, 4 * 1024 * 1024);
    m_volumeSize->setValue(1423); // a 1.44 MB diskette
    m_volumeSize->setSuffix(QStringLiteral(" KB"));
    // Stays disabled until Span Disks is checked; the toggled connection below keeps the two in
    // step.
    m_volumeSize->setEnabled(false);
    auto *ok = textButton(QStringLiteral("BtnOK"), QStringLiteral("OK"), this);
    auto *cancel = textButton(QStringLiteral("BtnCancel"), QStringLiteral("Cancel"), this);
    ok->setDefault(true);

    auto *right = new QVBoxLayout;
    right->addWidget(buddyLabel(QStringLiteral("Pass&word:"), m_password, this));
    right->addWidget(m_password);
    right->addWidget(m_encryption);
    right->addWidget(buddyLabel(QStringLiteral("&Zip Action"), m_zipAction, this));
    right->addWidget(m_zipAction);
    right->addWidget(m_recurse);
    right->addWidget(m_saveDirInfo);
    right->addWidget(m_store83);
    right->addWidget(m_multiMode);
    right->addWidget(buddyLabel(QStringLiteral("&Volume size:"), m_volumeSize, this));
    right->addWidget(m_volumeSize);
    right->addStretch();
    right->addWidget(ok);
    right->addWidget(cancel);
    auto *left = new QVBoxLayout;
    left->addWidget(rootGroup);
    left->addWidget(filesGroup, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);
    resize(560, 380);

    connect(rootButton, &QToolButton::clicked, this, &TZipAddFilesForm::RootDirBtnClick);
    connect(selectButton, &QToolButton::clicked, this, &TZipAddFilesForm::SelectFilesBtnClick);
    connect(m_addWildcard, &QPushButton::clicked, this, &TZipAddFilesForm::AddWildCardBtnClick);
    connect(m_wildcards, &QLineEdit::textChanged, this, &TZipAddFilesForm::WildcardsChange);
    connect(m_saveDirInfo, &QCheckBox::toggled, this, &TZipAddFilesForm::SaveDirInfoChkClick);
    connect(m_rootDir, &QLineEdit::textChanged, this, &TZipAddFilesForm::RootDirChange);
    connect(m_selectedFiles, &QListWidget::itemDoubleClicked, this, &TZipAddFilesForm::SelectedFilesDblClick);
    connect(m_multiMode, &QCheckBox::toggled, m_volumeSize, &QSpinBox::setEnabled);
    // Both buttons go through done, which is where an empty file list stops acceptance.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Sizes are held in bytes and shown in KB with integer division: 1,457,152 bytes shows as 1423. A
// size of zero or less unchecks spanning and leaves the spin box alone, and a value outside its
// range is clamped by the spin box. The file list and root folder are not touched. RootDirChange
// runs at the end because setChecked emits no signal when a box's state does not change.
void TZipAddFilesForm::preset(const Zip::AddRequest &settings)
{
    m_password->setText(settings.password);
    m_encryption->setCurrentIndex(settings.encryption == Zip::Encryption::Aes256 ? 1 : 0);
    m_zipAction->setCurrentIndex(int(settings.action));
    m_recurse->setChecked(settings.recurse);
    m_saveDirInfo->setChecked(settings.storePaths);
    m_relativeDir->setChecked(settings.relativePaths);
    m_store83->setChecked(settings.store83Names);
    m_multiMode->setChecked(settings.spanVolumeSize > 0);
    if (settings.spanVolumeSize > 0)
        m_volumeSize->setValue(int(settings.spanVolumeSize / 1024));
    RootDirChange();
}

void TZipAddFilesForm::setRootDir(const QString &folder) { m_rootDir->setText(folder); }

// Unchecked spanning gives a volume size of 0. The product is formed in qint64 because the largest
// value, 4,194,304 KB, is 4,294,967,296 bytes, more than an int holds.
Zip::AddRequest TZipAddFilesForm::request() const
{
    Zip::AddRequest request;
    request.files = selectedFiles();
    request.rootDir = m_rootDir->text();
    request.recurse = m_recurse->isChecked();
    request.storePaths = m_saveDirInfo->isChecked();
    request.relativePaths = m_relativeDir->isChecked();
    request.store83Names = m_store83->isChecked();
    request.password = m_password->text();
    request.encryption =
        m_encryption->currentIndex() == 1 ? Zip::Encryption::Aes256 : Zip::Encryption::Traditional;
    request.action = Zip::ZipAction(m_zipAction->currentIndex());
    request.spanVolumeSize = m_multiMode->isChecked() ? qint64(m_volumeSize->value()) * 1024 : 0;
    return request;
}

// Entries come back in list order, exactly as typed or chosen.
QStringList TZipAddFilesForm::selectedFiles() const
{
    QStringList files;
    for (int row = 0; row < m_selectedFiles->count(); ++row)
        files << m_selectedFiles->item(row)->text();
    return files;
}

// Runs after the base handler so that the Add button matches the wildcard text each time the
// dialog is shown.
void TZipAddFilesForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TZipAddFilesForm::FormActivate() { m_addWildcard->setEnabled(!m_wildcards->text().isEmpty()); }

void TZipAddFilesForm::WildcardsChange() { m_addWildcard->setEnabled(!m_wildcards->text().isEmpty()); }

// The typed text is added as it stands, without the duplicate check that chosen files get. The
// field is then emptied, and Add stays disabled until something is typed again.
void TZipAddFilesForm::AddWildCardBtnClick()
{
    if (m_wildcards->text().isEmpty())
        return;
    m_selectedFiles->addItem(m_wildcards->text());
    m_wildcards->clear();
    m_addWildcard->setEnabled(false);
}

void TZipAddFilesForm::SelectFilesBtnClick()
{
    // The prompter's chooser returns one file a time; each pick is appended once.
    const auto chosen = m_prompter.openFile(QStringLiteral("Select File(s) to be added"), m_rootDir->text());
    // A file already in the list, compared as exact text, is not added twice; a cancelled chooser
    // adds nothing.
    if (chosen && selectedFiles().indexOf(*chosen) < 0)
        m_selectedFiles->addItem(*chosen);
}

void TZipAddFilesForm::RootDirBtnClick()
{
    if (const auto chosen = m_prompter.chooseFolder(QStringLiteral("Root Directory"), m_rootDir->text()))
        m_rootDir->setText(*chosen);
}

// Unchecking folder info also clears the relative box, which RootDirChange then disables.
void TZipAddFilesForm::SaveDirInfoChkClick()
{
    if (!m_saveDirInfo->isChecked())
        m_relativeDir->setChecked(false);
    RootDirChange();
}

void TZipAddFilesForm::RootDirChange()
{
    m_relativeDir->setEnabled(!m_rootDir->text().isEmpty() && m_saveDirInfo->isChecked());
}

// Deleting the item removes it from the list; with no current item, nothing happens.
void TZipAddFilesForm::SelectedFilesDblClick() { delete m_selectedFiles->currentItem(); }

bool TZipAddFilesForm::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps the list itself from handling the Delete key.
    if (watched == m_selectedFiles && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        SelectedFilesDblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Every accepting path, the OK button or Enter on the default button, ends here. With an empty
// list it beeps, shows a message and returns without closing; a rejection always closes.
void TZipAddFilesForm::done(int result)
{
    if (result == QDialog::Accepted && m_selectedFiles->count() == 0) {
        QApplication::beep();
        m_prompter.show(Platform::Prompter::Kind::Plain, QStringLiteral("No files selected !"));
        return;
    }
    QDialog::done(result);
}

} // namespace Orvo::Ui
