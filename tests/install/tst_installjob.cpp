// The setup's engine without a window: its archive, the copying into the program folder and
// the user's folders, the alias, the shared file's rule, the shortcuts and the uninstaller.
#include "InstallKit.h"
#include "support/ScriptedPrompter.h"

#include "core/install/InstallLog.h"
#include "core/install/SharedFiles.h"
#include "core/install/Shortcuts.h"
#include "core/install/Uninstaller.h"
#include "core/store/AliasRegistry.h"

#include <QBuffer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace Orvo;
using Install::InstallJob;
using Test::InstallKit;

// Each test makes its own temporary root and InstallKit, so every run starts with empty user
// folders and a freshly packed archive.
class TestInstallJob : public QObject {
    Q_OBJECT
private slots:
    void archiveUnpacksWhatWasPacked();
    void damagedArchiveIsRefused_data();
    void damagedArchiveIsRefused();
    void installLaysEveryGroup_data();
    void installLaysEveryGroup();
    void existingAliasAndDataAreKept();
    void sharedFileRule_data();
    void sharedFileRule();
    void installingTwiceCountsOneUse();
    void cancelLeavesNothingNew();
    void failuresNameTheirCauseAndLeaveNothing_data();
    void failuresNameTheirCauseAndLeaveNothing();
    void shortcutsAreValidDesktopEntries();
    void uninstallKeepsTheUsersDataOnly();
    void uninstallRemovesTheDataWhenAsked_data();
    void uninstallRemovesTheDataWhenAsked();
    void uninstallLeavesASharedFileOthersUse();
    void foldersThatWereThereStay();
    void programFolderForAChosenFolder_data();
    void programFolderForAChosenFolder();
    void movedCopyRemovesNothing();
    void changedLogIsRefused_data();
    void changedLogIsRefused();
    void shortcutsOfAnotherInstallationStay();
    void shortcutsLaunchFromAnyFolderName_data();
    void shortcutsLaunchFromAnyFolderName();
};

void TestInstallJob::archiveUnpacksWhatWasPacked()
{
    QTemporaryDir dir;
    InstallKit kit(dir.path());
    kit.build();
    QFile file(kit.archive.path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The setup script sits unchanged in front of the payload.
    QCOMPARE(file.read(kit.program.size()), kit.program);
    Install::PayloadReader reader(file, kit.archive.start);
    QString error;
    QVERIFY2(reader.readIndex(error), qPrintable(error));
    QCOMPARE(reader.entries().size(), 6);
    // Entries keep the order build() gave them, so index 3 is the dictionary.
    const Install::PayloadEntry dct = reader.entries().at(3);
    QCOMPARE(dct.path, QStringLiteral("english.dct"));
    QCOMPARE(dct.size, kit.big.size());
    QByteArray unpacked;
    int pieces = 0;
    // The callback runs once per piece; the comma expression counts the piece, appends it and
    // returns true to keep unpacking.
    QVERIFY(reader.unpack(
        dct, [&](const QByteArray &piece) { return ++pieces, unpacked += piece, true; }, error));
    QCOMPARE(unpacked, kit.big);
    QCOMPARE(pieces, 3); // two full chunks and the rest: progress comes per chunk
    QCOMPARE(reader.entries().last().version, QStringLiteral("6.4.2"));
    // The shared flag and version set by build() survive the round trip through the index.
    QVERIFY(reader.entries().last().shared);
}

void TestInstallJob::damagedArchiveIsRefused_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("cutAt"); // bytes kept of the archive; -1 keeps it whole
    // The first three rows pack a forbidden entry path over intact bytes; the last packs a plain
    // name and damages the bytes instead.
    QTest::newRow("entry leaving its folder") << "../../.bashrc" << -1;
    QTest::newRow("absolute entry") << "/etc/passwd" << -1;
    QTest::newRow("dot entry") << "Help/./x" << -1;
    QTest::newRow("truncated data") << "file" << 60;
}

void TestInstallJob::damagedArchiveIsRefused()
{
    QFETCH(QString, path);
    QFETCH(int, cutAt);
    QTemporaryDir dir;
    QFile source(dir.filePath("source"));
    QVERIFY(source.open(QIODevice::WriteOnly));
    source.write(QByteArray(5000, 'x'));
    source.close();
    // The writer refuses nothing: the reader must stand on its own against a forged archive.
    Install::PayloadEntry entry;
    entry.group = "Main";
    entry.path = path;
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    QString error;
    QVERIFY(Install::Payload::write(buffer, {entry}, {source.fileName()}, error));
    QByteArray bytes = buffer.data();
    // The last 16 + cutAt bytes are removed, 76 for the truncated row, leaving an archive shorter
    // than it claims to be.
    if (cutAt >= 0)
        bytes.truncate(bytes.size() - 16 - cutAt);
    QBuffer damaged(&bytes);
    damaged.open(QIODevice::ReadOnly);
    Install::PayloadReader reader(damaged);
    // Refusal may come from readIndex or from unpacking the first entry; either is enough, as long
    // as the error begins with the damaged-archive text.
    bool unpacked = reader.readIndex(error);
    if (unpacked)
        unpacked = reader.unpack(
            reader.entries().first(), [](const QByteArray &) { return true; }, error);
    QVERIFY(!unpacked);
    QVERIFY2(error.startsWith("The installation archive is damaged"), qPrintable(error));
}

void TestInstallJob::installLaysEveryGroup_data()
{
    QTest::addColumn<QString>("destination");
    QTest::newRow("default folder") << "home/Orvo Office";
    // Quotes, a space and a dollar sign in the folder name must be taken literally all the way
    // through the install.
    QTest::newRow("chosen folder with quotes and $") << "elsewhere/My \"Suite\" $HOME";
}

void TestInstallJob::installLaysEveryGroup()
{
    QFETCH(QString, destination);
    QTemporaryDir dir;
    InstallKit kit(dir.path());
    kit.build();
    const QString folder = dir.filePath(destination);
    QCOMPARE(kit.install(folder), InstallJob::Outcome::Complete);

    // Exactly these files and no others: the five payload files, the log and the uninstaller; the
    // shared engine file goes to the engine folder instead.
    QCOMPARE(InstallKit::filesUnder(folder),
             QStringList({"Data/orvodata.sqlite", "Dict/english.aff", "Dict/english.dct",
                          "Help/OrvoHelp.html", "OrvoOffice", "install.log", "uninstall"}));
    QCOMPARE(InstallKit::read(folder + "/Dict/english.dct"), kit.big);
    // The uninstaller is a copy of the setup script that stood in front of the archive.
    QCOMPARE(InstallKit::read(folder + "/uninstall"), kit.program);
    QVERIFY(QFileInfo(folder + "/OrvoOffice").isExecutable());
    QVERIFY(QFileInfo(folder + "/uninstall").isExecutable());
    // The tables are the user's: owner only.
    QCOMPARE(QFileInfo(folder + "/Data").permissions() & 0x0077, QFileDevice::Permissions());
    QCOMPARE(QFileInfo(folder + "/Data/orvodata.sqlite").permissions() & 0x0077, QFileDevice::Permissions());
    // The date travels with the file, for the next setup's comparison.
    QCOMPARE(QFileInfo(folder + "/OrvoOffice").lastModified().toUTC(),
             QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));

    QCOMPARE(InstallKit::read(kit.sharedFile()), QByteArray("driver 6.4.2"));
    Install::SharedFiles shared(kit.where.engineFolder);
    QString error;
    QVERIFY(shared.load(error));
    // A first install of the shared file records a single use.
    QCOMPARE(shared.record(InstallKit::SharedPath).count, 1);

    const auto alias = Store::AliasRegistry(kit.where.configDir).folderOf("OrvoData");
    // A fresh install registers the data alias at the Data folder inside the installation.
    QCOMPARE(alias.value_or(QString()), folder + "/Data");
}

void TestInstallJob::existingAliasAndDataAreKept()
{
    QTemporaryDir dir;
    InstallKit kit(dir.path());
    kit.build();
    const QString folder = dir.filePath("Suite");
    Store::AliasRegistry registry(kit.where.configDir);
    QString error;
    // The alias is registered in lower case and looked up as OrvoData, so folderOf matches it
    // regardless of case.
    QVERIFY(registry.setFolder("orvodata", dir.filePath("my records"), error));
    // A database already at the payload's Data path must come through the install byte for byte.
    QDir().mkpath(folder + "/Data");
    QFile records(folder + "/Data/orvodata.sqlite");
    QVERIFY(records.open(QIODevice::WriteOnly));
    records.write("the user's records");
    records.close();

    QCOMPARE(kit.install(folder), InstallJob::Outcome::Complete);
    QCOMPARE(registry.folderOf("OrvoData").value_or(QString()), dir.filePath("my records"));
    QCOMPARE(InstallKit::read(folder + "/Data/orvodata.sqlite"), QByteArray("the user's records"));

    // Neither is the setup's to take away.
    Install::Uninstaller uninstaller(folder, kit.where);
    QVERIFY(uninstaller.load(error));
    // Even with run(true, ...), the alias set before the install is not touched.
    QVERIFY2(uninstaller.run(true, error), qPrintable(error));
    QCOMPARE(registry.folderOf("OrvoData").value_or(QString()), dir.filePath("my records"));
}

void TestInstallJob::sharedFileRule_data()
{
    // Each row sets the version recorded for the copy already on disk and how many days older than
    // the archive entry it is, negative meaning newer. A different known version decides alone,
    // whichever way the date points; with the same or an unknown version the later date wins.
    // Versions compare by number: 6.10.0 is kept over 6.4.2, though as text it would sort lower.
    QTest::addColumn<QString>("presentVersion"); // as recorded by the setup that laid it; empty: unknown
    QTest::addColumn<int>("presentAgeDays");     // the copy on disk, against the archive's date
    QTest::addColumn<bool>("replaced");
    QTest::newRow("newer version kept") << "6.10.0" << -400 << false;
    QTest::newRow("older version replaced") << "6.2.1" << 3000 << true;
    QTest::newRow("older version but later date replaced") << "6.2.1" << -400 << true;
    QTest::newRow("same version, newer date kept") << "6.4.2" << -400 << false;
    QTest::newRow("same version, older date replaced") << "6.4.2" << 400 << true;
    QTest::newRow("unknown version, newer date kept") << "" << -400 << false;
    QTest::newRow("unknown version, older date replaced") << "" << 400 << true;
}

void TestInstallJob::sharedFileRule()
{
    QFETCH(QString, presentVersion);
    QFETCH(int, presentAgeDays);
    QFETCH(bool, replaced);
    QTemporaryDir dir;
    InstallKit kit(dir.path());
    kit.build();
    // Another program using the engine laid its copy first.
    QDir().mkpath(QFileInfo(kit.sharedFile()).path());
    QFile present(kit.sharedFile());
    QVERIFY(present.open(QIODevice::WriteOnly));
    present.write("their copy");
    present.flush(); // so that closing writes nothing and keeps the date set here
    // The copy's time is the archive entry's time moved back by presentAgeDays, so 400 makes it
    // 400 days older and -400 makes it 400 days newer.
    present.setFileTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC).addDays(-presentAgeDays),
                        QFileDevice::FileModificationTime);
    present.close();
    Install::SharedFiles theirs(kit.where.engineFolder);
    // One use is recorded under the other program's version, so this install brings the count to
    // 2.
    theirs.addUse(InstallKit::SharedPath, presentVersion);
    QString error;
    QVERIFY(theirs.save(error));

    // Shortcuts are off; only what happens to the shared file matters here.
    QCOMPARE(kit.install(dir.filePath("Suite"), false), InstallJob::Outcome::Complete);
    QCOMPARE(InstallKit::read(kit.sharedFile()),
             replaced ? QByteArray("driver 6.4.2") : QByteArray("their copy"));
    Install::SharedFiles shared(kit.where.engineFolder);
    QVERIFY(shared.load(error));
    // The use count rises to 2 whether or not the file was replaced, and the recorded version
    // follows the copy actually left on disk.
    QCOMPARE(shared.record(InstallKit::SharedPath).count, 2);
    QCOMPARE(shared.record(InstallKit::SharedPath).version,
             replaced ? QStringLiteral("6.4.2") : presentVersion);
}

void TestInstallJob::installingTwiceCountsOneUse()
{
    QTemporaryDir dir;
    InstallKit kit(dir.path());
    kit.build();
    const QString folder = dir.filePath("Suite");
    QCOMPARE(kit.install(folder, true, "Office"), InstallJob::Outcome::Complete);
    // The same folder installed again with another menu folder: the count stays 1 because one
    // installation counts one use, however often it is laid.
    QCOMPARE(kit.install(folder, true, "Tools"), InstallJob::Outcome::Complete);
    Install::SharedFiles shared(kit.where.engineFolder);
    QString error;
    QVERIFY(shared.load(error));
    QCOMPARE(shared.record(InstallKit::SharedPath).count, 1);

    // One uninstall takes away what both laid, both menu folders included.
    Install::Uninstaller uninstaller(folder, kit.where);
    QVERIFY(uninstaller.load(error));
    QVERIFY2(uninstaller.run(true, error), qPrintable(error));
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(!QFileInfo::exists(kit.sharedFile()));
    // Only the alias file remains under home: every shortcut, menu and engine file from both runs
    // is gone.
    QCOMPARE(InstallKit::filesUnder(dir.filePath("home")), QStringList({".config/OrvoOffice/aliases.ini"}));
}

void TestInstallJob::cancelLeavesNothingNew()
{
    QTemporaryDir dir;
    InstallKit kit(dir.path());
    kit.build();
    const QString folder = dir.filePath("Suite");
    Install::InstallJob job(kit.archive, kit.where, {folder, true, "Orvo Office"});
    QStringList started;
    // Cancelling inside the fileStarted handler for the dictionary stops the job once that file
    // has begun.
    connect(&job, &InstallJob::fileStarted, this, [&](const QString &name) {
        started << name;
        if (name == "english.dct")
            job.cancel();
    });
    QCOMPARE(job.run(), InstallJob::Outcome::Cancelled);
    // The order shows the uninstaller copy laid first, then the payload files in archive order;
    // names are entry paths as packed, so the help file carries its subfolder and the data and
    // dictionary files do not.
    QCOMPARE(
        started,
        QStringList({"uninstall", "OrvoOffice", "Help/OrvoHelp.html", "orvodata.sqlite", "english.dct"}));
    // What was laid before the cancel is taken back: nothing new is left anywhere.
    QVERIFY2(!QFileInfo::exists(folder), qPrintable(InstallKit::filesUnder(folder).join(' ')));
    QCOMPARE(InstallKit::filesUnder(dir.filePath("home")), QStringList());
    // No alias was registered either.
    QVERIFY(!Store::AliasRegistry(kit.where.configDir).folderOf("OrvoData"));
}

void TestInstallJob::failuresNameTheirCauseAndLeaveNothing_data()
{
    QTest::addColumn<QString>("cause");
    QTest::newRow("a file bigger than the system allows") << "File too large";
    QTest::newRow("a file where a folder goes") << "Not a directory";
}

void TestInstallJob::failuresNameTheirCauseAndLeaveNothing()
{
    QFETCH(QString, cause);
    QTemporaryDir dir;
    InstallKit kit(dir.path());
    kit.build();
    QString folder = dir.filePath("Suite");
    // The file-size limit is saved so it can be restored, and SIGXFSZ is ignored so that a write
    // past the limit fails with an error instead of ending the test process.
    rlimit before{};
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &before) == 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (cause == "File too large") {
        // The dictionary is bigger than this: its write fails as on a full disk.
        rlimit small = before;
        // Only the soft limit is lowered; the hard limit stays, so the saved value can be set back
        // afterwards.
        small.rlim_cur = Install::Payload::ChunkSize;
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
    } else {
        // A plain file named plain makes plain/Suite impossible to create, so making the folder
        // fails with "Not a directory".
        QVERIFY(QFile(dir.filePath("plain")).open(QIODevice::WriteOnly));
        folder = dir.filePath("plain/Suite");
    }
    Install::InstallJob job(kit.archive, kit.where, {folder, true, "Orvo Office"});
    const auto outcome = job.run();
    // Limit and handler are restored before any check, so a failing check cannot leave later tests
    // under the small limit.
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &before) == 0);
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(outcome, InstallJob::Outcome::Incomplete);
    QVERIFY2(job.error().contains(cause), qPrintable(job.error()));
    QVERIFY(!QFileInfo::exists(dir.filePath("Suite")));
    // Nothing under home either: no shortcut, alias or engine file outlives a failed install.
    QCOMPARE(InstallKit::filesUnder(dir.filePath("home")), QStringList());
}

void TestInstallJob::shortcutsAreValidDesktopEntries()
{
    QTemporaryDir dir;
    InstallKit kit(dir.path());
    kit.build();
    const QString folder = dir.filePath("My \"Suite\" $HOME");
    QCOMPARE(kit.install(folder, true, "Office Tools"), InstallJob::Outcome::Complete);
    const QStringList entries = {kit.where.applications + "/orvo-office.desktop",
                                 kit.where.desktop + "/orvo-office.desktop",
                                 kit.where.applications + "/Office Tools/orvo-office.desktop"};
    // The validator is optional: without it each entry is still checked for existence and content.
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    for (const QString &entry : entries) {
        QVERIFY2(QFileInfo::exists(entry), qPrintable(entry));
        if (!validator.isEmpty()) {
            QProcess check;
            check.start(validator, {entry});
            QVERIFY(check.waitForFinished());
            QVERIFY2(check.exitCode() == 0, check.readAllStandardOutput().constData());
        }
        const QByteArray text = InstallKit::read(entry);
        QVERIFY(text.contains("Name=Orvo Office\n"));
        // Quoted for the Exec key (freedesktop desktop entries), then string-escaped.
        QVERIFY2(
            text.contains("Exec=\"" + dir.path().toUtf8() + "/My \\\\\"Suite\\\\\" \\\\$HOME/OrvoOffice\"\n"),
            text.constData());
    }
    // The desktop copy must also be executable.
    QVERIFY(QFileInfo(kit.where.desktop + "/orvo-office.desktop").isExecutable());
    // The menu file is named after the menu folder and refers to the entry by a folder-prefixed
    // file name.
    const QByteArray menu = InstallKit::read(kit.where.menus + "/orvo-office-Office Tools.menu");
    QVERIFY(menu.contains("<Name>Office Tools</Name>"));
    QVERIFY(menu.contains("<Filename>Office Tools-orvo-office.desktop</Filename>"));
    // existingFolders finds the menu folder again from the files that were laid.
    QCOMPARE(Install::Shortcuts::existingFolders(kit.where), QStringList({"Office Tools"}));
}

void TestInstallJob::uninstallKeepsTheUsersDataOnly()
{
    QTemporaryDir dir;
    InstallKit kit(dir.path());
    kit.build();
    const QString folder = dir.filePath("Suite");
    QCOMPARE(kit.install(folder), InstallJob::Outcome::Complete);
    // What the suite makes as it runs: working folders, a document, a word list.
    QDir().mkpath(folder + "/Docs");
    // Opening for writing creates empty files the setup never laid, standing for what the suite
    // makes while in use.
    QFile(folder + "/Docs/letter.rtf").open(QIODevice::WriteOnly);
    QFile(folder + "/Dict/english.usr").open(QIODevice::WriteOnly);

    Install::Uninstaller uninstaller(folder, kit.where);
    QString error;
    QVERIFY(uninstaller.load(error));
    Test::ScriptedPrompter ask;
    ask.answers << Platform::Prompter::Button::No;
    // Exactly one question is asked, and answering No keeps both the database and everything the
    // setup did not lay.
    QCOMPARE(uninstaller.runAsking(ask, error), Install::Uninstaller::Asked::Done);
    QCOMPARE(ask.shown, QStringList({Install::Uninstaller::dataQuestion(folder)}));
    // Enter at the question keeps the data.
    QCOMPARE(ask.log.first().safe, Platform::Prompter::Button::No);
    // The program, help, dictionary, log and uninstaller are gone; the database and the files made
    // in use remain.
    QCOMPARE(InstallKit::filesUnder(folder),
             QStringList({"Data/orvodata.sqlite", "Dict/english.usr", "Docs/letter.rtf"}));
    QCOMPARE(InstallKit::filesUnder(dir.filePath("home")), QStringList({".config/OrvoOffice/aliases.ini"}));
    // The alias still leads to the kept data.
    QCOMPARE(Store::AliasRegistry(kit.where.configDir).folderOf("OrvoData").value_or(QString()),
             folder + "/Data");
}

void TestInstallJob::uninstallRemovesTheDataWhenAsked_data()
{
    // The answer is carried as an int and turned back into a Button when queued.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("removed");
    QTest::newRow("Yes") << int(Platform::Prompter::Button::Yes) << true;
    QTest::newRow("Cancel") << int(Platform::Prompter::Button::Cancel) << false;
}

void TestInstallJob::uninstallRemovesTheDataWhenAsked()
{
    QFETCH(int, answer);
    QFETCH(bool, removed);
    QTemporaryDir dir;
    InstallKit kit(dir.path());
    kit.build();
    const QString folder = dir.filePath("Suite");
    QCOMPARE(kit.install(folder), InstallJob::Outcome::Complete);
    QDir().mkpath(folder + "/Mail");
    QFile(folder + "/Mail/jm000001").open(QIODevice::WriteOnly);
    const QStringList before = InstallKit::filesUnder(dir.path());

    Install::Uninstaller uninstaller(folder, kit.where);
    QString error;
    QVERIFY(uninstaller.load(error));
    Test::ScriptedPrompter ask;
    ask.answers << Platform::Prompter::Button(answer);
    const auto outcome = uninstaller.runAsking(ask, error);
    // Cancel at the data question stops the whole uninstall: every file under the root is as it
    // was.
    if (!removed) {
        QCOMPARE(outcome, Install::Uninstaller::Asked::Cancelled);
        QCOMPARE(InstallKit::filesUnder(dir.path()), before);
        return;
    }
    QCOMPARE(outcome, Install::Uninstaller::Asked::Done);
    QVERIFY(!QFileInfo::exists(folder));
    // With Yes the folder goes entirely and the data alias is removed too.
    QVERIFY(!Store::AliasRegistry(kit.where.configDir).folderOf("OrvoData"));
}

void TestInstallJob::uninstallLeavesASharedFileOthersUse()
{
    QTemporaryDir dir;
    InstallKit kit(dir.path());
    kit.build();
    // Two installations share one engine file, so its use count reaches 2.
    QCOMPARE(kit.install(dir.filePath("First"), false), InstallJob::Outcome::Complete);
    QCOMPARE(kit.install(dir.filePath("Second"), false), InstallJob::Outcome::Complete);
    QString error;
    Install::Uninstaller first(dir.filePath("First"), kit.where);
    QVERIFY(first.load(error));
    QVERIFY(first.run(true, error));
    // The first uninstall only lowers the count, so the file stays for the other installation.
    QVERIFY(QFileInfo::exists(kit.sharedFile()));
    Install::Uninstaller second(dir.filePath("Second"), kit.where);
    QVERIFY(second.load(error));
    QVERIFY(second.run(true, error));
    QVERIFY(!QFileInfo::exists(kit.sharedFile()));
    // The last user's uninstall removes the file and the shared.json record along with it.
    QVERIFY(!QFileInfo::exists(kit.where.engineFolder + "/shared.json"));
}

namespace {
// Returns the error from loading an installation's log, or an empty string when it loads.
QString uninstallLoading(const QString &folder, const Install::InstallLocations &where)
{
    Install::Uninstaller uninstaller(folder, where);
    QString error;
    return uninstaller.load(error) ? QString() : error;
}

// Reads install.log as a JSON object, lets the caller change it and writes the whole object back,
// for tests that tamper with the log.
void editLog(const QString &folder, const std::function<void(QJsonObject &)> &edit)
{
    QFile file(folder + "/install.log");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QJsonObject log = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    edit(log);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(log).toJson());
}
} // namespace

void TestInstallJob::foldersThatWereThereStay()
{
    // Someone's folder chosen as it is: its documents and mail are not the suite's.
    QTemporaryDir dir;
    InstallKit kit(dir.path());
    kit.build();
    const QString folder = dir.filePath("Mine");
    QDir().mkpath(folder + "/Docs");
    QDir().mkpath(folder + "/Mail");
    QFile(folder + "/Docs/thesis.odt").open(QIODevice::WriteOnly);
    QFile(folder + "/Mail/important.eml").open(QIODevice::WriteOnly);
    QCOMPARE(kit.install(folder), InstallJob::Outcome::Complete);
    // A second setup into the same folder still knows what was there first.
    QCOMPARE(kit.install(folder), InstallJob::Outcome::Complete);

    Install::Uninstaller uninstaller(folder, kit.where);
    QString error;
    QVERIFY2(uninstaller.load(error), qPrintable(error));
    QVERIFY2(uninstaller.run(true, error), qPrintable(error));
    // The files that were there before the first install stay; everything the setup laid is gone.
    QCOMPARE(InstallKit::filesUnder(folder), QStringList({"Docs/thesis.odt", "Mail/important.eml"}));
}

void TestInstallJob::programFolderForAChosenFolder_data()
{
    // Contents: an empty string means the chosen folder does not exist, "-" an empty folder, and
    // anything longer a file of that name inside it.
    QTest::addColumn<QString>("contents");
    QTest::addColumn<bool>("inside");
    QTest::newRow("missing") << QString() << false;
    QTest::newRow("empty") << "-" << false;
    QTest::newRow("an installation") << "install.log" << false;
    QTest::newRow("someone's files") << "thesis.odt" << true;
    QTest::newRow("a hidden file only") << ".profile" << true;
}

void TestInstallJob::programFolderForAChosenFolder()
{
    QFETCH(QString, contents);
    QFETCH(bool, inside);
    QTemporaryDir dir;
    const QString chosen = dir.filePath("Chosen");
    if (!contents.isEmpty())
        QVERIFY(QDir().mkpath(chosen));
    // A single character, as with "-", makes the folder but no file in it.
    if (contents.size() > 1)
        QVERIFY(QFile(chosen + "/" + contents).open(QIODevice::WriteOnly));
    // Only a folder holding other files, hidden ones included, gets a program subfolder; a
    // missing, empty or earlier installation folder is used as it is, and the trailing slash
    // passed in never appears in the result.
    QCOMPARE(InstallJob::programFolderFor(chosen + "/"), inside ? chosen + "/Orvo Office" : chosen);
}

void TestInstallJob::movedCopyRemovesNothing()
{
    QTemporaryDir dir;
    InstallKit kit(dir.path());
    kit.build();
    const QString folder = dir.filePath("Orvo Office");
    const QString old = dir.filePath("Orvo Office old");
    QCOMPARE(kit.install(folder), InstallJob::Outcome::Complete);
    // The first installation is renamed away and a new one laid at the old path, so the old log's
    // recorded folder now names a different, real installation.
    QVERIFY(QDir().rename(folder, old));
    QCOMPARE(kit.install(folder), InstallJob::Outcome::Complete);
    const QStringList before = InstallKit::filesUnder(dir.path());

    // The log records its folder under "root"; loading from any other folder is refused as moved
    // or copied.
    QVERIFY(uninstallLoading(old, kit.where).contains("moved or copied"));
    // A log from before the setup named its folder: the paths alone give it away.
    editLog(old, [](QJsonObject &log) { log.remove("root"); });
    QVERIFY(uninstallLoading(old, kit.where).contains("did not lay"));
    // Neither refusal removed anything.
    QCOMPARE(InstallKit::filesUnder(dir.path()), before);
}

void TestInstallJob::changedLogIsRefused_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // "@" stands for the temporary folder, "#" for the program folder.
    QTest::newRow("a file elsewhere") << "files"
                                      << "@/victim/thesis.odt";
    QTest::newRow("a way out of the folder") << "files"
                                             << "#/../victim/thesis.odt";
    QTest::newRow("a data file elsewhere") << "dataFiles"
                                           << "@/victim/thesis.odt";
    QTest::newRow("a folder elsewhere") << "folders"
                                        << "@/victim";
    QTest::newRow("a shared file out of the engine") << "sharedFiles"
                                                     << "../../../victim/thesis.odt";
    QTest::newRow("another engine folder") << "engineFolder"
                                           << "@/victim";
    QTest::newRow("a kept folder by path") << "keptFolders"
                                           << "../victim";
}

void TestInstallJob::changedLogIsRefused()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QTemporaryDir dir;
    InstallKit kit(dir.path());
    kit.build();
    const QString folder = dir.filePath("Suite");
    QCOMPARE(kit.install(folder), InstallJob::Outcome::Complete);
    QVERIFY(QDir().mkpath(dir.filePath("victim")));
    QVERIFY(QFile(dir.filePath("victim/thesis.odt")).open(QIODevice::WriteOnly));
    // "#/../victim/thesis.odt" becomes the program folder followed by /../victim/thesis.odt, which
    // resolves to the victim file beside the installation.
    value.replace("@", dir.path()).replace("#", folder);
    editLog(folder, [&](QJsonObject &log) {
        // For a key holding an array the value is appended to the list; any other key, present or
        // not, is set to the value.
        if (log.value(key).isArray()) {
            QJsonArray list = log.value(key).toArray();
            list.append(value);
            log.insert(key, list);
        } else {
            log.insert(key, value);
        }
    });
    const QStringList before = InstallKit::filesUnder(dir.path());
    const QString error = uninstallLoading(folder, kit.where);
    // The whole log is refused while loading, before anything is removed, so the victim file and
    // every other file stay.
    QVERIFY2(error.contains("damaged or was changed") && error.contains("Nothing was removed"),
             qPrintable(error));
    QCOMPARE(InstallKit::filesUnder(dir.path()), before);
}

void TestInstallJob::shortcutsOfAnotherInstallationStay()
{
    // Two installations lay the same entries; the second one's are what the menu starts.
    QTemporaryDir dir;
    InstallKit kit(dir.path());
    kit.build();
    QCOMPARE(kit.install(dir.filePath("First")), InstallJob::Outcome::Complete);
    QCOMPARE(kit.install(dir.filePath("Second")), InstallJob::Outcome::Complete);
    const QStringList shortcuts = {kit.where.applications + "/orvo-office.desktop",
                                   kit.where.desktop + "/orvo-office.desktop",
                                   kit.where.applications + "/Orvo Office/orvo-office.desktop",
                                   kit.where.menus + "/orvo-office-Orvo Office.menu"};
    Install::Uninstaller first(dir.filePath("First"), kit.where);
    QString error;
    QVERIFY2(first.load(error) && first.run(true, error), qPrintable(error));
    for (const QString &path : shortcuts) {
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        // After the first uninstall every entry still exists and the desktop entries name the
        // Second folder; the menu file names no folder, so it only has to remain.
        QVERIFY(InstallKit::read(path).contains("Second") || path.endsWith(".menu"));
    }
    Install::Uninstaller second(dir.filePath("Second"), kit.where);
    QVERIFY2(second.load(error) && second.run(true, error), qPrintable(error));
    for (const QString &path : shortcuts)
        QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
}

void TestInstallJob::shortcutsLaunchFromAnyFolderName_data()
{
    QTest::addColumn<QString>("name");
    // Each name carries characters with a meaning to the shell, to the Exec key's field codes such
    // as %f, or outside ASCII.
    QTest::newRow("spaces") << "Orvo Office";
    QTest::newRow("quotes") << "My \"Suite\" it's";
    QTest::newRow("percent") << "100% Office %f";
    QTest::newRow("dollar and backquote") << "$HOME `id`";
    QTest::newRow("not ASCII") << "Büro Ω";
}

void TestInstallJob::shortcutsLaunchFromAnyFolderName()
{
    QFETCH(QString, name);
    const QString gio = QStandardPaths::findExecutable("gio");
    if (gio.isEmpty())
        QSKIP("gio (libglib2.0-bin) launches desktop entries as the desktop does; it is not installed");
    QTemporaryDir dir;
    InstallKit kit(dir.path());
    kit.build();
    const QString folder = dir.filePath(name);
    QCOMPARE(kit.install(folder), InstallJob::Outcome::Complete);
    // The program notes where it was started from and with how many arguments.
    QFile program(folder + "/OrvoOffice");
    QVERIFY(program.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The replacement program writes its own path and argument count into a file beside it; $0
    // must be the full program path and $# zero, so nothing in the folder name turned into an
    // argument.
    program.write("#!/bin/sh\nprintf '%s|%s' \"$0\" \"$#\" > \"$(dirname \"$0\")/started\"\n");
    program.close();
    const QString entry = kit.where.applications + "/orvo-office.desktop";
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (!validator.isEmpty())
        QCOMPARE(QProcess::execute(validator, {entry}), 0);
    QProcess launch;
    // gio launch starts the entry through its Exec line, the way a desktop would.
    launch.start(gio, {"launch", entry});
    QVERIFY(launch.waitForFinished(20000));
    QVERIFY2(launch.exitCode() == 0, launch.readAllStandardError().constData());
    // Launching can return before the program has run, so the file's appearance is polled for up
    // to ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(folder + "/started"), 10000);
    QTRY_COMPARE(QString::fromUtf8(InstallKit::read(folder + "/started")), folder + "/OrvoOffice|0");
}

// No GUI application object is made: the install engine and its tests run without a window.
QTEST_GUILESS_MAIN(TestInstallJob)
#include "tst_installjob.moc"
