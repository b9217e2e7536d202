// OrvoOffice: one copy per user, a splash while the long-lived objects are made, then the
// maximised main window until the user exits.
#include "ui/shell/AppContext.h"
#include "core/install/InstallLocations.h"
#include "core/mail/MailAccounts.h"
#include "core/platform/Clock.h"
#include "core/platform/InterfaceLanguage.h"
#include "core/platform/Opener.h"
#include "core/platform/ProgramFolder.h"
#include "core/platform/SingleInstance.h"
#include "core/setup/SetupEditor.h"
#include "ui/desktop/A11yIds.h"
#include "ui/shell/FirstPaintProbe.h"
#include "ui/widgets/Glyphs.h"
#include "ui/desktop/QtPrintTarget.h"
#include "ui/desktop/QtPrompter.h"
#include "ui/shell/TMnForm.h"
#include "ui/shell/TSplashForm.h"
#include "core/store/AliasRegistry.h"
#include "core/store/TDataMod.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QScreen>
#include <cstdio>
#include <memory>

using namespace Orvo;

int main(int argc, char **argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication app(argc, argv);
    // The database engine's files the setup laid for this user serve where the system has no
    // SQLite driver of its own.
    QCoreApplication::addLibraryPath(Install::InstallLocations::userEngineFolder());
    QApplication::setApplicationName(QStringLiteral("Orvo Office 1.2"));
    QApplication::setQuitOnLastWindowClosed(false);
    // Every window shows the program's icon; the desktop matches windows to orvo-office.desktop.
    QApplication::setWindowIcon(Ui::programIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("orvo-office"));

    Store::AliasRegistry registry;
    Platform::SingleInstance instance(Platform::SingleInstance::keyFor(registry.configDir()));
    if (instance.notifyRunning())
        return 0; // the running copy comes forward; this one opens nothing
    if (!instance.listen())
        qWarning("Another copy may start: the single-instance socket cannot be taken");

    // Desktops name an icon theme; a bare X session does not, and the toolbar would fall
    // back to the style's few generic icons.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    Ui::A11yIds::install();
    auto *splash = new Ui::TSplashForm;
    splash->show();
    QApplication::processEvents();

    Ui::QtPrompter prompter;
    Platform::SystemClock clock;
    Platform::DesktopOpener opener;
    Platform::InterfaceLanguage language;
    Store::TDataMod data;
    const QString programFolder = Platform::ProgramFolder::ofRunningProgram();
    Ui::QtPrintTarget printTarget(programFolder);
    AppContext context{programFolder, registry, nullptr, prompter, clock, opener, printTarget, language};

    if (Ui::TMnForm::prepareProgramFolder(context)) {
        QString error;
        if (data.open(registry, error))
            context.data = &data;
        else
            prompter.show(Platform::Prompter::Kind::Error, error);
    }
    // The setup values exist before any page that reads them; the Setup dialog, made with
    // the main window, loads them from the settings record.
    std::unique_ptr<Mail::MailAccounts> accounts;
    std::unique_ptr<Setup::SetupEditor> setup;
    if (context.data) {
        accounts = std::make_unique<Mail::MailAccounts>(data.MlAcctTbl(), registry, prompter);
        setup =
            std::make_unique<Setup::SetupEditor>(data.settings(), *accounts, prompter, context.programFolder);
        context.setup = setup.get();
    }

    Ui::TMnForm window(context);
    QObject::connect(&instance, &Platform::SingleInstance::raiseRequested, &window,
                     &Ui::TMnForm::bringToFront);
    splash->close();
    delete splash;
    // Without a window manager "maximised" means nothing; filling the screen first gives
    // the same result there and changes nothing where one runs.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();

    // Start-up timing for the benchmark: report once the first frame has been painted.
    if (qEnvironmentVariableIsSet("ORVO_REPORT_STARTUP"))
        Ui::FirstPaintProbe::watch(&window, sinceStart,
                                   qEnvironmentVariable("ORVO_REPORT_STARTUP") == QLatin1String("exit"));
    return QApplication::exec();
}
