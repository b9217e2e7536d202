/*
 * Builds the setup page that lists the four file groups with their sizes, describes the current
 * group and takes the destination folder, showing the space required against the space free on
 * that disk. Sizes are summed per group from the payload entries in SetupState and shown in the
 * number format of the setup language. The space figures are redrawn by retranslate and on every
 * change of the destination text. validatePage accepts only an absolute folder and stores the
 * program folder derived from it in the shared choice.
 */
#include "ui/install/InstallFileGroupsDlg.h"

#include "core/install/InstallJob.h"
#include "core/platform/Prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Orvo::Ui {

namespace {
// Group keys, compared with each PayloadEntry's group. Their order is the order of the list, and
// only these four count towards the space required.
const char *const Groups[] = {"Main", "Data", "Dict", "Engine"};

QString shownName(const QString &group)
{
    // Only Engine has a display name that differs from its key.
    return group == QLatin1String("Engine") ? QStringLiteral("Database engine") : group;
}

QLocale localeOf(int language)
{
    static const QLocale::Language languages[] = {QLocale::English, QLocale::French, QLocale::German,
                                                  QLocale::Italian, QLocale::Spanish};
    // The language index is clamped to 0..4, so -1 gives English and 7 gives Spanish.
    return QLocale(languages[qBound(0, language, 4)]);
}
} // namespace

InstallFileGroupsDlg::InstallFileGroupsDlg(SetupState &state, QWidget *parent)
    : SetupPage(state, "InstallFileGroupsDlg", parent), m_intro(new QLabel(this)),
      m_groups(new QTreeWidget(this)), m_descriptionBox(new QGroupBox(this)),
      m_description(new QLabel(m_descriptionBox)), m_exclude(new QPushButton(this)),
      m_destinationBox(new QGroupBox(this)), m_destination(new QLineEdit(m_destinationBox)),
      m_browse(new QPushButton(m_destinationBox)), m_requiredLabel(new QLabel(this)),
      m_required(new QLabel(this)), m_availableLabel(new QLabel(this)), m_available(new QLabel(this))
{
    m_intro->setWordWrap(true);
    m_groups->setObjectName(QStringLiteral("FileGroups"));
    m_groups->setColumnCount(2);
    m_groups->setHeaderHidden(true);
    m_groups->setRootIsDecorated(false);
    m_groups->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_groups->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_groups->header()->setStretchLastSection(false);
    m_description->setObjectName(QStringLiteral("GroupDescription"));
    m_description->setWordWrap(true);
    // Every group is needed: the suite does not start without any of them.
    m_exclude->setObjectName(QStringLiteral("ExcludeGroup"));
    m_exclude->setEnabled(false);
    m_destination->setObjectName(QStringLiteral("DestinationDir"));
    m_browse->setObjectName(QStringLiteral("DestBtnBrowse"));
    m_required->setObjectName(QStringLiteral("SpaceRequired"));
    m_available->setObjectName(QStringLiteral("SpaceAvailable"));

    for (const char *group : Groups) {
        auto *item = new QTreeWidgetItem(m_groups);
        // The key is kept in UserRole because the displayed name can differ from it.
        item->setData(0, Qt::UserRole, QLatin1String(group));
        item->setText(0, shownName(QLatin1String(group)));
        item->setCheckState(0, Qt::Checked);
        // The flags leave out ItemIsUserCheckable, so each box shows checked and cannot be
        // unchecked.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    // The first row starts as current. This happens before currentItemChanged is connected;
    // retranslate fills in its description.
    m_groups->setCurrentItem(m_groups->topLevelItem(0));

    auto *descriptionLayout = new QVBoxLayout(m_descriptionBox);
    descriptionLayout->addWidget(m_description);
    descriptionLayout->addStretch();
    auto *destinationLayout = new QHBoxLayout(m_destinationBox);
    destinationLayout->addWidget(m_destination, 1);
    destinationLayout->addWidget(m_browse);
    auto *space = new QGridLayout;
    space->addWidget(m_requiredLabel, 0, 0);
    space->addWidget(m_required, 0, 1, Qt::AlignRight);
    space->addWidget(m_availableLabel, 1, 0);
    space->addWidget(m_available, 1, 1, Qt::AlignRight);

    auto *top = new QGridLayout;
    top->addWidget(m_groups, 0, 0);
    top->addWidget(m_descriptionBox, 0, 1);
    top->addWidget(m_exclude, 1, 0);
    top->setColumnStretch(0, 3);
    top->setColumnStretch(1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_intro);
    layout->addLayout(top, 1);
    layout->addWidget(m_destinationBox);
    layout->addLayout(space);

    connect(m_groups, &QTreeWidget::currentItemChanged, this, &InstallFileGroupsDlg::showDescription);
    connect(m_destination, &QLineEdit::textChanged, this, &InstallFileGroupsDlg::showSpace);
    connect(m_browse, &QPushButton::clicked, this, &InstallFileGroupsDlg::DestBtnBrowseClick);
}

void InstallFileGroupsDlg::retranslate()
{
    setTitle(text(27));
    m_intro->setText(text(28));
    m_descriptionBox->setTitle(text(29));
    m_exclude->setText(text(34));
    m_destinationBox->setTitle(text(30));
    m_browse->setText(text(26));
    m_requiredLabel->setText(text(31));
    m_availableLabel->setText(text(32));
    const QLocale locale = localeOf(m_state.texts.language());
    for (int i = 0; i < m_groups->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_groups->topLevelItem(i);
        const qint64 bytes = groupSize(item->data(0, Qt::UserRole).toString());
        // For example, a group of 1234567 bytes reads "1,234,567" in the English format, followed
        // by unit text 33.
        item->setText(1, locale.toString(bytes) + QLatin1Char(' ') + text(33));
    }
    showDescription();
    showSpace();
}

void InstallFileGroupsDlg::initializePage()
{
    // Filled only when empty, so a folder typed earlier survives going Back and Next.
    if (m_destination->text().isEmpty())
        m_destination->setText(QDir::toNativeSeparators(m_state.choice.destination));
}

bool InstallFileGroupsDlg::validatePage()
{
    const QString folder = m_destination->text().trimmed();
    // Returning false keeps the wizard on this page, with no message shown.
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return false;
    // A folder that holds other things gets the program in a folder of its own, shown here
    // before anything is laid.
    m_state.choice.destination = Install::InstallJob::programFolderFor(QDir::cleanPath(folder));
    // Rewriting the field fires textChanged, which also refreshes the free space for the derived
    // folder.
    m_destination->setText(QDir::toNativeSeparators(m_state.choice.destination));
    return true;
}

qint64 InstallFileGroupsDlg::groupSize(const QString &group) const
{
    // The program folder also gets the uninstaller: the setup program without its archive.
    qint64 bytes = group == QLatin1String("Main") ? m_state.archive.program : 0;
    // For example, Data entries of 100 and 250 bytes give 350, and Main also adds the program's
    // size.
    for (const Install::PayloadEntry &entry : std::as_const(m_state.entries)) {
        if (entry.group == group)
            bytes += entry.size;
    }
    return bytes;
}

qint64 InstallFileGroupsDlg::spaceRequired() const
{
    // Entries whose group is not one of the four keys are left out of this total.
    qint64 bytes = 0;
    for (const char *group : Groups)
        bytes += groupSize(QLatin1String(group));
    return bytes;
}

qint64 InstallFileGroupsDlg::spaceAvailable(const QString &destination)
{
    // The folder need not exist yet: its nearest existing parent tells the disk.
    QString level = QDir::cleanPath(destination);
    // Walks up to the nearest existing folder, and stops at a root, whose parent path is itself.
    // For example, C:/Apps/New/Sub with only C:/Apps existing goes to C:/Apps/New and then to
    // C:/Apps.
    while (!level.isEmpty() && !QFileInfo::exists(level) && level != QFileInfo(level).path())
        level = QFileInfo(level).path();
    // When the size cannot be determined, QStorageInfo gives -1, and showSpace then leaves the
    // figure blank.
    return QStorageInfo(level).bytesAvailable();
}

void InstallFileGroupsDlg::DestBtnBrowseClick()
{
    // The result is empty when the user cancels, which leaves the field unchanged.
    const auto chosen = m_state.prompter.chooseFolder(text(30), m_destination->text());
    if (chosen)
        m_destination->setText(QDir::toNativeSeparators(Install::InstallJob::programFolderFor(*chosen)));
}

void InstallFileGroupsDlg::showSpace()
{
    const QLocale locale = localeOf(m_state.texts.language());
    m_required->setText(locale.toString(spaceRequired()) + QLatin1Char(' ') + text(33));
    const qint64 free = spaceAvailable(m_destination->text());
    // A negative free size is shown as an empty label rather than as a number.
    m_available->setText(free >= 0 ? locale.toString(free) + QLatin1Char(' ') + text(33) : QString());
}

void InstallFileGroupsDlg::showDescription()
{
    const QTreeWidgetItem *item = m_groups->currentItem();
    if (!item)
        return;
    const QString group = item->data(0, Qt::UserRole).toString();
    // Engine shows description text 57; every other group shows only its name.
    m_description->setText(group == QLatin1String("Engine") ? text(57) : shownName(group));
}

} // namespace Orvo::Ui
