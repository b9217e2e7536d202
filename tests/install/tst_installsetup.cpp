// The setup program as it ships, run as a script would run it: into a temporary home, over
// an existing installation, then the installed suite started from its folder, then removed.
#include "core/install/SharedFiles.h"
#include "core/store/AliasRegistry.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace Orvo;

namespace {
// ORVO_INSTALLER and ORVO_BINARY_DIR come from the build; Ship is the build's output folder, whose
// Data and Dict files every installed copy must match byte for byte.
constexpr auto Installer = ORVO_INSTALLER;
const QString Ship = QStringLiteral(ORVO_BINARY_DIR "/ship");

// Returns the whole file, or an empty array when it cannot be opened, so a missing file compares
// equal only to an empty one.
QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lists every file, hidden ones included, at any depth below folder as paths relative to it,
// sorted so comparisons with a fixed list don't depend on directory order; folders themselves
// never appear, and a missing folder gives an empty list.
QStringList filesUnder(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
}
} // namespace

// Each slot runs the real setup program as a child process against a fresh temporary home, then
// checks the files, shortcuts and alias registry it leaves behind.
class TestInstallSetup : public QObject {
    Q_OBJECT
private slots:
    void init();
    void installsForTheUser_data();
    void installsForTheUser();
    void keepsExistingAliasAndNewerSharedFile();
    void installedSuiteStartsFromItsFolder();
    void uninstallLeavesOnlyTheUsersData();
    void uninstallRemovesDataWhenTold();
    void anExistingFolderKeepsItsFiles();
    void killedSetupLeavesWhatItsUninstallerRemoves();
    void cutShortSetupSaysItIsDamaged();

private:
    /// Runs a program with HOME in the temporary folder; returns its exit code.
    int run(const QString &program, const QStringList &arguments, const QStringList &extraEnvironment = {});
    // home is a subfolder of the temporary folder, so destinations such as Suite or Apps/Orvo sit
    // beside it, outside HOME.
    QString home() const { return m_dir->filePath("home"); }
    QString engine() const { return home() + "/.local/share/OrvoOffice/Engine"; }
    // A new registry each call, over the config folder under HOME where the setup records the
    // OrvoData alias.
    Store::AliasRegistry registry() const { return Store::AliasRegistry(home() + "/.config/OrvoOffice"); }
    void verifyInstalled(const QString &folder);

    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_out;
    QByteArray m_err;
};

// QTest calls init before every test function and every data row, so each gets an empty temporary
// folder; replacing m_dir deletes the previous one.
void TestInstallSetup::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(home()));
}

int TestInstallSetup::run(const QString &program, const QStringList &arguments,
                          const QStringList &extraEnvironment)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Variables that could redirect data, config or the program folder are cleared so everything
    // lands under the temporary HOME, and the display ones so nothing opens on the user's session.
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "ORVO_CONFIG_DIR",
                             "ORVO_PROGRAM_DIR", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QLatin1String(name));
    environment.insert("HOME", home());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // Each extra entry is NAME=value split at the first '=', so a value may itself contain '='.
    for (const QString &pair : extraEnvironment)
        environment.insert(pair.section('=', 0, 0), pair.section('=', 1));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // A run past 60 seconds is killed; its exit status is then not NormalExit, so run returns -1.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
    }
    m_out = process.readAllStandardOutput();
    m_err = process.readAllStandardError();
    // A program that fails to start leaves both streams empty; appending errorString puts the
    // reason into m_err for failure messages.
    if (process.error() != QProcess::UnknownError)
        m_err += process.errorString().toUtf8();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void TestInstallSetup::verifyInstalled(const QString &folder)
{
    // The program files are checked in folder, but the sqlite driver below is checked in engine(),
    // the shared folder under HOME.
    QVERIFY(QFileInfo(folder + "/OrvoOffice").isExecutable());
    QVERIFY(QFileInfo(folder + "/uninstall").isExecutable());
    QVERIFY(QFileInfo::exists(folder + "/Help/OrvoHelp.html"));
    // The same empty tables the build makes.
    QCOMPARE(read(folder + "/Data/orvodata.sqlite"), read(Ship + "/Data/orvodata.sqlite"));
    // Five languages, each needing both a .dct and an .aff file; the file name is shown on a
    // mismatch.
    for (const char *language : {"english", "french", "german", "italian", "spanish"}) {
        for (const char *kind : {".dct", ".aff"}) {
            const QString name = QLatin1String(language) + QLatin1String(kind);
            QVERIFY2(read(folder + "/Dict/" + name) == read(Ship + "/Dict/" + name), qPrintable(name));
        }
    }
    QVERIFY(QFileInfo(engine() + "/sqldrivers/libqsqlite.so").size() > 0);
}

// said is the whole trimmed standard output, in the language chosen; the first row gives no
// destination, so the default "Orvo Office" inside HOME is expected.
void TestInstallSetup::installsForTheUser_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("folder"); // relative to the temporary folder
    QTest::addColumn<QString>("said");
    QTest::newRow("default folder, English") << QStringList() << "home/Orvo Office"
                                             << "Setup complete";
    QTest::newRow("chosen folder, French")
        << QStringList({"--language", "fr", "--destination", "Apps/Orvo"}) << "Apps/Orvo"
        << "Installation terminée";
}

void TestInstallSetup::installsForTheUser()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, folder);
    QFETCH(QString, said);
    // The temporary folder is unknown when rows are built, so the chosen destination is made
    // absolute here; the default row has nothing to rewrite.
    for (QString &argument : arguments) {
        if (argument == "Apps/Orvo")
            argument = m_dir->filePath(argument);
    }
    QCOMPARE(run(Installer, QStringList{"--silent"} + arguments), 0);
    QCOMPARE(QString::fromUtf8(m_out).trimmed(), said);
    const QString installed = m_dir->filePath(folder);
    verifyInstalled(installed);
    // The alias must point at the Data subfolder of the installed folder, not at the folder
    // itself.
    QCOMPARE(registry().folderOf("OrvoData").value_or(QString()), installed + "/Data");
    QVERIFY(QFileInfo::exists(home() + "/.local/share/applications/orvo-office.desktop"));
    QVERIFY(QFileInfo::exists(home() + "/Desktop/orvo-office.desktop"));
    QVERIFY(QFileInfo::exists(home() + "/.local/share/applications/Orvo Office/orvo-office.desktop"));
    QVERIFY(read(home() + "/Desktop/orvo-office.desktop")
                .contains("Exec=\"" + installed.toUtf8() + "/OrvoOffice\""));
}

// Lays the state a previous setup would leave: the alias set to "kept", and a driver file recorded
// once at version 99.0. The setup must keep both the alias and the file's content, and only add
// its own use, giving a count of 2.
void TestInstallSetup::keepsExistingAliasAndNewerSharedFile()
{
    QString error;
    Store::AliasRegistry aliases = registry();
    QVERIFY(aliases.setFolder("OrvoData", m_dir->filePath("kept"), error));
    // A newer engine file laid by another program's setup.
    QVERIFY(QDir().mkpath(engine() + "/sqldrivers"));
    QFile newer(engine() + "/sqldrivers/libqsqlite.so");
    QVERIFY(newer.open(QIODevice::WriteOnly));
    newer.write("a newer driver");
    newer.close();
    Install::SharedFiles shared(engine());
    shared.addUse("sqldrivers/libqsqlite.so", "99.0");
    QVERIFY(shared.save(error));

    const QString folder = m_dir->filePath("Suite");
    QCOMPARE(run(Installer, {"--silent", "--no-shortcuts", "--destination", folder}), 0);
    QCOMPARE(aliases.folderOf("OrvoData").value_or(QString()), m_dir->filePath("kept"));
    QCOMPARE(read(engine() + "/sqldrivers/libqsqlite.so"), QByteArray("a newer driver"));
    QVERIFY(shared.load(error));
    QCOMPARE(shared.record("sqldrivers/libqsqlite.so").count, 2);
    // With --no-shortcuts neither the desktop file nor even the applications folder may be
    // created.
    QVERIFY(!QFileInfo::exists(home() + "/Desktop/orvo-office.desktop"));
    QVERIFY(!QFileInfo::exists(home() + "/.local/share/applications"));
}

void TestInstallSetup::installedSuiteStartsFromItsFolder()
{
    const QString folder = m_dir->filePath("Suite");
    QCOMPARE(run(Installer, {"--silent", "--no-shortcuts", "--destination", folder}), 0);
    // It reports its first painted frame and quits; a missing or unreadable data store would
    // stop it at an error box instead.
    QCOMPARE(run(folder + "/OrvoOffice", {}, {"ORVO_REPORT_STARTUP=exit", "LANG=C.UTF-8"}), 0);
    QVERIFY2(m_out.startsWith("first-window-ms "), m_out.constData());
    // After that first start these working folders must exist in the install folder.
    for (const char *working : {"Docs", "Mail", "Fax-Recv", "Fax-Sent"})
        QVERIFY2(QFileInfo(folder + "/" + working).isDir(), working);
}

void TestInstallSetup::uninstallLeavesOnlyTheUsersData()
{
    const QString folder = m_dir->filePath("Suite");
    QCOMPARE(run(Installer, {"--silent", "--destination", folder}), 0);
    // Docs stands for a user's working folder; an uninstall without --remove-data keeps it, the
    // data store and, under HOME, only the alias file, whose alias still points at Data.
    QVERIFY(QDir().mkpath(folder + "/Docs"));
    QCOMPARE(run(folder + "/uninstall", {"--silent"}), 0);
    QCOMPARE(filesUnder(folder), QStringList({"Data/orvodata.sqlite"}));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"Data", "Docs"}));
    QCOMPARE(filesUnder(home()), QStringList({".config/OrvoOffice/aliases.ini"}));
    QCOMPARE(registry().folderOf("OrvoData").value_or(QString()), folder + "/Data");
}

void TestInstallSetup::uninstallRemovesDataWhenTold()
{
    const QString folder = m_dir->filePath("Suite");
    QCOMPARE(run(Installer, {"--silent", "--destination", folder}), 0);
    // With --remove-data the whole install folder and the alias go, though the alias file itself
    // stays.
    QCOMPARE(run(folder + "/uninstall", {"--silent", "--remove-data"}), 0);
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(!registry().folderOf("OrvoData"));
    QCOMPARE(filesUnder(home()), QStringList({".config/OrvoOffice/aliases.ini"}));
}

// The destination already holds user files, so the setup installs into an "Orvo Office" subfolder
// of it, and removal with --remove-data leaves those files untouched.
void TestInstallSetup::anExistingFolderKeepsItsFiles()
{
    const QString mine = m_dir->filePath("Mine");
    QVERIFY(QDir().mkpath(mine + "/Docs"));
    QVERIFY(QDir().mkpath(mine + "/Mail"));
    QVERIFY(QFile(mine + "/Docs/thesis.odt").open(QIODevice::WriteOnly));
    QVERIFY(QFile(mine + "/Mail/important.eml").open(QIODevice::WriteOnly));
    QCOMPARE(run(Installer, {"--silent", "--destination", mine}), 0);
    verifyInstalled(mine + "/Orvo Office");
    QCOMPARE(run(mine + "/Orvo Office/uninstall", {"--silent", "--remove-data"}), 0);
    QCOMPARE(filesUnder(mine), QStringList({"Docs/thesis.odt", "Mail/important.eml"}));
}

void TestInstallSetup::killedSetupLeavesWhatItsUninstallerRemoves()
{
    const QString folder = m_dir->filePath("Suite");
    // Started here instead of through run() so it can be killed midway; only HOME and three
    // redirecting variables are changed.
    QProcess setup;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home());
    environment.remove("ORVO_CONFIG_DIR");
    environment.remove("XDG_DATA_HOME");
    environment.remove("XDG_CONFIG_HOME");
    setup.setProcessEnvironment(environment);
    setup.start(Installer, {"--silent", "--destination", folder});
    QVERIFY(setup.waitForStarted());
    // Killed as soon as the program itself is being written: the uninstaller is laid by then.
    QElapsedTimer waited;
    waited.start();
    const QByteArray program = (folder + "/OrvoOffice").toUtf8();
    // Polls install.log every 200 microseconds for the quoted program path, for at most 30
    // seconds.
    while (!read(folder + "/install.log").contains("\"" + program + "\"") && waited.elapsed() < 30000)
        QThread::usleep(200);
    setup.kill();
    QVERIFY(setup.waitForFinished());
    // A missing help file shows the kill came before the setup finished.
    QVERIFY(!QFileInfo::exists(folder + "/Help/OrvoHelp.html"));

    // The uninstaller left by the cut-short run must remove the folder and everything under HOME,
    // even the alias file that a full uninstall keeps.
    QVERIFY2(run(folder + "/uninstall", {"--silent", "--remove-data"}) == 0, m_err.constData());
    QVERIFY2(!QFileInfo::exists(folder), qPrintable(filesUnder(folder).join(' ')));
    QCOMPARE(filesUnder(home()), QStringList());
    // And the setup runs again cleanly.
    QCOMPARE(run(Installer, {"--silent", "--destination", folder}), 0);
    verifyInstalled(folder);
}

void TestInstallSetup::cutShortSetupSaysItIsDamaged()
{
    const QString cut = m_dir->filePath("OrvoInstall");
    // The copy lacks its last 1000 bytes and is made executable; the run must end with exit code
    // 1, report "is damaged" and create no destination folder.
    QByteArray whole = read(Installer);
    QFile file(cut);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(whole.left(whole.size() - 1000));
    file.close();
    QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));
    const QString folder = m_dir->filePath("Suite");
    QCOMPARE(run(cut, {"--silent", "--destination", folder}), 1);
    QVERIFY2(m_err.contains("is damaged"), m_err.constData());
    QVERIFY(!QFileInfo::exists(folder));
}

// QTEST_GUILESS_MAIN supplies main with a QCoreApplication; the moc include is needed because the
// Q_OBJECT class is declared in this file.
QTEST_GUILESS_MAIN(TestInstallSetup)
#include "tst_installsetup.moc"
