/*
 * Builds and runs the main window: a top bar with the language box and command buttons, a tab
 * control with seven pages, and a quick-commands menu reached from the tray icon or a top-bar
 * button. The pages that need the data store are made only when it is open. The window's commands
 * forward to whichever pages exist and do nothing for missing ones. Modem port and fax settings
 * are read from the setup values through the context. The saved language is applied on first show,
 * and closing asks the Words page to close its documents before the application quits.
 */
#include "ui/widgets/Glyphs.h"
#include "ui/shell/TMnForm.h"

#include "ui/mail/MailCommands.h"
#include "ui/mail/TEmailPage.h"
#include "ui/organizer/TCalendarPage.h"
#include "ui/organizer/TContactsPage.h"
#include "ui/organizer/TWebmarksPage.h"
#include "core/languages/TMultiLang.h"
#include "core/platform/InterfaceLanguage.h"
#include "core/platform/PortMap.h"
#include "core/store/AliasRegistry.h"
#include "core/platform/ProgramFolder.h"
#include "core/platform/Prompter.h"
#include "core/setup/SetupEditor.h"
#include "ui/languages/WindowLanguageTarget.h"
#include "ui/widgets/Controls.h"
#include "ui/shell/TAboutForm.h"
#include "ui/shell/THelpForm.h"
#include "ui/organizer/TReferencePage.h"
#include "ui/setup/TSetupForm.h"
#include "core/store/TDataMod.h"
#include "ui/utilities/TUtilitiesPage.h"
#include "ui/fax/FaxCommands.h"
#include "core/store/SettingsRecord.h"
#include "ui/words/TWordsPage.h"
#include "ui/words/TorvoRichEdit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QShortcut>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QVBoxLayout>

namespace Orvo::Ui {

namespace {
// The combo's index, not its text, is what the language table and the interface language receive,
// so this order is the index mapping.
const QStringList LanguageItems = {QStringLiteral(" English"), QStringLiteral(" French"),
                                   QStringLiteral(" German"), QStringLiteral(" Italian"),
                                   QStringLiteral(" Spanish")};
}

bool TMnForm::prepareProgramFolder(AppContext &context)
{
    QString error;
    // Returns false only for DataMissing. CannotCreate shows the error and still returns true.
    switch (Platform::ProgramFolder::prepare(context.programFolder, error)) {
    case Platform::ProgramFolder::Outcome::Ready:
        return true;
    case Platform::ProgramFolder::Outcome::DataMissing:
        context.prompter.show(Platform::Prompter::Kind::Plain, QStringLiteral("Data files are missing!"));
        return false;
    case Platform::ProgramFolder::Outcome::CannotCreate:
        context.prompter.show(Platform::Prompter::Kind::Error, error);
        return true;
    }
    // Reached only for an outcome outside the listed cases.
    return true;
}

TMnForm::TMnForm(AppContext &context, QWidget *parent) : QMainWindow(parent), m_context(context)
{
    setObjectName(QStringLiteral("TMnForm"));
    setWindowTitle(QString::fromLatin1(Platform::ApplicationTitle));
    setWindowIcon(programIcon());
    resize(800, 560);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(central);
    // The tray menu is built before the top bar, because without a system tray the top bar
    // reparents the menu to its own button.
    buildTrayMenu();
    buildTopBar();
    buildPages();

    // Setup exists only with a data store; MnBtnSetupClick refuses while m_setup is unset.
    if (context.data)
        m_setup = new TSetupForm(context, this);
    // The port check is handed over as a callable, so each call asks the window which port Setup
    // chooses at that moment.
    if (m_email)
        m_email->comPortBusy = [this] { return ComPortBusy(); };
    // Fax commands are always made, since the Reference and Utilities pages exist even without
    // data.
    m_fax = new FaxCommands(m_context, this);
    m_fax->comPortBusy = [this] { return ComPortBusy(); };
    m_fax->setup = [this] { return faxSetup(); };
    if (m_words)
        m_words->setFaxCommands(m_fax);
    // Mail commands need both the Words and the Email page and are not made otherwise.
    if (m_words && m_email) {
        m_mail = new MailCommands(m_context, *m_email, *m_words, this);
        m_mail->showWordsPage = [this] { m_pages->setCurrentWidget(m_words); };
    }
    m_reference->setFaxCommands(m_fax);
    m_utilities->setFaxCommands(m_fax);
    m_pages->setCurrentIndex(0);

    // The window is built: its language table shows English until FormShow applies the
    // saved language.
    m_languageTarget = std::make_unique<WindowLanguageTarget>(*this);
    // Made last, once every control of the window exists.
    m_multiLang = std::make_unique<Languages::TMultiLang>(Languages::LanguageTable::mainWindow(),
                                                          *m_languageTarget, context.prompter);
    m_multiLang->loaded();
}

TMnForm::~TMnForm() = default;

void TMnForm::buildTopBar()
{
    auto *bar = new QFrame(centralWidget());
    bar->setObjectName(QStringLiteral("MnPanel"));
    bar->setFrameShape(QFrame::Panel);
    bar->setFrameShadow(QFrame::Raised);
    bar->setFixedHeight(30);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 1, 4, 1);
    layout->setSpacing(2);

    m_language = new QComboBox(bar);
    m_language->setObjectName(QStringLiteral("MnComboBoxLang"));
    m_language->setAccessibleName(QStringLiteral("Interface language"));
    m_language->addItems(LanguageItems);
    layout->addWidget(m_language);
    connect(m_language, &QComboBox::currentIndexChanged, this, &TMnForm::MnComboBoxLangChange);

    // Each entry gives an object name, a glyph, a hint and a handler; the loop below makes one
    // icon button per entry, in this order.
    const struct {
        const char *name;
        const char *icon;
        const char *hint;
        void (TMnForm::*slot)();
    } buttons[] = {
        {"BtnNetConnect", Glyph::Connect, "Connect to Internet", &TMnForm::BtnNetConnectClick},
        {"MnBtnSetup", Glyph::Setup, "Setup", &TMnForm::MnBtnSetupClick},
        {"MnBtnHelp", Glyph::Help, "Help", &TMnForm::MnBtnHelpClick},
        {"MnBtnAbout", Glyph::About, "About Orvo Office...", &TMnForm::MnBtnAboutClick},
        {"MnBtnExit", Glyph::Exit, "Exit Orvo Office ", &TMnForm::MnBtnExitClick},
    };
    for (const auto &entry : buttons) {
        auto *button = iconButton(QString::fromLatin1(entry.name), glyph(entry.icon),
                                  QString::fromLatin1(entry.hint), bar);
        layout->addWidget(button);
        connect(button, &QToolButton::clicked, this, entry.slot);
    }
    // Without a system tray the tray menu's commands stay reachable from here.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        auto *menuButton = iconButton(QStringLiteral("MnBtnTrayMenu"), glyph(Glyph::QuickCommands),
                                      QStringLiteral("Quick commands"), bar);
        menuButton->setPopupMode(QToolButton::InstantPopup);
        // The menu belongs to the button that opens it, so the accessibility tree shows it there.
        m_trayMenu->setParent(menuButton, m_trayMenu->windowFlags());
        menuButton->setMenu(m_trayMenu);
        layout->addWidget(menuButton);
    }
    layout->addStretch(1);
    centralWidget()->layout()->addWidget(bar);

    // The desktop's usual keys for Help and for leaving, through the same handlers (so Exit runs
    // the whole exit sequence, with its questions about unsaved documents).
    auto *help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, &TMnForm::MnBtnHelpClick);
    auto *quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this); // every desktop scheme
    connect(quit, &QShortcut::activated, this, &TMnForm::MnBtnExitClick);
}

void TMnForm::buildPages()
{
    m_pages = new QTabWidget(centralWidget());
    m_pages->setObjectName(QStringLiteral("MnPageControl"));
    m_pages->setStyleSheet(QStringLiteral("QTabBar::tab:selected { background: rgb(221,215,176); }"));
    // Stands in for a page when there is no data store, under the given object name.
    auto placeholder = [this](const char *name) {
        auto *label = new QLabel(QStringLiteral("The data store could not be opened."), m_pages);
        label->setObjectName(QString::fromLatin1(name));
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    // A data store that exists but failed to open counts as no data as well.
    const bool haveData = m_context.data && m_context.data->isOpen();
    // The page members are assigned only when haveData holds; the forwarders below check them
    // before use.
    QWidget *words = haveData ? static_cast<QWidget *>(m_words = new TWordsPage(m_context, m_pages))
                              : placeholder("WpTabSheet");
    QWidget *contacts = haveData ? static_cast<QWidget *>(m_contacts = new TContactsPage(m_context, m_pages))
                                 : placeholder("CbTabSheet");
    QWidget *calendar = haveData ? static_cast<QWidget *>(m_calendar = new TCalendarPage(m_context, m_pages))
                                 : placeholder("ClTabSheet");
    QWidget *email = haveData ? static_cast<QWidget *>(m_email = new TEmailPage(m_context, m_pages))
                              : placeholder("MlTabSheet");
    QWidget *webmarks = haveData ? static_cast<QWidget *>(m_webmarks = new TWebmarksPage(m_context, m_pages))
                                 : placeholder("WmTabSheet");
    // Reference and Utilities do not depend on the data store and are always made.
    m_reference = new TReferencePage(m_context, m_pages);
    connect(m_reference, &TReferencePage::copyToNewDocument, this, &TMnForm::pasteIntoNewDocument);
    m_utilities = new TUtilitiesPage(m_context, m_pages);
    // Tab order matters: index 0 is Words or its placeholder, and both the constructor and
    // FormClose select it.
    m_pages->addTab(words, QStringLiteral("&Orvo Words"));
    m_pages->addTab(contacts, QStringLiteral("&Contacts"));
    m_pages->addTab(calendar, QStringLiteral("C&alendar"));
    m_pages->addTab(email, QStringLiteral("&Email"));
    m_pages->addTab(webmarks, QStringLiteral("&Webmarks"));
    m_pages->addTab(m_reference, QStringLiteral("&Reference"));
    m_pages->addTab(m_utilities, QStringLiteral("&Utilities"));
    centralWidget()->layout()->addWidget(m_pages);
}

void TMnForm::buildTrayMenu()
{
    m_trayMenu = new QMenu(this);
    m_trayMenu->setObjectName(QStringLiteral("TrayMenu"));
    // Screen readers name the menu when it opens, from the tray or from the window.
    m_trayMenu->setTitle(QStringLiteral("Quick commands"));
    m_trayMenu->setAccessibleName(QStringLiteral("Quick commands"));
    // Adds one action wired to a handler of this window; the optional name becomes the action's
    // object name.
    auto add = [this](const char *caption, void (TMnForm::*slot)(), const char *name = nullptr) {
        QAction *action = m_trayMenu->addAction(QString::fromLatin1(caption));
        if (name)
            action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
    };
    add("Add a New Contact", &TMnForm::CbBtnAddClick);
    add("Add a New WebMark", &TMnForm::WmBtnAddClick);
    m_trayMenu->addSeparator();
    add("Add a Calendar Task", &TMnForm::ClBtnTaskAddClick);
    add("Add an Appointment", &TMnForm::ClBtnApptAddClick);
    m_trayMenu->addSeparator();
    add("Reference Documents", &TMnForm::BtnRefDocFileClick);
    add("View Sent Fax Log", &TMnForm::BtnSentFaxLogClick);
    add("View Sent Faxes", &TMnForm::BtnViewSentFaxesClick);
    add("View Received Fax Log", &TMnForm::BtnRecvFaxLogClick);
    add("View Received Faxes", &TMnForm::BtnViewRecvFaxesClick);
    // The original menu starts a second column here; Qt menus are one column, so a
    // separator keeps the grouping.
    m_trayMenu->addSeparator();
    add("System Information", &TMnForm::BtnSysInfoClick);
    add("Memory Information", &TMnForm::BtnMemInfoClick);
    add("Drives Information", &TMnForm::BtnDrvInfoClick);
    add("Video Information", &TMnForm::BtnVidInfoClick);
    m_trayMenu->addSeparator();
    add("Payment Calculator", &TMnForm::BtnAmortClick);
    add("Orvo Zip", &TMnForm::BtnZipClick, "OrvoZip1");
    add("Convert US <--> Metric", &TMnForm::BtnConvertClick);
    m_trayMenu->addSeparator();
    add("Exit", &TMnForm::MnBtnExitClick);

    // With a system tray the menu is the icon's context menu; without one, only the top-bar button
    // reaches it.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_tray = new QSystemTrayIcon(windowIcon(), this);
        m_tray->setObjectName(QStringLiteral("TrayIcon"));
        m_tray->setToolTip(QString::fromLatin1(TrayHint));
        m_tray->setContextMenu(m_trayMenu);
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            // A plain click brings the window forward; the context-menu click is left to the menu.
            if (reason == QSystemTrayIcon::Trigger)
                TrayIconClick();
        });
        m_tray->show();
    }
}

void TMnForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // FormShow runs once, on the first show, and not when the window is later restored.
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

void TMnForm::FormShow()
{
    if (!m_context.setup)
        return;
    // The Setup language goes into the combo and is applied at once, also when the combo
    // already shows it. A saved index outside the five languages leaves no selection,
    // which the language table refuses with its message: the window stays English.
    {
        // Blocked so that setting the index does not call MnComboBoxLangChange; the explicit call
        // below then applies the language exactly once.
        const QSignalBlocker blocker(m_language);
        m_language->setCurrentIndex(m_context.setup->values().languageIndex);
    }
    MnComboBoxLangChange(m_language->currentIndex());
}

int TMnForm::modemPortIndex() const
{
    // The port in force is Setup's choice, edited or not yet saved; without a data store
    // there is none, and nothing can use the modem.
    return m_context.setup ? m_context.setup->values().portIndex : -1;
}

// Asks the port map built over the registry whether Setup's port is busy; the index is -1 when
// there is no setup.
bool TMnForm::ComPortBusy() const { return Platform::PortMap(m_context.registry).isBusy(modemPortIndex()); }

FaxCommands::Setup TMnForm::faxSetup() const
{
    // Without setup only the port, -1, is filled in, and the send fields keep their defaults.
    FaxCommands::Setup values;
    values.portIndex = modemPortIndex();
    if (m_context.setup) {
        const Setup::SetupEditor::Values &setup = m_context.setup->values();
        // Dial type index 0 dials by tone; any other index, such as 1, dials by pulse.
        values.send.pulse = setup.dialTypeIndex != 0;
        values.send.sender = setup.faxSender;
        values.send.stationId = setup.faxNumber;
        values.send.coverPage = setup.coverPageFile;
    }
    return values;
}

void TMnForm::MnComboBoxLangChange(int index)
{
    // The dialler and the spell checker follow the language the window shows.
    if (m_multiLang->setActiveLanguage(index))
        m_context.language.setIndex(index);
}

// close() runs closeEvent, so Exit goes through the same checks as the close box.
void TMnForm::MnBtnExitClick() { close(); }

bool TMnForm::FormClose()
{
    // The help window is closed along with the main window.
    if (m_help)
        m_help->close();
    // Returns to the first tab before the documents are asked about.
    m_pages->setCurrentIndex(0);
    // With no Words page the close goes ahead; otherwise a false result from closeAllDocuments
    // keeps the window open.
    return !m_words || m_words->closeAllDocuments();
}

void TMnForm::closeEvent(QCloseEvent *event)
{
    if (!FormClose()) {
        event->ignore();
        return;
    }
    event->accept();
    // The tray icon is hidden so it does not stay behind. The quit is queued, so it runs only
    // after this event has returned.
    if (m_tray)
        m_tray->hide();
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TMnForm::MnBtnSetupClick()
{
    // The data store is checked again at click time, not only at construction.
    if (!m_setup || !m_context.data || !m_context.data->isOpen()) {
        m_context.prompter.show(Platform::Prompter::Kind::Error,
                                QStringLiteral("Setup cannot open: the settings are kept in the data store, "
                                               "which could not be opened."));
        return;
    }
    // Modal: the window waits until Setup is closed.
    m_setup->exec();
}

void TMnForm::MnBtnHelpClick()
{
    // Made on first use and then kept, so later calls show the same modeless window again.
    if (!m_help)
        m_help = new THelpForm(m_context.programFolder, this);
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

void TMnForm::MnBtnAboutClick()
{
    // A new modal About box each time, freed when this method returns.
    TAboutForm about(m_context.opener, this);
    about.exec();
}

void TMnForm::TrayIconClick() { bringToFront(); }

void TMnForm::bringToFront()
{
    // A minimised or hidden window comes back maximised; a visible one keeps its size.
    if (isMinimized() || !isVisible())
        showMaximized();
    raise();
    activateWindow();
}

void TMnForm::BtnNetConnectClick()
{
    // These forwarders do nothing when the page is absent for lack of a data store.
    if (m_email)
        m_email->BtnNetConnectClick();
}
void TMnForm::CbBtnAddClick()
{
    if (m_contacts)
        m_contacts->CbBtnAddClick();
}
void TMnForm::WmBtnAddClick()
{
    if (m_webmarks)
        m_webmarks->WmBtnAddClick();
}
void TMnForm::ClBtnTaskAddClick()
{
    if (m_calendar)
        m_calendar->ClBtnTaskAddClick();
}
void TMnForm::ClBtnApptAddClick()
{
    if (m_calendar)
        m_calendar->ClBtnApptAddClick();
}
void TMnForm::pasteIntoNewDocument(const QTextDocumentFragment &content)
{
    if (!m_words)
        return;
    // Shows the Words tab, opens a new document and inserts the fragment at the editor's cursor.
    m_pages->setCurrentWidget(m_words);
    m_words->WpBtnFileNewClick();
    m_words->RichEdit()->textCursor().insertFragment(content);
}

// Reference and Utilities always exist, so these forward without a check.
void TMnForm::BtnRefDocFileClick() { m_reference->BtnRefDocFileClick(); }
void TMnForm::BtnSentFaxLogClick() { m_reference->BtnSentFaxLogClick(); }
void TMnForm::BtnViewSentFaxesClick() { m_reference->BtnViewSentFaxesClick(); }
void TMnForm::BtnRecvFaxLogClick() { m_reference->BtnRecvFaxLogClick(); }
void TMnForm::BtnViewRecvFaxesClick() { m_reference->BtnViewRecvFaxesClick(); }
void TMnForm::BtnSysInfoClick() { m_reference->BtnSysInfoClick(); }
void TMnForm::BtnMemInfoClick() { m_reference->BtnMemInfoClick(); }
void TMnForm::BtnDrvInfoClick() { m_reference->BtnDrvInfoClick(); }
void TMnForm::BtnVidInfoClick() { m_reference->BtnVidInfoClick(); }
void TMnForm::BtnAmortClick() { m_utilities->BtnAmortClick(); }
void TMnForm::BtnZipClick() { m_utilities->BtnZipClick(); }
void TMnForm::BtnConvertClick() { m_utilities->BtnConvertClick(); }

} // namespace Orvo::Ui
