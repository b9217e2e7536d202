#include "ui/install/TForm1.h"

#include "ui/install/CopyFileDlg.h"
#include "ui/install/EndPages.h"
#include "ui/install/InstallFileGroupsDlg.h"
#include "ui/install/LicenseDlg.h"
#include "ui/install/SelectFolderDlg.h"
#include "ui/install/SelectLanguageDlg.h"
#include "ui/install/WelcomeDlg.h"

#include <QAbstractButton>
#include <QFile>
#include <QPixmap>
#include <QProcess>

static void registerInstallerResources() { Q_INIT_RESOURCE(installer); }

namespace Orvo::Ui {

namespace {
QList<Install::PayloadEntry> indexOf(const Install::ArchiveSource &archive)
{
    QFile file(archive.path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    Install::PayloadReader reader(file, archive.start);
    QString ignored; // a damaged archive shows on the copying page, in the job's words
    return reader.readIndex(ignored) ? reader.entries() : QList<Install::PayloadEntry>{};
}

bool rebootSystem()
{
    // logind lets the user at the desktop restart the computer; elsewhere this is refused.
    return QProcess::execute(QStringLiteral("systemctl"), {QStringLiteral("reboot")}) == 0;
}
} // namespace

TForm1::TForm1(Install::ArchiveSource archive, Install::InstallLocations where, Platform::Prompter &prompter,
               QWidget *parent)
    : QWizard(parent), m_state(archive, std::move(where), indexOf(archive), prompter)
{
    registerInstallerResources();
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Orvo Office Install"));
    m_state.choice.destination = Install::InstallLocations::defaultDestination();
    m_state.reboot = rebootSystem;
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnLastPage);
    setOption(QWizard::NoBackButtonOnStartPage);
    // The dialog picture in the left panel of every page.
    setPixmap(QWizard::WatermarkPixmap,
              QPixmap(QStringLiteral(":/installer/picture.svg"))
                  .scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation));

    auto *language = new SelectLanguageDlg(m_state);
    connect(language, &SelectLanguageDlg::languageChosen, this, &TForm1::setLanguage);
    add(Language, language);
    add(Welcome, new WelcomeDlg(m_state));
    add(License, new LicenseDlg(m_state));
    add(Components, new InstallFileGroupsDlg(m_state));
    auto *folder = new SelectFolderDlg(m_state);
    // Once the copying starts there is no way back.
    folder->setCommitPage(true);
    add(Folder, folder);
    m_copying = new CopyFileDlg(m_state);
    m_copying->setCommitPage(true); // the end pages lead nowhere back
    m_copying->completeId = Complete;
    m_copying->incompleteId = Incomplete;
    connect(m_copying, &CopyFileDlg::copyingEnded, this, &QWizard::next);
    add(Copying, m_copying);
    auto *complete = new SetupCompleteDlg(m_state);
    complete->rebootId = Reboot;
    add(Complete, complete);
    add(Incomplete, new SetupIncompleteDlg(m_state));
    add(Reboot, new RebootDlg(m_state));
    connect(this, &QWizard::currentIdChanged, this, [this](int id) {
        // The end page after a reboot page closes with "&Close".
        setButtonText(QWizard::FinishButton, m_state.texts.text(id == Reboot ? 55 : 39));
        // While the files are copied only the page's own Cancel acts.
        button(QWizard::CancelButton)->setEnabled(id < Copying);
    });
    setStartId(Language);
    retranslate();
    setMinimumSize(640, 440);
}

void TForm1::add(PageId id, SetupPage *page)
{
    setPage(id, page);
    m_pages.append(page);
}

void TForm1::setLanguage(int language)
{
    if (m_state.texts.setLanguage(language))
        retranslate();
}

void TForm1::retranslate()
{
    setButtonText(QWizard::BackButton, m_state.texts.text(4));
    setButtonText(QWizard::NextButton, m_state.texts.text(5));
    setButtonText(QWizard::CommitButton, m_state.texts.text(5));
    setButtonText(QWizard::CancelButton, m_state.texts.text(6));
    setButtonText(QWizard::FinishButton, m_state.texts.text(currentId() == Reboot ? 55 : 39));
    for (SetupPage *page : std::as_const(m_pages))
        page->retranslate();
}

void TForm1::reject()
{
    // Closing the window while files are copied cancels the copying; the end page follows.
    if (m_copying->isCopying()) {
        m_copying->cancel();
        return;
    }
    QWizard::reject();
}

} // namespace Orvo::Ui
