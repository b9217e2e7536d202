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
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Orvo;
using Install::InstallJob;
using Test::InstallKit;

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
    void cancelLeavesWhatTheUninstallerRemoves();
    void shortcutsAreValidDesktopEntries();
    void uninstallKeepsTheUsersDataOnly();
    void uninstallRemovesTheDataWhenAsked_data();
    void uninstallRemovesTheDataWhenAsked();
    void uninstallLeavesASharedFileOthersUse();
};

void TestInstallJob::archiveUnpacksWhatWasPacked()
{
    QTemporaryDir dir;
    InstallKit kit(dir.path());
    kit.build();
    QFile file(kit.archive.path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(kit.program.size()), kit.program);
    Install::PayloadReader reader(file, kit.archive.start);
    QString error;
    QVERIFY2(reader.readIndex(error), qPrintable(error));
    QCOMPARE(reader.entries().size(), 6);
    const Install::PayloadEntry dct = reader.entries().at(3);
    QCOMPARE(dct.path, QStringLiteral("english.dct"));
    QCOMPARE(dct.size, kit.big.size());
    QByteArray unpacked;
    int pieces = 0;
    QVERIFY(reader.unpack(
        dct, [&](const QByteArray &piece) { return ++pieces, unpacked += piece, true; }, error));
    QCOMPARE(unpacked, kit.big);
    QCOMPARE(pieces, 3); // two full chunks and the rest: progress comes per chunk
    QCOMPARE(reader.entries().last().version, QStringLiteral("6.4.2"));
    QVERIFY(reader.entries().last().shared);
}

void TestInstallJob::damagedArchiveIsRefused_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("cutAt"); // bytes kept of the archive; -1 keeps it whole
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
    if (cutAt >= 0)
        bytes.truncate(bytes.size() - 16 - cutAt);
    QBuffer damaged(&bytes);
    damaged.open(QIODevice::ReadOnly);
    Install::PayloadReader reader(damaged);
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

    QCOMPARE(InstallKit::filesUnder(folder),
             QStringList({"Data/orvodata.sqlite", "Dict/english.aff", "Dict/english.dct",
                          "Help/OrvoHelp.html", "OrvoOffice", "install.log", "uninstall"}));
    QCOMPARE(InstallKit::read(folder + "/Dict/english.dct"), kit.big);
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
    QCOMPARE(shared.record(InstallKit::SharedPath).count, 1);

    const auto alias = Store::AliasRegistry(kit.where.configDir).folderOf("OrvoData");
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
    QVERIFY(registry.setFolder("orvodata", dir.filePath("my records"), error));
    QDir().mkpath(folder + "/Data");
    QFile records(folder + "/Data/orvodata.sqlite");
    QVERIFY(records.open(QIODevice::WriteOnly));
    records.write("the user's records");
    records.close();

    QCOMPARE(kit.install(folder), InstallJob::Outcome::Complete);
    QCOMPARE(registry.folderOf("OrvoData").value_or(QString()), dir.filePath("my records"));
    QCOMPARE(InstallKit::read(folder + "/Data/orvodata.sqlite"), QByteArray("the user's records"));

    // Neither is the setup's to take away.
    Install::Uninstaller uninstaller(folder);
    QVERIFY(uninstaller.load(error));
    QVERIFY2(uninstaller.run(true, error), qPrintable(error));
    QCOMPARE(registry.folderOf("OrvoData").value_or(QString()), dir.filePath("my records"));
}

void TestInstallJob::sharedFileRule_data()
{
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
    present.setFileTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC).addDays(-presentAgeDays),
                        QFileDevice::FileModificationTime);
    present.close();
    Install::SharedFiles theirs(kit.where.engineFolder);
    theirs.addUse(InstallKit::SharedPath, presentVersion);
    QString error;
    QVERIFY(theirs.save(error));

    QCOMPARE(kit.install(dir.filePath("Suite"), false), InstallJob::Outcome::Complete);
    QCOMPARE(InstallKit::read(kit.sharedFile()),
             replaced ? QByteArray("driver 6.4.2") : QByteArray("their copy"));
    Install::SharedFiles shared(kit.where.engineFolder);
    QVERIFY(shared.load(error));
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
    QCOMPARE(kit.install(folder, true, "Tools"), InstallJob::Outcome::Complete);
    Install::SharedFiles shared(kit.where.engineFolder);
    QString error;
    QVERIFY(shared.load(error));
    QCOMPARE(shared.record(InstallKit::SharedPath).count, 1);

    // One uninstall takes away what both laid, both menu folders included.
    Install::Uninstaller uninstaller(folder);
    QVERIFY(uninstaller.load(error));
    QVERIFY2(uninstaller.run(true, error), qPrintable(error));
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(!QFileInfo::exists(kit.sharedFile()));
    QCOMPARE(InstallKit::filesUnder(dir.filePath("home")), QStringList({".config/OrvoOffice/aliases.ini"}));
}

void TestInstallJob::cancelLeavesWhatTheUninstallerRemoves()
{
    QTemporaryDir dir;
    InstallKit kit(dir.path());
    kit.build();
    const QString folder = dir.filePath("Suite");
    Install::InstallJob job(kit.archive, kit.where, {folder, true, "Orvo Office"});
    QStringList started;
    connect(&job, &InstallJob::fileStarted, this, [&](const QString &name) {
        started << name;
        if (name == "english.dct")
            job.cancel();
    });
    QCOMPARE(job.run(), InstallJob::Outcome::Cancelled);
    QCOMPARE(
        started,
        QStringList({"uninstall", "OrvoOffice", "Help/OrvoHelp.html", "orvodata.sqlite", "english.dct"}));
    // Nothing after the cancel, and no half-written file.
    QCOMPARE(InstallKit::filesUnder(folder),
             QStringList(
                 {"Data/orvodata.sqlite", "Help/OrvoHelp.html", "OrvoOffice", "install.log", "uninstall"}));
    QVERIFY(!Store::AliasRegistry(kit.where.configDir).folderOf("OrvoData"));
    QVERIFY(!QFileInfo::exists(kit.where.applications));

    Install::Uninstaller uninstaller(folder);
    QString error;
    QVERIFY(uninstaller.load(error));
    QVERIFY2(uninstaller.run(true, error), qPrintable(error));
    QVERIFY(!QFileInfo::exists(folder));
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
    QVERIFY(QFileInfo(kit.where.desktop + "/orvo-office.desktop").isExecutable());
    const QByteArray menu = InstallKit::read(kit.where.menus + "/orvo-office-Office Tools.menu");
    QVERIFY(menu.contains("<Name>Office Tools</Name>"));
    QVERIFY(menu.contains("<Filename>Office Tools-orvo-office.desktop</Filename>"));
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
    QFile(folder + "/Docs/letter.rtf").open(QIODevice::WriteOnly);
    QFile(folder + "/Dict/english.usr").open(QIODevice::WriteOnly);

    Install::Uninstaller uninstaller(folder);
    QString error;
    QVERIFY(uninstaller.load(error));
    Test::ScriptedPrompter ask;
    ask.answers << Platform::Prompter::Button::No;
    QCOMPARE(uninstaller.runAsking(ask, error), Install::Uninstaller::Asked::Done);
    QCOMPARE(ask.shown, QStringList({Install::Uninstaller::dataQuestion(folder)}));
    QCOMPARE(InstallKit::filesUnder(folder),
             QStringList({"Data/orvodata.sqlite", "Dict/english.usr", "Docs/letter.rtf"}));
    QCOMPARE(InstallKit::filesUnder(dir.filePath("home")), QStringList({".config/OrvoOffice/aliases.ini"}));
    // The alias still leads to the kept data.
    QCOMPARE(Store::AliasRegistry(kit.where.configDir).folderOf("OrvoData").value_or(QString()),
             folder + "/Data");
}

void TestInstallJob::uninstallRemovesTheDataWhenAsked_data()
{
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

    Install::Uninstaller uninstaller(folder);
    QString error;
    QVERIFY(uninstaller.load(error));
    Test::ScriptedPrompter ask;
    ask.answers << Platform::Prompter::Button(answer);
    const auto outcome = uninstaller.runAsking(ask, error);
    if (!removed) {
        QCOMPARE(outcome, Install::Uninstaller::Asked::Cancelled);
        QCOMPARE(InstallKit::filesUnder(dir.path()), before);
        return;
    }
    QCOMPARE(outcome, Install::Uninstaller::Asked::Done);
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(!Store::AliasRegistry(kit.where.configDir).folderOf("OrvoData"));
}

void TestInstallJob::uninstallLeavesASharedFileOthersUse()
{
    QTemporaryDir dir;
    InstallKit kit(dir.path());
    kit.build();
    QCOMPARE(kit.install(dir.filePath("First"), false), InstallJob::Outcome::Complete);
    QCOMPARE(kit.install(dir.filePath("Second"), false), InstallJob::Outcome::Complete);
    QString error;
    Install::Uninstaller first(dir.filePath("First"));
    QVERIFY(first.load(error));
    QVERIFY(first.run(true, error));
    QVERIFY(QFileInfo::exists(kit.sharedFile()));
    Install::Uninstaller second(dir.filePath("Second"));
    QVERIFY(second.load(error));
    QVERIFY(second.run(true, error));
    QVERIFY(!QFileInfo::exists(kit.sharedFile()));
    QVERIFY(!QFileInfo::exists(kit.where.engineFolder + "/shared.json"));
}

QTEST_GUILESS_MAIN(TestInstallJob)
#include "tst_installjob.moc"
