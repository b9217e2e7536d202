/*
 * Tests the zip core end to end: ZipAdder writes archives from a temporary source tree, ZipArchive
 * opens, comments and deletes, and ZipExtractor writes entries out. libzip crafts raw archives
 * with chosen names, links and damage, while unzip, 7z and zip act as peers that must read what is
 * written here and write what is read here. init() rebuilds a fresh temporary folder with three
 * source files before each test and resets the scripted prompter, queued overwrite answers,
 * progress record and cancel flag, so tests share no state. The add and extract helpers bind that
 * shared progress, prompts and cancel flag, which tests change mid-run through onFilePercent. Peer
 * checks are skipped or left out when the program is not installed.
 */
#include "core/zip/ExtractPath.h"
#include "core/zip/ZipAdder.h"
#include "core/zip/ZipArchive.h"
#include "core/zip/ZipExtractor.h"
#include "core/zip/ZipFormat.h"
#include "core/zip/ZipPrompts.h"
#include "core/zip/ZipStaging.h"
#include "support/ScriptedPrompter.h"
#include "zip/ZipTestKit.h"

#include <QMap>
#include <QQueue>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

using namespace Orvo;
using namespace Orvo::Test;
using Button = Zip::ZipPrompts::OverwriteButton;

/// The archive core against libzip and the real unzip and 7z: what we write they read,
/// what they write we read, and nothing an archive says can write outside the destination.
class TestZipArchive final : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs init before every test function and each _data row.
    void init();
    void columnTexts_data();
    void columnTexts();
    void newArchiveName_data();
    void newArchiveName();
    void addStoresNamesAsAsked_data();
    void addStoresNamesAsAsked();
    void zipActions_data();
    void zipActions();
    void utf8NamesCarryTheLanguageFlag();
    void peersReadWhatWeWrite_data();
    void peersReadWhatWeWrite();
    void weReadWhatPeersWrite_data();
    void weReadWhatPeersWrite();
    void wrongPasswordIsAskedAgain();
    void hostileNamesAreRefused_data();
    void hostileNamesAreRefused();
    void linkOutThenWriteThroughIsRefused();
    void badCrcIsReportedAndNotKept();
    void damagedDeflatedEntryIsReportedAndNotKept_data();
    void damagedDeflatedEntryIsReportedAndNotKept();
    void overwriteAnswers_data();
    void overwriteAnswers();
    void cancelLeavesArchiveAsItWas();
    void extractMaskAndFlatFolders();
    void commentsAndDeletion();
    void splitSetRoundTrip();
    void splitSetFromZipIsRead();
    void missingVolumeIsAskedFor();
    void damagedArchiveOffersTheChoice();
    void emptyFoldersAreKeptAsZipKeepsThem();
    void filesThatDoNotShrinkAreStored_data();
    void filesThatDoNotShrinkAreStored();
    void aSetIsReplacedOnlyWhenWhole();
    void leftoversOfAKilledRunAreRemoved_data();
    void leftoversOfAKilledRunAreRemoved();

private:
    // The source tree every default add request uses as its root.
    QString src(const QString &name) const { return m_dir->filePath(QStringLiteral("src/") + name); }
    QString path(const QString &name) const { return m_dir->filePath(name); }
    Zip::ZipOutcome add(const Zip::AddRequest &request);
    Zip::ZipOutcome extract(const Zip::ExtractRequest &request);
    Zip::AddRequest request(const QString &archive, const QStringList &files) const;
    void craft(const QString &archive, const QList<std::pair<QByteArray, QByteArray>> &entries,
               const QList<QByteArray> &links = {});

    // A new temporary folder per test; replacing it in init() destroys the previous one, which
    // QTemporaryDir removes by default.
    std::unique_ptr<QTemporaryDir> m_dir;
    ScriptedPrompter m_prompter;
    // Answers for the overwrite dialog, taken in order; once empty, the dialog answers Cancel.
    QQueue<Button> m_buttons;
    // The text of each overwrite dialog shown, so tests can check its wording and how many dialogs
    // appeared.
    QStringList m_dialogTexts;
    std::unique_ptr<Zip::ZipPrompts> m_prompts;
    RecordingProgress m_progress;
    // Read by every add, extract and archive call here; tests set it from progress callbacks or
    // beforehand and must reset it afterwards.
    std::atomic_bool m_cancel = false;
};

void TestZipArchive::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_prompter.clear();
    m_buttons.clear();
    m_dialogTexts.clear();
    // A fresh record also drops any onFilePercent callback a previous test left behind.
    m_progress = RecordingProgress();
    m_cancel = false;
    // The overwrite callback records each text and pops the next queued button; an empty queue
    // answers Cancel, so an unplanned dialog stops the extraction instead of blocking.
    m_prompts = std::make_unique<Zip::ZipPrompts>(m_prompter, [this](const QString &text) {
        m_dialogTexts << text;
        return m_buttons.isEmpty() ? Button::Cancel : m_buttons.dequeue();
    });
    // Fixture: a.txt is 1000 equal bytes that deflate shrinks, sub/b.txt is six bytes, too short
    // to shrink, and sub/deep/c.dat is 5000 noise bytes.
    writeFile(src(QStringLiteral("a.txt")), QByteArray(1000, 'a'));
    writeFile(src(QStringLiteral("sub/b.txt")), "bravo\n");
    writeFile(src(QStringLiteral("sub/deep/c.dat")), noise(5000, 7));
}

Zip::ZipOutcome TestZipArchive::add(const Zip::AddRequest &request)
{
    // A fresh adder per call, sharing the test's progress record and cancel flag.
    return Zip::ZipAdder(m_progress, m_cancel).add(request);
}

Zip::ZipOutcome TestZipArchive::extract(const Zip::ExtractRequest &request)
{
    // A fresh extractor per call; overwrite and password questions go through m_prompts.
    return Zip::ZipExtractor(m_progress, *m_prompts, m_cancel).extract(request);
}

Zip::AddRequest TestZipArchive::request(const QString &archive, const QStringList &files) const
{
    // Defaults recurse and store paths relative to src; tests change single fields afterwards.
    Zip::AddRequest request;
    request.archive = archive;
    request.files = files;
    request.rootDir = m_dir->filePath(QStringLiteral("src"));
    request.recurse = true;
    request.storePaths = true;
    request.relativePaths = true;
    return request;
}

void TestZipArchive::craft(const QString &archive, const QList<std::pair<QByteArray, QByteArray>> &entries,
                           const QList<QByteArray> &links)
{
    // Names go in raw: libzip writes whatever it is given, as a hostile archive would.
    int code = 0;
    // ZIP_TRUNCATE replaces any earlier archive at that path, so a test can craft the same name
    // again.
    zip_t *za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    QVERIFY(za);
    for (const auto &[name, data] : entries) {
        // With no free flag libzip borrows the bytes and reads them only when zip_close writes, so
        // the arrays in entries must live until then, which they do.
        zip_source_t *source = zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t index = zip_file_add(za, name.constData(), source, ZIP_FL_ENC_RAW);
        QVERIFY(index >= 0);
        // Stored entries keep their bytes verbatim in the file, which later tests search for and
        // damage.
        zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_STORE, 0);
        // Names listed in links get Unix symlink mode in the high 16 bits of the external
        // attributes, so the entry's data becomes the link target.
        if (links.contains(name))
            zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             (S_IFLNK | 0777u) << 16);
    }
    // Nothing reaches disk until zip_close, so 0 here means the archive is complete.
    QCOMPARE(zip_close(za), 0);
}

void TestZipArchive::columnTexts_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("zipped");
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("rate");
    // 1000 bytes zipped to 430 saves 570, which is 57%, right-justified to four characters with
    // one leading blank.
    QTest::newRow("57 percent, one blank") << 1000LL << 430LL << false << QString() << "f.txt"
                                           << " 57%";
    // An empty file rates 0% instead of dividing by zero.
    QTest::newRow("empty file, two blanks") << 0LL << 0LL << false << QString() << "f.txt"
                                            << "  0%";
    // 425 of 1000 saves 57.5%, which rounds up to 58.
    QTest::newRow("rounded up") << 1000LL << 425LL << false << QString() << "f.txt"
                                << " 58%";
    // 112 bytes for 100 means the entry grew by 12, shown as a negative rate.
    QTest::newRow("grew when stored") << 100LL << 112LL << false << QString() << "f.txt"
                                      << "-12%";
    // The name column marks encryption with + and a comment with $, + first when both apply.
    QTest::newRow("encrypted with comment") << 10LL << 10LL << true << "note"
                                            << "f.txt+$"
                                            << "  0%";
    QTest::newRow("comment only") << 10LL << 10LL << false << "note"
                                  << "f.txt$"
                                  << "  0%";
}

void TestZipArchive::columnTexts()
{
    QFETCH(qint64, size);
    QFETCH(qint64, zipped);
    QFETCH(bool, encrypted);
    QFETCH(QString, comment);
    QFETCH(QString, name);
    QFETCH(QString, rate);
    // Only the fields the columns read are set; the expected texts show dates as MM/DD/YY and
    // times in 12-hour form with am or pm.
    Zip::ZipEntry entry;
    entry.fileName = QStringLiteral("f.txt");
    entry.size = size;
    entry.compressedSize = zipped;
    entry.encrypted = encrypted;
    entry.comment = comment;
    entry.modified = QDateTime(QDate(2026, 3, 7), QTime(15, 5));
    using Zip::ZipFormat::Column;
    QCOMPARE(Zip::ZipFormat::columnText(entry, Column::FileName), name);
    QCOMPARE(Zip::ZipFormat::columnText(entry, Column::Rate), rate);
    QCOMPARE(Zip::ZipFormat::columnText(entry, Column::Date), QStringLiteral("03/07/26"));
    QCOMPARE(Zip::ZipFormat::columnText(entry, Column::Time), QStringLiteral("03:05pm"));
    // The size column is the byte count right-justified to eight characters.
    QCOMPARE(Zip::ZipFormat::columnText(entry, Column::Size), QString::number(size).rightJustified(8));
}

void TestZipArchive::newArchiveName_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("used");
    // Any other extension is replaced with .zip.
    QTest::newRow("other extension") << "/d/backup.arc"
                                     << "/d/backup.zip";
    // An existing .zip extension is kept in whatever case it was typed.
    QTest::newRow("upper-case kept") << "/d/data.ZIP"
                                     << "/d/data.ZIP";
    QTest::newRow("no extension") << "/d/data"
                                  << "/d/data.zip";
    // A dot in a folder name is not taken as the file's extension.
    QTest::newRow("dotted folder") << "/d.x/notes"
                                   << "/d.x/notes.zip";
}

void TestZipArchive::newArchiveName()
{
    QFETCH(QString, chosen);
    QFETCH(QString, used);
    QCOMPARE(Zip::ZipFormat::newArchiveName(chosen), used);
}

void TestZipArchive::addStoresNamesAsAsked_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("recurse");
    QTest::addColumn<bool>("storePaths");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<bool>("dos83");
    QTest::addColumn<QStringList>("names");
    // *.txt while recursing finds both text files but yields no folder entries.
    QTest::newRow("wildcard, recursing, relative")
        << QStringList{"*.txt"} << true << true << true << false << QStringList{"a.txt", "sub/b.txt"};
    // Without recursion only the top folder is searched.
    QTest::newRow("wildcard, top only")
        << QStringList{"*.*"} << false << true << true << false << QStringList{"a.txt"};
    // A named folder with paths not stored gives bare file names.
    QTest::newRow("folder, names only")
        << QStringList{"sub"} << true << false << false << false << QStringList{"b.txt", "c.dat"};
    // 8.3 mode stores the whole path upper-cased.
    QTest::newRow("8.3 names") << QStringList{"*.dat"} << true << true << true << true
                               << QStringList{"SUB/DEEP/C.DAT"};
    // *.* while recursing with paths also stores folder entries, each ending in a slash.
    QTest::newRow("everything, with folders")
        << QStringList{"*.*"} << true << true << true << false
        << QStringList{"a.txt", "sub/", "sub/b.txt", "sub/deep/", "sub/deep/c.dat"};
    // A named folder stores an entry for itself as well as those below it.
    QTest::newRow("a folder, with itself") << QStringList{"sub"} << true << true << true << false
                                           << QStringList{"sub/", "sub/b.txt", "sub/deep/", "sub/deep/c.dat"};
}

void TestZipArchive::addStoresNamesAsAsked()
{
    QFETCH(QStringList, files);
    QFETCH(bool, recurse);
    QFETCH(bool, storePaths);
    QFETCH(bool, relative);
    QFETCH(bool, dos83);
    QFETCH(QStringList, names);
    Zip::AddRequest request = this->request(path("t.zip"), files);
    request.recurse = recurse;
    request.storePaths = storePaths;
    request.relativePaths = relative;
    request.store83Names = dos83;
    const Zip::ZipOutcome outcome = add(request);
    QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
    // Folder entries are stored, but only files are counted.
    const qsizetype fileCount =
        std::count_if(names.cbegin(), names.cend(), [](const QString &name) { return !name.endsWith(u'/'); });
    QCOMPARE(outcome.count, fileCount);
    Zip::ZipArchive archive;
    QString error;
    QVERIFY(archive.open(path("t.zip"), *m_prompts, m_progress, m_cancel, error));
    QStringList stored;
    // Sorting by name gives a fixed order to compare with the expected list.
    for (const Zip::ZipEntry &entry : archive.sorted(Zip::SortMode::ByName))
        stored << entry.fullName;
    QCOMPARE(stored, names);
    // The log's announced total counts files only, like outcome.count.
    QVERIFY(m_progress.logged("Number of files to be zipped: " + QString::number(fileCount)));
}

void TestZipArchive::zipActions_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QStringList>("zipped"); // of a.txt (touched later) and new.txt (not yet in)
    // Update zips a.txt because it is newer and new.txt because the archive lacks it.
    QTest::newRow("update: newer and new") << int(Zip::ZipAction::Update) << QStringList{"a.txt", "new.txt"};
    // Replace zips every requested file, changed or not.
    QTest::newRow("replace: all") << int(Zip::ZipAction::Replace)
                                  << QStringList{"a.txt", "new.txt", "sub/b.txt"};
    // Freshen zips only files already in the archive that are newer, so new.txt stays out.
    QTest::newRow("freshen: newer only") << int(Zip::ZipAction::Freshen) << QStringList{"a.txt"};
}

void TestZipArchive::zipActions()
{
    QFETCH(int, action);
    QFETCH(QStringList, zipped);
    // The first archive holds a.txt and sub/b.txt.
    QVERIFY(add(request(path("t.zip"), {"a.txt", "sub/b.txt"})).error.isEmpty());
    // a.txt changes later than it was zipped; new.txt appears.
    QFile a(src("a.txt"));
    QVERIFY(a.open(QIODevice::ReadWrite));
    // A minute ahead, well past the archive's two-second time precision, so a.txt is clearly newer
    // than its stored copy.
    QVERIFY(a.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    a.close();
    writeFile(src("new.txt"), "new");
    // Clearing keeps only the second run's log lines for the comparison below.
    m_progress.lines.clear();
    Zip::AddRequest request = this->request(path("t.zip"), {"a.txt", "sub/b.txt", "new.txt"});
    request.action = Zip::ZipAction(action);
    const Zip::ZipOutcome outcome = add(request);
    QCOMPARE(outcome.count, zipped.size());
    QStringList logged;
    for (const QString &line : std::as_const(m_progress.lines)) {
        if (line.startsWith("Zipping "))
            logged << line.mid(8).mid(src("").size());
    }
    logged.sort();
    QCOMPARE(logged, zipped);
}

void TestZipArchive::utf8NamesCarryTheLanguageFlag()
{
    // Accented Latin and CJK letters, so the name needs more than ASCII.
    const QString name = QString::fromUtf8("r\u00e9sum\u00e9 \u65e5\u672c.txt");
    writeFile(src(name), "ok");
    QVERIFY(add(request(path("u.zip"), {name})).error.isEmpty());
    // General purpose bit 11 of the central record says the name is UTF-8.
    const QByteArray raw = readFile(path("u.zip"));
    // The first central directory record starts with the PK\1\2 signature; a zero or negative
    // index would mean none was found.
    const qsizetype central = raw.indexOf(QByteArray("PK\x01\x02", 4));
    QVERIFY(central > 0);
    // The general purpose flags are two little-endian bytes at offset 8 of the central record.
    const int flags = quint8(raw[central + 8]) | quint8(raw[central + 9]) << 8;
    QVERIFY(flags & 0x0800);
    // The name follows the 46-byte fixed central header and must be the raw UTF-8 bytes.
    QVERIFY(raw.mid(central + 46, name.toUtf8().size()) == name.toUtf8());
    if (!haveTool("7z"))
        QSKIP("7z is missing");
    const Run listed = runTool("7z", {"l", path("u.zip")});
    // The 7z listing shows the decoded name, so a peer honours the flag.
    QVERIFY2(listed.output.contains(name), qPrintable(listed.output));
}

void TestZipArchive::peersReadWhatWeWrite_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("aes");
    QTest::addColumn<bool>("unzipReads");
    QTest::newRow("plain") << QString() << false << true;
    QTest::newRow("traditional encryption") << "s3cret" << false << true;
    // The unzip checks are left out for the AES row.
    QTest::newRow("AES-256") << "s3cret" << true << false;
}

void TestZipArchive::peersReadWhatWeWrite()
{
    QFETCH(QString, password);
    QFETCH(bool, aes);
    QFETCH(bool, unzipReads);
    if (!haveTool("unzip") || !haveTool("7z"))
        QSKIP("unzip or 7z is missing");
    Zip::AddRequest request = this->request(path("w.zip"), {"*.*"});
    request.password = password;
    request.encryption = aes ? Zip::Encryption::Aes256 : Zip::Encryption::Traditional;
    QVERIFY(add(request).error.isEmpty());
    Zip::ZipArchive archive;
    QString error;
    QVERIFY(archive.open(path("w.zip"), *m_prompts, m_progress, m_cancel, error));
    // Writing the comment rewrites the archive, so it is opened again before the entry comment is
    // set from fresh indexes.
    QVERIFY(
        Zip::ZipArchive::setComment(archive.files(), "Archive note", m_progress, m_cancel).error.isEmpty());
    QVERIFY(archive.open(path("w.zip"), *m_prompts, m_progress, m_cancel, error));
    QVERIFY(Zip::ZipArchive::setEntryComment(archive.files(),
                                             archive.sorted(Zip::SortMode::ByName).first().index,
                                             "Entry note", m_progress, m_cancel)
                .error.isEmpty());

    const QString pass = password.isEmpty() ? QStringLiteral("-p-") : "-p" + password;
    const Run tested = runTool("7z", {"t", pass, path("w.zip")});
    // 7z test mode must both exit 0 and print its success line.
    QVERIFY2(tested.code == 0 && tested.output.contains("Everything is Ok"), qPrintable(tested.output));
    const Run details = runTool("7z", {"l", "-slt", path("w.zip")});
    // The -slt listing prints per-entry fields, including the entry comment.
    QVERIFY2(details.output.contains("Comment = Entry note"), qPrintable(details.output));
    QVERIFY2(details.output.contains("Archive note"), qPrintable(details.output));
    if (unzipReads) {
        // -o overwrites without asking and -P gives the password, empty in the plain row.
        const Run out = runTool("unzip", {"-o", "-P", password, path("w.zip"), "-d", path("out")});
        QVERIFY2(out.code == 0, qPrintable(out.output));
        QCOMPARE(readFile(path("out/sub/deep/c.dat")), readFile(src("sub/deep/c.dat")));
        // unzip -z prints only the archive comment.
        QVERIFY2(runTool("unzip", {"-z", path("w.zip")}).output.contains("Archive note"), "archive comment");
    }
}

void TestZipArchive::weReadWhatPeersWrite_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    // Each row packs a.txt and the sub folder, which hold three files in all.
    QTest::newRow("zip -e") << "zip" << QStringList{"-r", "-P", "pw", "peer.zip", "a.txt", "sub"};
    QTest::newRow("7z ZipCrypto") << "7z" << QStringList{"a", "-tzip", "-ppw", "peer.zip", "a.txt", "sub"};
    QTest::newRow("7z AES-256") << "7z" << QStringList{"a",        "-tzip", "-ppw", "-mem=AES256",
                                                       "peer.zip", "a.txt", "sub"};
}

void TestZipArchive::weReadWhatPeersWrite()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    if (!haveTool(program))
        QSKIP("the peer is missing");
    // Running inside src makes the peer store relative names; peer.zip lands in src.
    const Run made = runTool(program, arguments, m_dir->filePath("src"));
    QVERIFY2(made.code == 0, qPrintable(made.output));
    Zip::ExtractRequest request;
    request.archive = src("peer.zip");
    request.destDir = path("out");
    request.password = "pw";
    const Zip::ZipOutcome outcome = extract(request);
    QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
    // The three files are a.txt, sub/b.txt and sub/deep/c.dat; a failure prints the log and every
    // prompt shown.
    QVERIFY2(outcome.count == 3, qPrintable(m_progress.lines.join(u'\n') + m_prompter.shown.join(u'\n')));
    QCOMPARE(readFile(path("out/a.txt")), readFile(src("a.txt")));
    QCOMPARE(readFile(path("out/sub/deep/c.dat")), readFile(src("sub/deep/c.dat")));
    // The right password was given, so no box may appear.
    QVERIFY(m_prompter.shown.isEmpty());
    // Files come out with the archive's time (two-second DOS precision), the usual permissions
    // rather than a temporary file's owner-only ones, and no temporary file is left beside them.
    const QFileInfo extracted(path("out/a.txt"));
    QVERIFY(qAbs(extracted.lastModified().secsTo(QFileInfo(src("a.txt")).lastModified())) <= 2);
    QVERIFY(extracted.permissions().testFlag(QFileDevice::ReadGroup));
    // Hidden and system files are listed too, so a dot-named staging file left behind would show
    // up.
    const QStringList hidden =
        QDir(path("out")).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QCOMPARE(hidden, QStringList{"a.txt"});
}

void TestZipArchive::wrongPasswordIsAskedAgain()
{
    Zip::AddRequest request = this->request(path("p.zip"), {"a.txt", "sub/b.txt"});
    request.password = "right";
    QVERIFY(add(request).error.isEmpty());
    // The first box gets the right password; the second file opens with it, unasked.
    m_prompter.inputs << QString("right");
    Zip::ExtractRequest extraction;
    extraction.archive = path("p.zip");
    extraction.destDir = path("out");
    extraction.password = "wrong";
    Zip::ZipOutcome outcome = extract(extraction);
    // Both files come out even though the request's password was wrong.
    QCOMPARE(outcome.count, 2);
    // One box only: the password entered for a.txt is kept for sub/b.txt.
    QCOMPARE(m_prompter.log.size(), 1);
    QCOMPARE(m_prompter.log.first().caption, QStringLiteral("Wrong Password for a.txt"));
    QCOMPARE(m_prompter.log.first().text, QStringLiteral("Enter new password, or Cancel to skip this file"));
    // The outcome returns the password that worked, so a caller can reuse it.
    QCOMPARE(outcome.password, QStringLiteral("right"));

    // Cancel skips the file with its box and log lines.
    m_prompter.clear();
    // An empty answer is Cancel on the password box.
    m_prompter.inputs << std::nullopt;
    extraction.destDir = path("out2");
    // Only a.txt is asked for, so a count of 0 shows it was skipped.
    extraction.doAll = false;
    extraction.files = {"a.txt"};
    outcome = extract(extraction);
    QCOMPARE(outcome.count, 0);
    // The message box comes after the password box, so it is the last one shown.
    QCOMPARE(m_prompter.shown.last(), QStringLiteral("Invalid Password for file a.txt"));
    QCOMPARE(m_prompter.log.last().caption, QStringLiteral("Password Error"));
    QVERIFY(m_progress.logged("...Invalid password for file a.txt"));
    QVERIFY(m_progress.logged("...Skipping file a.txt. Reason: Bad Password"));
    QVERIFY(!QFile::exists(path("out2/a.txt")));
}

void TestZipArchive::hostileNamesAreRefused_data()
{
    QTest::addColumn<QByteArray>("name");
    // One .. at the start would land one folder above the destination.
    QTest::newRow("climbs out") << QByteArray("../escaped.txt");
    // A folder name followed by two .. climbs past the destination.
    QTest::newRow("climbs out deeper") << QByteArray("ok/../../escaped.txt");
    // Backslashes must count as separators, or this name would pass as plain.
    QTest::newRow("backslashes climb") << QByteArray("..\\escaped.txt");
    QTest::newRow("absolute") << QByteArray("/ABSOLUTE/escaped.txt");
    // Drive-letter forms are refused on Unix too.
    QTest::newRow("drive letter") << QByteArray("C:/escaped.txt");
    QTest::newRow("drive-relative") << QByteArray("C:escaped.txt");
}

void TestZipArchive::hostileNamesAreRefused()
{
    QFETCH(QByteArray, name);
    // The absolute case points into the test's own folder, so a fault stays inside it.
    const QByteArray entry =
        name.startsWith("/ABSOLUTE") ? QFile::encodeName(m_dir->path()) + name.mid(9) : name;
    craft(path("evil.zip"), {{entry, "gotcha"}, {"fine.txt", "fine"}});
    Zip::ExtractRequest request;
    request.archive = path("evil.zip");
    // Two levels down, so a climb of one or two folders lands in a/b or a, both checked.
    request.destDir = path("a/b/out");
    const Zip::ZipOutcome outcome = extract(request);
    // The refused entry does not stop the rest: fine.txt still counts.
    QCOMPARE(outcome.count, 1);
    QVERIFY(QFile::exists(path("a/b/out/fine.txt")));
    QVERIFY(!QFile::exists(path("a/b/escaped.txt")));
    QVERIFY(!QFile::exists(path("a/escaped.txt")));
    QVERIFY(!QFile::exists(path("escaped.txt")));
    // The log names the entry exactly as the archive spelled it.
    QVERIFY(m_progress.logged("...Refused entry " + QString::fromUtf8(entry)));
}

void TestZipArchive::linkOutThenWriteThroughIsRefused()
{
    // A link pointing out, then an entry written "through" it, then a link that stays inside.
    QDir().mkpath(path("outside"));
    // From d/out, "up" resolves to the test folder's "outside"; "in" names a file beside it inside
    // the destination.
    craft(path("links.zip"),
          {{"up", "../../outside"}, {"up/planted.txt", "gotcha"}, {"in", "fine.txt"}, {"fine.txt", "fine"}},
          {"up", "in"});
    Zip::ExtractRequest request;
    request.archive = path("links.zip");
    request.destDir = path("d/out");
    const Zip::ZipOutcome outcome = extract(request);
    QVERIFY(!QFile::exists(path("outside/planted.txt")));
    // The outward link is not created at all.
    QVERIFY(!QFileInfo(path("d/out/up")).isSymLink());
    QVERIFY(m_progress.logged("...Refused entry up: link points outside"));
    // The inward link is made, and resolves within the destination.
    QCOMPARE(QFileInfo(path("d/out/in")).symLinkTarget(), path("d/out/fine.txt"));
    QCOMPARE(outcome.count, 3); // up/planted.txt lands in a real folder inside, the rest as they are
    QCOMPARE(readFile(path("d/out/up/planted.txt")), QByteArray("gotcha"));

    // A link planted beforehand at a folder's place is not followed either.
    QDir(path("d2/out")).mkpath(".");
    QVERIFY(QFile::link(path("outside"), path("d2/out/up")));
    request.destDir = path("d2/out");
    // Only the outside folder is checked here; the count is not.
    extract(request);
    QVERIFY(!QFile::exists(path("outside/planted.txt")));
    // Nor are folders made through it.
    craft(path("folders.zip"), {{"up/made/", ""}, {"up/made/x.txt", "x"}});
    request.archive = path("folders.zip");
    extract(request);
    QVERIFY(!QFile::exists(path("outside/made")));
}

// The entry is stored, so its text lies verbatim in the file.
void TestZipArchive::badCrcIsReportedAndNotKept()
{
    craft(path("crc.zip"), {{"data.txt", "0123456789abcdef"}});
    QByteArray raw = readFile(path("crc.zip"));
    const qsizetype at = raw.indexOf("0123456789abcdef");
    // Changing one data byte leaves the stored CRC as computed for the original text.
    raw[at + 3] = 'X';
    writeFile(path("crc.zip"), raw);
    Zip::ExtractRequest request;
    request.archive = path("crc.zip");
    request.destDir = path("out");
    QCOMPARE(extract(request).count, 0);
    QCOMPARE(m_prompter.shown, QStringList{"Bad CRC for file data.txt"});
    QCOMPARE(m_prompter.log.first().caption, QStringLiteral("CRC Error"));
    QVERIFY(m_progress.logged("...Bad CRC for file data.txt"));
    // The log prints CRCs as signed 32-bit numbers, hence the qint32 cast of zlib's value.
    const quint32 stored = quint32(crc32(0, reinterpret_cast<const Bytef *>("0123456789abcdef"), 16));
    QVERIFY(m_progress.lines.contains("......Stored CRC is     " + QString::number(qint32(stored))));
    // The calculated value depends on the change and is only checked to be logged.
    QVERIFY(m_progress.logged("......Calculated CRC is "));
    // A file that fails its check is not kept.
    QVERIFY(!QFile::exists(path("out/data.txt")));
}

void TestZipArchive::damagedDeflatedEntryIsReportedAndNotKept_data()
{
    QTest::addColumn<int>("size");       // of the entry's text
    QTest::addColumn<bool>("breakData"); // true: bytes of the deflate stream; false: the stored CRC
    // 64 KB is read whole, 20 MB a buffer at a time: both must catch the same faults.
    QTest::newRow("small, stored CRC wrong") << (64 << 10) << false;
    QTest::newRow("small, deflate stream broken") << (64 << 10) << true;
    // 20 << 20 is 20971520 bytes.
    QTest::newRow("large, stored CRC wrong") << (20 << 20) << false;
    QTest::newRow("large, deflate stream broken") << (20 << 20) << true;
}

void TestZipArchive::damagedDeflatedEntryIsReportedAndNotKept()
{
    QFETCH(int, size);
    QFETCH(bool, breakData);
    QByteArray text;
    // Lines with varying numbers, repeated until the text reaches size.
    for (int line = 0; text.size() < size; ++line)
        text += "line " + QByteArray::number(line * 7919 % 100003) + " of the damaged entry\n";
    // The last line may overshoot, so the text is cut to exactly size bytes.
    text.truncate(size);
    // zlib's CRC of the text matches what libzip stores, so its bytes can be found in the file.
    const quint32 crc =
        quint32(crc32(0, reinterpret_cast<const Bytef *>(text.constData()), uInt(text.size())));
    {
        zip_t *za =
            zip_open(QFile::encodeName(path("d.zip")).constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
        QVERIFY(za);
        zip_source_t *source = zip_source_buffer(za, text.constData(), zip_uint64_t(text.size()), 0);
        const zip_int64_t index = zip_file_add(za, "data.txt", source, 0);
        QVERIFY(index >= 0);
        // Deflated at level 9, unlike craft's stored entries.
        zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
        QCOMPARE(zip_close(za), 0);
    }
    QByteArray raw = readFile(path("d.zip"));
    const qsizetype dataStart = raw.indexOf("data.txt") + 8; // the local header's name, then the data
    const QByteArray storedCrc(reinterpret_cast<const char *>(&crc), 4); // little-endian, as stored
    if (breakData) {
        // Flips 40 bytes starting 100 bytes past the name.
        for (qsizetype at = dataStart + 100; at < dataStart + 140; ++at)
            raw[at] = char(raw[at] ^ 0x5a);
    } else {
        QCOMPARE(raw.count(storedCrc), 2); // the local header and the central directory
        // Both copies are changed, so local header and central directory agree and only the check
        // against the data can tell.
        raw.replace(storedCrc, QByteArray("\x01\x02\x03\x04", 4));
    }
    writeFile(path("d.zip"), raw);

    Zip::ExtractRequest request;
    request.archive = path("d.zip");
    request.destDir = path("out");
    const Zip::ZipOutcome outcome = extract(request);
    QCOMPARE(outcome.count, 0);
    // The damage is reported per file, not as an error for the whole run.
    QVERIFY(outcome.error.isEmpty());
    QCOMPARE(m_prompter.shown, QStringList{"Bad CRC for file data.txt"});
    QVERIFY(m_progress.logged("...Bad CRC for file data.txt"));
    // Only the CRC was changed here, so the data still sums to zlib's value.
    if (!breakData) // the data itself is whole: what it sums to is the true CRC
        QVERIFY(m_progress.lines.contains("......Calculated CRC is " + QString::number(qint32(crc))));
    // Neither the file nor a hidden staging file is left.
    QCOMPARE(QDir(path("out")).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestZipArchive::overwriteAnswers_data()
{
    QTest::addColumn<QList<int>>("buttons");      // overwrite dialog answers, in order
    QTest::addColumn<QStringList>("chosenNames"); // answers of the rename chooser
    QTest::addColumn<QByteArray>("existing");     // the existing file afterwards
    QTest::addColumn<QString>("renamed");         // where the entry went, if renamed
    QTest::addColumn<bool>("cancelled");
    // Yes overwrites the existing file with the entry's 1000 bytes.
    QTest::newRow("yes") << QList<int>{int(Button::Yes)} << QStringList() << QByteArray(1000, 'a')
                         << QString() << false;
    QTest::newRow("skip") << QList<int>{int(Button::Skip)} << QStringList() << QByteArray("old") << QString()
                          << false;
    // Cancel keeps the old file and marks the outcome cancelled.
    QTest::newRow("cancel") << QList<int>{int(Button::Cancel)} << QStringList() << QByteArray("old")
                            << QString() << true;
    // Rename writes the entry under the name chosen in the file chooser.
    QTest::newRow("rename") << QList<int>{int(Button::Rename)} << QStringList{"renamed.txt"}
                            << QByteArray("old") << "renamed.txt" << false;
    // Renaming onto an existing file shows a box, then the dialog again, answered Skip.
    QTest::newRow("rename onto an existing file, then skip")
        << QList<int>{int(Button::Rename), int(Button::Skip)} << QStringList{"a.txt"} << QByteArray("old")
        << QString() << false;
}

void TestZipArchive::overwriteAnswers()
{
    QFETCH(QList<int>, buttons);
    QFETCH(QStringList, chosenNames);
    QFETCH(QByteArray, existing);
    QFETCH(QString, renamed);
    QFETCH(bool, cancelled);
    // o.zip holds only a.txt.
    QVERIFY(add(request(path("o.zip"), {"a.txt"})).error.isEmpty());
    // The conflicting file that every row starts with.
    writeFile(path("out/a.txt"), "old");
    for (const int button : buttons)
        m_buttons << Button(button);
    for (const QString &name : chosenNames)
        m_prompter.files << path("out/" + name);
    Zip::ExtractRequest request;
    request.archive = path("o.zip");
    request.destDir = path("out");
    const Zip::ZipOutcome outcome = extract(request);
    // The dialog text uses CRLF line breaks and the quoted full path.
    QCOMPARE(m_dialogTexts.first(),
             "The file\r\n\"" + path("out/a.txt") + "\"\r\nalready exists.\r\nDo you want to overwrite it?");
    // One dialog per queued button, so the last row shows two.
    QCOMPARE(m_dialogTexts.size(), buttons.size());
    QCOMPARE(outcome.cancelled, cancelled);
    QCOMPARE(readFile(path("out/a.txt")), existing);
    if (!renamed.isEmpty())
        QCOMPARE(readFile(path("out/" + renamed)), QByteArray(1000, 'a'));
    if (QTest::currentDataTag() == QByteArray("rename onto an existing file, then skip"))
        QCOMPARE(m_prompter.shown.last(), QStringLiteral("File already exists!"));
    if (QTest::currentDataTag() == QByteArray("skip"))
        QVERIFY(m_progress.logged("...Skipping file a.txt. Reason: Avoid Overwrite"));
}

void TestZipArchive::cancelLeavesArchiveAsItWas()
{
    // 3 << 20 is 3 MiB of noise per file.
    writeFile(src("big1.bin"), noise(3 << 20, 1));
    writeFile(src("big2.bin"), noise(3 << 20, 2));
    // An existing archive whose bytes must survive the cancelled add.
    QVERIFY(add(request(path("c.zip"), {"a.txt"})).error.isEmpty());
    const QByteArray before = readFile(path("c.zip"));
    // Cancel as soon as the first big file is being read.
    m_progress.onFilePercent = [this] {
        if (m_progress.files.contains("big1.bin"))
            m_cancel = true;
    };
    // Adding to c.zip, which already holds a.txt.
    const Zip::ZipOutcome outcome = add(request(path("c.zip"), {"big1.bin", "big2.bin"}));
    QVERIFY(outcome.cancelled);
    QCOMPARE(outcome.count, 0);
    // The run stops before the second file is started.
    QVERIFY(!m_progress.files.contains("big2.bin"));
    QCOMPARE(readFile(path("c.zip")), before);
    // No file named like c.zip.* is left beside the archive.
    QCOMPARE(QDir(m_dir->path()).entryList({"c.zip.*"}, QDir::Files | QDir::Hidden), QStringList());

    // An extraction stops as well, and leaves no half-written file behind.
    m_cancel = false;
    // Cleared so c2.zip is built in full.
    m_progress.onFilePercent = nullptr;
    QVERIFY(add(request(path("c2.zip"), {"big1.bin", "big2.bin"})).error.isEmpty());
    m_progress.files.clear();
    // Cancels at the first file-percent report of the extraction.
    m_progress.onFilePercent = [this] { m_cancel = true; };
    Zip::ExtractRequest extraction;
    extraction.archive = path("c2.zip");
    extraction.destDir = path("out");
    const Zip::ZipOutcome extracted = extract(extraction);
    QVERIFY(extracted.cancelled);
    // Hidden files included, so no staging file remains either.
    QCOMPARE(QDir(path("out")).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestZipArchive::extractMaskAndFlatFolders()
{
    QVERIFY(add(request(path("m.zip"), {"*.*"})).error.isEmpty());
    Zip::ExtractRequest request;
    request.archive = path("m.zip");
    request.destDir = path("out");
    request.doAll = false;
    // The mask matches a.txt and sub/b.txt whatever their case.
    request.files = {"*.TXT"};
    // Folders are not recreated, so both files land directly in out.
    request.recreateDirs = false;
    // c.dat fails the mask, leaving 2.
    QCOMPARE(extract(request).count, 2);
    QCOMPARE(QDir(path("out")).entryList(QDir::Files), (QStringList{"a.txt", "b.txt"}));
    QVERIFY(m_progress.logged("Files unzipping to: " + path("out")));
    QVERIFY(m_progress.logged("Unzipping " + path("out/a.txt") + ". Method -> Deflated"));
    QVERIFY(
        m_progress.logged("Unzipping " + path("out/b.txt") + ". Method -> Stored")); // too short to shrink
}

void TestZipArchive::commentsAndDeletion()
{
    QVERIFY(add(request(path("d.zip"), {"*.*"})).error.isEmpty());
    Zip::ZipArchive archive;
    QString error;
    QVERIFY(archive.open(path("d.zip"), *m_prompts, m_progress, m_cancel, error));
    // A tab, a newline and a non-ASCII letter must all survive the round trip.
    QVERIFY(Zip::ZipArchive::setComment(archive.files(), QString::fromUtf8("Z\u00fcrich\tline 1\nline 2"),
                                        m_progress, m_cancel)
                .error.isEmpty());
    // Reopened so the comment is read back from the file.
    QVERIFY(archive.open(path("d.zip"), *m_prompts, m_progress, m_cancel, error));
    QCOMPARE(archive.comment(), QString::fromUtf8("Z\u00fcrich\tline 1\nline 2"));
    const Zip::ZipOutcome removed =
        Zip::ZipArchive::remove(archive.files(), {"a.txt", "sub/b.txt"}, m_progress, m_cancel);
    QCOMPARE(removed.count, 2);
    QVERIFY(removed.written);
    QVERIFY(m_progress.lines.contains("Removing: sub/b.txt"));
    QVERIFY(archive.open(path("d.zip"), *m_prompts, m_progress, m_cancel, error));
    QStringList left;
    for (const Zip::ZipEntry &entry : archive.sorted(Zip::SortMode::ByName))
        left << entry.fullName;
    // Folder entries stay after their files are removed.
    QCOMPARE(left, (QStringList{"sub/", "sub/deep/", "sub/deep/c.dat"}));
    // The rewrite keeps the archive comment.
    QCOMPARE(archive.comment(), QString::fromUtf8("Z\u00fcrich\tline 1\nline 2"));
}

void TestZipArchive::splitSetRoundTrip()
{
    // 300 KiB of noise plus the fixture is about 313 KiB that does not shrink, so 100 KiB volumes
    // give s.z01 to s.z03 and the final s.zip.
    writeFile(src("big.bin"), noise(300 * 1024, 3));
    Zip::AddRequest request = this->request(path("s.zip"), {"*.*"});
    request.spanVolumeSize = 100 * 1024;
    request.password = "pw";
    QVERIFY(add(request).error.isEmpty());
    QVERIFY(QFile::exists(path("s.z01")) && QFile::exists(path("s.z02")) && QFile::exists(path("s.z03")));
    // A volume before the last is filled to exactly the volume size.
    QCOMPARE(QFileInfo(path("s.z01")).size(), 100 * 1024);
    // The first volume starts with the split-archive marker PK\7\8.
    QCOMPARE(readFile(path("s.z01")).left(4), QByteArray("PK\x07\x08", 4));
    if (haveTool("7z")) {
        const Run tested = runTool("7z", {"t", "-ppw", path("s.zip")});
        QVERIFY2(tested.code == 0 && tested.output.contains("Everything is Ok"), qPrintable(tested.output));
    }
    if (haveTool("zip")) {
        // Info-ZIP joins a correct set back into one archive that unzip then tests.
        const Run joined = runTool("zip", {"-s", "0", path("s.zip"), "--out", path("joined.zip")});
        QVERIFY2(joined.code == 0, qPrintable(joined.output));
        // -tq tests every entry quietly.
        QCOMPARE(runTool("unzip", {"-tq", "-P", "pw", path("joined.zip")}).code, 0);
    }
    Zip::ZipArchive archive;
    QString error;
    QVERIFY2(archive.open(path("s.zip"), *m_prompts, m_progress, m_cancel, error), qPrintable(error));
    QVERIFY(archive.isSplit());
    QCOMPARE(archive.entries().size(), 6); // four files and the folders "sub/" and "sub/deep/"
    int lastDisk = 0;
    for (const Zip::ZipEntry &entry : archive.entries())
        lastDisk = qMax(lastDisk, entry.disk);
    // Entries lie on at least three volumes.
    QVERIFY(lastDisk >= 2);
    Zip::ExtractRequest extraction;
    extraction.archive = archive.readPath();
    extraction.destDir = path("out");
    extraction.password = "pw";
    QCOMPARE(extract(extraction).count, 4);
    QCOMPARE(readFile(path("out/big.bin")), readFile(src("big.bin")));

    // Joining the set stops at a cancel, without a message of its own.
    Zip::ZipArchive cancelled;
    // Cancel is set before opening, so joining the set stops at once.
    m_cancel = true;
    QVERIFY(!cancelled.open(path("s.zip"), *m_prompts, m_progress, m_cancel, error));
    QVERIFY(error.isEmpty());
    QVERIFY(!cancelled.isOpen());
    m_cancel = false;

    // A comment written to the set keeps it a readable set.
    error = Zip::ZipArchive::setComment(archive.files(), "set note", m_progress, m_cancel).error;
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(QFile::exists(path("s.z01")));
    if (haveTool("7z"))
        QCOMPARE(runTool("7z", {"t", "-ppw", path("s.zip")}).code, 0);
}

void TestZipArchive::splitSetFromZipIsRead()
{
    if (!haveTool("zip"))
        QSKIP("zip is missing");
    writeFile(src("big.bin"), noise(200 * 1024, 4));
    // -s 64k writes 64 KiB volumes, so 200 KiB of noise needs several.
    const Run made =
        runTool("zip", {"-r", "-s", "64k", "peer.zip", "a.txt", "big.bin", "sub"}, m_dir->filePath("src"));
    QVERIFY2(made.code == 0, qPrintable(made.output));
    QVERIFY(QFile::exists(src("peer.z01")));
    Zip::ZipArchive archive;
    QString error;
    QVERIFY2(archive.open(src("peer.zip"), *m_prompts, m_progress, m_cancel, error), qPrintable(error));
    Zip::ExtractRequest extraction;
    extraction.archive = archive.readPath();
    extraction.destDir = path("out");
    // a.txt, big.bin, sub/b.txt and sub/deep/c.dat.
    QCOMPARE(extract(extraction).count, 4);
    QCOMPARE(readFile(path("out/big.bin")), readFile(src("big.bin")));
}

void TestZipArchive::missingVolumeIsAskedFor()
{
    writeFile(src("big.bin"), noise(200 * 1024, 5));
    Zip::AddRequest request = this->request(path("s.zip"), {"big.bin"});
    // 80 KiB volumes for 200 KiB of noise give s.z01, s.z02 and s.zip.
    request.spanVolumeSize = 80 * 1024;
    QVERIFY(add(request).error.isEmpty());
    QDir().mkpath(path("elsewhere"));
    // The second volume is moved away, so opening cannot find it.
    QVERIFY(QFile::rename(path("s.z02"), path("elsewhere/s.z02")));

    // Cancel stops the opening without an error of its own.
    Zip::ZipArchive archive;
    QString error;
    // Cancel answers the request for the missing disk.
    m_prompter.answers << Platform::Prompter::Button::Cancel;
    QVERIFY(!archive.open(path("s.zip"), *m_prompts, m_progress, m_cancel, error));
    QVERIFY(error.isEmpty());
    // The prompt numbers the disk from s.z02's number.
    QCOMPARE(m_prompter.shown, QStringList{"Please insert disk 2 of the multi-disk set."});

    // OK lets the user point at the volume.
    m_prompter.clear();
    // OK leads to the file chooser, which answers with the moved volume.
    m_prompter.answers << Platform::Prompter::Button::Ok;
    m_prompter.files << path("elsewhere/s.z02");
    QVERIFY2(archive.open(path("s.zip"), *m_prompts, m_progress, m_cancel, error), qPrintable(error));
    QCOMPARE(archive.entries().size(), 1);
}

void TestZipArchive::damagedArchiveOffersTheChoice()
{
    writeFile(src("big.bin"), noise(50 * 1024, 6));
    QVERIFY(add(request(path("cut.zip"), {"a.txt", "sub/b.txt", "big.bin"})).error.isEmpty());
    QByteArray raw = readFile(path("cut.zip"));
    // Dropping the last 20 KiB removes the end of the archive as well.
    writeFile(path("cut.zip"), raw.left(raw.size() - 20 * 1024)); // cut inside big.bin
    const QByteArray cut = readFile(path("cut.zip"));

    Zip::ZipArchive archive;
    QString error;
    // Cancel answers the question about the incomplete archive.
    m_prompter.answers << Platform::Prompter::Button::Cancel;
    QVERIFY(!archive.open(path("cut.zip"), *m_prompts, m_progress, m_cancel, error));
    QVERIFY(error.isEmpty());
    QCOMPARE(m_prompter.log.first().text, Zip::ZipPrompts::incompleteText());
    QCOMPARE(m_prompter.log.first().kind, Platform::Prompter::Kind::Error);

    // OK reads what lies before the cut: the two small files.
    m_prompter.answers << Platform::Prompter::Button::Ok;
    QVERIFY2(archive.open(path("cut.zip"), *m_prompts, m_progress, m_cancel, error), qPrintable(error));
    QCOMPARE(archive.entries().size(), 2);
    Zip::ExtractRequest extraction;
    extraction.archive = archive.readPath();
    extraction.destDir = path("out");
    QCOMPARE(extract(extraction).count, 2);
    QCOMPARE(readFile(path("out/sub/b.txt")), QByteArray("bravo\n"));
    // The damaged file is left as it was, and changes to what was read are refused.
    QVERIFY(!Zip::ZipArchive::setComment(archive.files(), "x", m_progress, m_cancel).error.isEmpty());
    QCOMPARE(readFile(path("cut.zip")), cut);
}

void TestZipArchive::emptyFoldersAreKeptAsZipKeepsThem()
{
    // A folder with no files in it.
    QDir().mkpath(src("tree/emptydir"));
    writeFile(src("tree/sub/f.txt"), "f");
    Zip::AddRequest request = this->request(path("tree.zip"), {"tree"});
    QVERIFY(add(request).error.isEmpty());
    Zip::ZipArchive archive;
    QString error;
    QVERIFY(archive.open(path("tree.zip"), *m_prompts, m_progress, m_cancel, error));
    QStringList ours;
    for (const Zip::ZipEntry &entry : archive.entries())
        ours << entry.fullName;
    ours.sort();
    // The empty folder is kept as a folder entry.
    QVERIFY(ours.contains("tree/emptydir/"));
    if (haveTool("zip")) {
        // zip -qr recurses quietly; its entry list must equal ours exactly.
        QCOMPARE(runTool("zip", {"-qr", path("peer.zip"), "tree"}, m_dir->filePath("src")).code, 0);
        Zip::ZipArchive peer;
        QVERIFY(peer.open(path("peer.zip"), *m_prompts, m_progress, m_cancel, error));
        QStringList theirs;
        for (const Zip::ZipEntry &entry : peer.entries())
            theirs << entry.fullName;
        theirs.sort();
        QCOMPARE(ours, theirs);
    }
    if (haveTool("unzip")) {
        QCOMPARE(runTool("unzip", {"-q", path("tree.zip"), "-d", path("byunzip")}).code, 0);
        // unzip makes the empty folder from our entry.
        QVERIFY(QFileInfo(path("byunzip/tree/emptydir")).isDir());
    }
    // Our own extraction makes the empty folder again, and only where folders are recreated.
    Zip::ExtractRequest extraction;
    extraction.archive = path("tree.zip");
    extraction.destDir = path("out");
    // Only f.txt counts; folder entries do not.
    QCOMPARE(extract(extraction).count, 1);
    QVERIFY(QFileInfo(path("out/tree/emptydir")).isDir());
    QCOMPARE(readFile(path("out/tree/sub/f.txt")), QByteArray("f"));
    extraction.destDir = path("flat");
    extraction.recreateDirs = false;
    QCOMPARE(extract(extraction).count, 1);
    // A flat extraction makes no folders, not even the empty one.
    QCOMPARE(QDir(path("flat")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"f.txt"});
}

void TestZipArchive::filesThatDoNotShrinkAreStored_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("aes");
    QTest::addColumn<QString>("method");
    // 20 << 20 is 20 MiB of noise.
    QByteArray halfRandom = noise(20 << 20, 11);
    // Masking to the low four bits leaves 16 possible byte values per byte.
    for (char &byte : halfRandom)
        byte = char(byte & 0x0f); // shrinks, but still more than is kept in memory
    // A single byte cannot shrink.
    QTest::newRow("one byte") << QByteArray("x") << QString() << false << "Stored";
    QTest::newRow("empty") << QByteArray() << QString() << false << "Stored";
    QTest::newRow("noise") << noise(100 * 1024, 12) << QString() << false << "Stored";
    // 9 << 20 is 9 MiB.
    QTest::newRow("noise beyond memory") << noise(9 << 20, 13) << QString() << false << "Stored";
    QTest::newRow("text") << QByteArray(200 * 1024, 't') << QString() << false << "Deflated";
    QTest::newRow("half noise beyond memory") << halfRandom << QString() << false << "Deflated";
    QTest::newRow("one byte, encrypted") << QByteArray("x") << "pw" << false << "Stored";
    QTest::newRow("text, encrypted") << QByteArray(5000, 'e') << "pw" << false << "Deflated";
    // The AES row is checked with 7z instead of unzip.
    QTest::newRow("noise, AES") << noise(30 * 1024, 14) << "pw" << true << "Stored";
}

void TestZipArchive::filesThatDoNotShrinkAreStored()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, password);
    QFETCH(bool, aes);
    QFETCH(QString, method);
    writeFile(src("data.bin"), data);
    Zip::AddRequest request = this->request(path("n.zip"), {"data.bin"});
    request.password = password;
    request.encryption = aes ? Zip::Encryption::Aes256 : Zip::Encryption::Traditional;
    // Traditional encryption is chosen when no password is given as well.
    QVERIFY(add(request).error.isEmpty());
    Zip::ZipArchive archive;
    QString error;
    QVERIFY(archive.open(path("n.zip"), *m_prompts, m_progress, m_cancel, error));
    // value(0) returns an empty entry when there is none, so the comparisons then fail without a
    // crash.
    const Zip::ZipEntry entry = archive.entries().value(0);
    QCOMPARE(entry.method, method);
    QCOMPARE(entry.size, data.size());
    // Never larger than the file, but for what encryption adds (12 bytes, or AES's 28).
    const int overhead = password.isEmpty() ? 0 : (aes ? 28 : 12);
    QVERIFY2(entry.compressedSize <= data.size() + overhead,
             qPrintable(QString::number(entry.compressedSize)));
    // An unencrypted stored entry keeps its size, so its rate is 0%.
    if (method == "Stored" && password.isEmpty())
        QCOMPARE(Zip::ZipFormat::columnText(entry, Zip::ZipFormat::Column::Rate), QStringLiteral("  0%"));
    // Only traditional or no encryption is checked with unzip.
    if (!aes && haveTool("unzip")) {
        const QStringList pass = password.isEmpty() ? QStringList() : QStringList{"-P", password};
        const Run tested = runTool("unzip", QStringList{"-tq"} + pass + QStringList{path("n.zip")});
        QVERIFY2(tested.code == 0, qPrintable(tested.output));
        if (method == "Stored") {
            const Run listed = runTool("unzip", {"-v", path("n.zip")});
            QVERIFY2(listed.output.contains("Stored"), qPrintable(listed.output));
        }
    }
    if (aes && haveTool("7z")) {
        const Run listed = runTool("7z", {"l", "-slt", "-ppw", path("n.zip")});
        // 7z names the method of an AES entry together with its compression.
        QVERIFY2(listed.output.contains("Method = AES-256 Store"), qPrintable(listed.output));
        QCOMPARE(runTool("7z", {"t", "-ppw", path("n.zip")}).code, 0);
    }
    Zip::ExtractRequest extraction;
    extraction.archive = path("n.zip");
    extraction.destDir = path("out");
    extraction.password = password;
    QCOMPARE(extract(extraction).count, 1);
    // QVERIFY rather than QCOMPARE, so a mismatch does not print megabytes of data.
    QVERIFY(readFile(path("out/data.bin")) == data);
}

void TestZipArchive::aSetIsReplacedOnlyWhenWhole()
{
    // 250 KiB of noise with 100 KiB volumes gives s.z01, s.z02 and s.zip.
    writeFile(src("big.bin"), noise(250 * 1024, 21));
    Zip::AddRequest request = this->request(path("s.zip"), {"a.txt", "big.bin"});
    request.spanVolumeSize = 100 * 1024;
    QVERIFY(add(request).error.isEmpty());
    const QStringList volumes{"s.z01", "s.z02", "s.zip"};
    QMap<QString, QByteArray> before;
    for (const QString &volume : volumes)
        before[volume] = readFile(path(volume));
    QCOMPARE(before.size(), 3);
    // A file that only looks like a volume; no change may touch it.
    writeFile(path("s.z07"), "someone else's");
    // True while all three volumes are byte-identical and s.z07 is untouched.
    const auto unchanged = [&] {
        for (const QString &volume : volumes) {
            if (readFile(path(volume)) != before[volume])
                return false;
        }
        return readFile(path("s.z07")) == "someone else's";
    };
    // Staging files for the set are hidden and named from the archive.
    const auto leftovers = [&] {
        return QDir(m_dir->path()).entryList({".s.zip.orvozip-*"}, QDir::Files | QDir::Hidden);
    };
    Zip::ZipArchive archive;
    QString error;
    QVERIFY(archive.open(path("s.zip"), *m_prompts, m_progress, m_cancel, error));

    // A cancelled change leaves every volume as it was.
    m_cancel = true;
    Zip::ZipOutcome outcome = Zip::ZipArchive::remove(archive.files(), {"big.bin"}, m_progress, m_cancel);
    m_cancel = false;
    QVERIFY(outcome.cancelled);
    QVERIFY(!outcome.written);
    QVERIFY(unchanged());
    QCOMPARE(leftovers(), QStringList());

    // A volume name the grown set needs is taken by a file that is not part of it: refused.
    writeFile(path("s.z03"), "also someone else's");
    writeFile(src("more.bin"), noise(150 * 1024, 22));
    Zip::AddRequest grow = this->request(path("s.zip"), {"more.bin"});
    // Growing reads the existing set and keeps its volume size.
    grow.readPath = archive.readPath();
    grow.spanVolumeSize = archive.volumeSize();
    outcome = add(grow);
    // The error names the volume that blocked the change.
    QVERIFY2(outcome.error.contains("s.z03"), qPrintable(outcome.error));
    QVERIFY(unchanged());
    QCOMPARE(readFile(path("s.z03")), QByteArray("also someone else's"));
    QCOMPARE(leftovers(), QStringList());
    // Removed so the next change can go ahead.
    QVERIFY(QFile::remove(path("s.z03")));

    // A change that succeeds replaces the set; the old set's spare volumes go, nothing else.
    outcome = Zip::ZipArchive::remove(archive.files(), {"big.bin"}, m_progress, m_cancel);
    QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
    QVERIFY(outcome.written);
    // Without big.bin the rest fits in s.zip alone.
    QVERIFY(!QFile::exists(path("s.z01")) && !QFile::exists(path("s.z02")));
    QCOMPARE(readFile(path("s.z07")), QByteArray("someone else's"));
    QCOMPARE(leftovers(), QStringList());
    QVERIFY(archive.open(path("s.zip"), *m_prompts, m_progress, m_cancel, error));
    QCOMPARE(archive.entries().size(), 1);
    if (haveTool("unzip"))
        QCOMPARE(runTool("unzip", {"-tq", path("s.zip")}).code, 0);

    // Everything deleted leaves an empty archive, as Info-ZIP does, not a missing one.
    outcome = Zip::ZipArchive::remove(archive.files(), {"a.txt"}, m_progress, m_cancel);
    QVERIFY(outcome.written);
    QVERIFY(archive.open(path("s.zip"), *m_prompts, m_progress, m_cancel, error));
    QCOMPARE(archive.entries().size(), 0);
}

void TestZipArchive::leftoversOfAKilledRunAreRemoved_data()
{
    QTest::addColumn<QString>("killed"); // what the killed run was doing
    QTest::addColumn<QString>("next");   // what the next run does in that folder
    // The killed add leaves a staging file beside k.zip, which opening k.zip must clear.
    QTest::newRow("adding, then opening") << "add"
                                          << "open";
    QTest::newRow("adding, then adding") << "add"
                                         << "add";
    // The killed extraction leaves a staging file in out, which the next extraction there must
    // clear.
    QTest::newRow("extracting, then extracting") << "extract"
                                                 << "extract";
}

void TestZipArchive::leftoversOfAKilledRunAreRemoved()
{
    QFETCH(QString, killed);
    QFETCH(QString, next);
    const bool adding = killed == "add";
    // 6 << 20 is 6 MiB of noise.
    writeFile(src("big.bin"), noise(6 << 20, 31));
    // When adding, k.zip starts with a.txt only and the child adds big.bin; when extracting,
    // big.bin is already inside.
    QVERIFY(add(request(path("k.zip"), adding ? QStringList{"a.txt"} : QStringList{"a.txt", "big.bin"}))
                .error.isEmpty());
    const QByteArray before = readFile(path("k.zip"));
    // The staging file lies beside the archive when adding and in the destination when extracting.
    const QString folder = adding ? m_dir->path() : path("out");
    const QString leftover = adding ? ".k.zip.orvozip-*" : ".big.bin.orvozip-*";
    Zip::ExtractRequest extraction;
    extraction.archive = path("k.zip");
    extraction.destDir = path("out");

    // A child process adds or extracts the big file and is killed in the middle of it.
    int ready[2];
    // The pipe lets the child tell the parent it has started on big.bin.
    QCOMPARE(::pipe(ready), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::close(ready[0]);
        RecordingProgress progress;
        std::atomic_bool cancel = false;
        bool told = false;
        // At the first report for big.bin the child writes one byte, then pauses for good, leaving
        // its staging file half written.
        progress.onFilePercent = [&] {
            if (!told && progress.files.contains("big.bin")) {
                told = true;
                (void)!::write(ready[1], "x", 1);
                for (;;)
                    ::pause();
            }
        };
        // The child works with its own progress record and cancel flag; _exit(1) ends it without
        // normal teardown if it never signals.
        if (adding)
            Zip::ZipAdder(progress, cancel).add(request(path("k.zip"), {"big.bin"}));
        else
            Zip::ZipExtractor(progress, *m_prompts, cancel).extract(extraction);
        ::_exit(1);
    }
    ::close(ready[1]);
    char byte = 0;
    // read returns 1 once the byte arrives, or 0 when the child exits without writing, since the
    // parent closed its own write end.
    const bool reached = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    QVERIFY(reached);
    // Exactly one leftover of the killed run.
    QCOMPARE(QDir(folder).entryList({leftover}, QDir::Files | QDir::Hidden).size(), 1);
    // The killed add never replaced the archive.
    QCOMPARE(readFile(path("k.zip")), before);
    QVERIFY(!QFile::exists(path("out/big.bin")));

    // What is not a leftover of ours stays: another program's files, and our own running work.
    const QStringList others{"k.zip.Ab12Cd", ".other.zip.orvozip-toolongname", "k.zip.orvozip-Ab12Cd",
                             ".notes.orvozip-Ab12Cd.bak"};
    for (const QString &name : others)
        writeFile(QDir(folder).filePath(name), "theirs");
    // A staging file this process is still using, made for another archive in the same folder.
    Zip::StagingFile running;
    QString error;
    QVERIFY(running.create(folder, path("other.zip"), error));

    if (next == "open") {
        Zip::ZipArchive archive;
        QVERIFY(archive.open(path("k.zip"), *m_prompts, m_progress, m_cancel, error));
    } else if (next == "add") {
        QVERIFY(add(request(path("k2.zip"), {"a.txt"})).error.isEmpty());
    } else {
        extraction.doAll = false;
        extraction.files = {"a.txt"};
        // Always overwrite, so a.txt already in out raises no dialog.
        extraction.overwrite = Zip::OverwriteMode::Always; // the killed run got as far as a.txt
        QCOMPARE(extract(extraction).count, 1);
    }
    // The next run cleared the killed run's leftover.
    QCOMPARE(QDir(folder).entryList({leftover}, QDir::Files | QDir::Hidden), QStringList());
    for (const QString &name : others)
        QVERIFY2(QFile::exists(QDir(folder).filePath(name)), qPrintable(name));
    QVERIFY(QFile::exists(running.path()));
}

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestZipArchive)
#include "tst_ziparchive.moc"
