// OrvoInstall: the setup program, and, copied into the program folder as "uninstall", the
// uninstaller.
//   OrvoInstall                          the wizard
//   OrvoInstall --silent [--destination DIR] [--language en|fr|de|it|es] [--no-shortcuts]
//               [--menu-folder NAME]     the same installation without a window, for scripts
//   uninstall [--silent [--remove-data]] removes what the setup laid; the user's data stays
//                                        unless the user (or --remove-data) says otherwise
#include "core/install/InstallJob.h"
#include "core/install/InstallTexts.h"
#include "core/install/Uninstaller.h"
#include "ui/install/TForm1.h"
#include "ui/widgets/Glyphs.h"
#include "ui/desktop/QtPrompter.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace Orvo;

namespace {

// Scans raw argv because main must choose between a windowless and a widget application before
// QCommandLineParser can run; only an exact match counts.
bool hasArgument(int argc, char **argv, const char *name)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return true;
    }
    return false;
}

// say writes to stdout and complain to stderr, so scripts can keep results apart from failures.
void say(const QString &text) { std::printf("%s\n", qPrintable(text)); }
void complain(const QString &text) { std::fprintf(stderr, "%s\n", qPrintable(text)); }

// The setup's own file: the program, then its archive. The bare program is the uninstaller.
std::optional<Install::ArchiveSource> ownArchive(QString &error)
{
    // The installer reads its own executable for the archive appended to it.
    const QString self = QCoreApplication::applicationFilePath();
    QFile file(self);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot read %1: %2").arg(self, file.errorString());
        return std::nullopt;
    }
    const auto start = Install::Payload::findAppended(file);
    if (!start) {
        // hasBytesAfterProgram tells an archive cut short from one never appended, and each case
        // gets its own message.
        error = Install::Payload::hasBytesAfterProgram(file)
            ? QStringLiteral(
                  "The installation archive in %1 is damaged: it was cut short. Download the setup "
                  "again.")
                  .arg(self)
            : QStringLiteral("The installation archive is missing from %1").arg(self);
        return std::nullopt;
    }
    return Install::ArchiveSource{self, *start, *start};
}

int uninstall(bool silent, bool removeData)
{
    // The uninstaller acts on the folder it lies in, since it is copied into the program folder.
    const QString folder = QCoreApplication::applicationDirPath();
    Install::Uninstaller uninstaller(folder, Install::InstallLocations::forUser());
    QString error;
    if (!uninstaller.load(error)) {
        // Silent runs report on stderr and others in a dialog; either way the exit code is 1.
        silent ? complain(error) : Ui::QtPrompter().show(Platform::Prompter::Kind::Error, error);
        return 1;
    }
    if (silent) {
        // Silent mode asks nothing, so removeData alone decides about the user's data.
        if (uninstaller.run(removeData, error))
            return 0;
        complain(error);
        return 1;
    }
    Ui::QtPrompter prompter;
    switch (uninstaller.runAsking(prompter, error)) {
    case Install::Uninstaller::Asked::Done:
        return 0;
    // A cancel by the user exits with 1 and shows nothing.
    case Install::Uninstaller::Asked::Cancelled:
        return 1;
    case Install::Uninstaller::Asked::Failed:
        prompter.show(Platform::Prompter::Kind::Error, error);
        return 1;
    }
    // Reached only for a value outside the three handled above.
    return 1;
}

int installSilently(const QCommandLineParser &options)
{
    // 0 is the default language; fromCode gives a negative number for an unknown code.
    int language = 0;
    if (options.isSet(QStringLiteral("language"))) {
        language = Install::InstallTexts::fromCode(options.value(QStringLiteral("language")));
        if (language < 0) {
            complain(QStringLiteral("Unknown language %1: en, fr, de, it or es")
                         .arg(options.value(QStringLiteral("language"))));
            // Exit code 2 marks a bad option, while 1 marks a failed installation.
            return 2;
        }
    }
    QString error;
    // Read only after the options are checked, so a bad language code fails before the file is
    // opened.
    const auto archive = ownArchive(error);
    if (!archive) {
        complain(error);
        return 1;
    }
    Install::InstallChoice choice;
    choice.destination = options.isSet(QStringLiteral("destination"))
        ? options.value(QStringLiteral("destination"))
        : Install::InstallLocations::defaultDestination();
    // A folder that already holds other things gets the program in a folder of its own.
    choice.destination = Install::InstallJob::programFolderFor(choice.destination);
    choice.shortcuts = !options.isSet(QStringLiteral("no-shortcuts"));
    // Without --menu-folder the choice keeps its own default; an empty value is passed on as
    // given.
    if (options.isSet(QStringLiteral("menu-folder")))
        choice.menuFolder = options.value(QStringLiteral("menu-folder"));
    Install::InstallJob job(*archive, Install::InstallLocations::forUser(), choice);
    const auto outcome = job.run();
    // Only Complete counts as success; on failure the job's error goes to stderr after the
    // message.
    if (outcome == Install::InstallJob::Outcome::Complete) {
        say(Install::InstallTexts::text(language, 37));
        return 0;
    }
    say(Install::InstallTexts::text(language, 61));
    complain(job.error());
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    const bool silent = hasArgument(argc, argv, "--silent");
    std::unique_ptr<QCoreApplication> app;
    // A silent run gets a QCoreApplication, so it needs no display.
    if (silent)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Orvo Office Install"));

    QCommandLineParser options;
    options.addHelpOption();
    options.addOptions({
        {QStringLiteral("silent"), QStringLiteral("Install (or uninstall) without a window.")},
        {QStringLiteral("destination"), QStringLiteral("The program folder."), QStringLiteral("folder")},
        {QStringLiteral("language"), QStringLiteral("The setup's language: en, fr, de, it or es."),
         QStringLiteral("code")},
        {QStringLiteral("no-shortcuts"), QStringLiteral("Make no menu or desktop entries.")},
        {QStringLiteral("menu-folder"), QStringLiteral("The applications menu folder (empty: none)."),
         QStringLiteral("name")},
        {QStringLiteral("uninstall"), QStringLiteral("Remove the installation this program lies in.")},
        {QStringLiteral("remove-data"),
         QStringLiteral("With --silent --uninstall: remove the user's data too.")},
    });
    // Handles --help and rejects unknown options, exiting in both cases.
    options.process(*app);

    // A copy named as the uninstaller uninstalls even without --uninstall; --remove-data matters
    // only with --silent, since uninstall() reads it only then.
    if (options.isSet(QStringLiteral("uninstall"))
        || QFileInfo(QCoreApplication::applicationFilePath()).fileName()
            == QLatin1String(Install::InstallJob::UninstallerName))
        return uninstall(silent, options.isSet(QStringLiteral("remove-data")));
    if (silent)
        return installSilently(options);

    QApplication::setWindowIcon(Ui::programIcon());
    Ui::QtPrompter prompter;
    QString error;
    // The wizard needs the archive up front; without it an error dialog ends the run.
    const auto archive = ownArchive(error);
    if (!archive) {
        prompter.show(Platform::Prompter::Kind::Error, error);
        return 1;
    }
    Ui::TForm1 form(*archive, Install::InstallLocations::forUser(), prompter);
    form.show();
    // Runs until the wizard's window closes.
    return QApplication::exec();
}
