/*
 * Checks DocumentFile's reading and writing of word-processor documents using real files in a
 * temporary folder. put writes each fixture's bytes before read or refuses opens them, and the
 * write tests read the saved bytes back with QFile. The plain-mode flag passed to read and write
 * decides whether bytes are handled as text or as RTF, while isPlainTextName is tested on its own
 * from the file name. The failure tests check that each error text names the file and the system's
 * cause, and that a failed save leaves an existing file as it was.
 */
#include "core/words/DocumentFile.h"

#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>

using Orvo::Words::DocumentFile;

class TestDocumentFile : public QObject {
    Q_OBJECT
private slots:
    void plainTextName_data();
    void plainTextName();
    void read_data();
    void read();
    void refuses_data();
    void refuses();
    void rtfRoundTripKeepsFormatting();
    void plainModeWritesText();
    void failedWriteLeavesOldFileWhole();
    void fullDiskNamesItsCause();

private:
    QString put(const QString &name, const QByteArray &bytes);
    // Shared by every test in the run; put writes each fixture into it.
    QTemporaryDir m_dir;
};

QString TestDocumentFile::put(const QString &name, const QByteArray &bytes)
{
    QFile file(m_dir.filePath(name));
    // WriteOnly truncates, so rows that reuse a name such as in.doc replace the earlier bytes; any
    // failure stops the whole run, since no test can go on without its fixture.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture");
    return file.fileName();
}

void TestDocumentFile::plainTextName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("plain");
    // The extension is compared without regard to case, and only the last suffix counts: txt.rtf
    // is not plain, and txtx does not match.
    QTest::newRow("txt mixed case") << "/docs/notes.TxT" << true;
    QTest::newRow("log") << "/var/x.log" << true;
    QTest::newRow("INI") << "setup.INI" << true;
    QTest::newRow("doc") << "report.doc" << false;
    QTest::newRow("rtf") << "letter.rtf" << false;
    QTest::newRow("orvod") << "a.orvod" << false;
    QTest::newRow("txt inside name") << "txt.rtf" << false;
    QTest::newRow("no extension") << "README" << false;
    QTest::newRow("longer extension") << "a.txtx" << false;
}

void TestDocumentFile::plainTextName()
{
    QFETCH(QString, path);
    QFETCH(bool, plain);
    QCOMPARE(DocumentFile::isPlainTextName(path), plain);
}

void TestDocumentFile::read_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("plainMode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold"); // of the first character
    // One bold word, then plain text; the first character's weight shows whether the RTF was
    // parsed.
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 {\\b Bold} plain\\par}";
    QTest::newRow("rtf in rich mode") << rtf << false << "Bold plain" << true;
    // Plain mode keeps the RTF control words as text, with no bold.
    QTest::newRow("rtf in plain mode is text") << rtf << true << QString::fromLatin1(rtf) << false;
    QTest::newRow("utf-8 text") << QByteArray("caf\xc3\xa9\nline two") << false
                                << QString::fromUtf8("café\nline two") << false;
    // Byte 0xE9 alone is not valid UTF-8, yet it must still read as é.
    QTest::newRow("8-bit text") << QByteArray("caf\xe9") << true << QString::fromUtf8("café") << false;
    // An empty file reads as a valid, empty document, not an error.
    QTest::newRow("empty file") << QByteArray() << false << QString() << false;
}

void TestDocumentFile::read()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, plainMode);
    QFETCH(QString, text);
    QFETCH(bool, bold);
    QString error;
    const auto document = DocumentFile::read(put(QStringLiteral("in.doc"), bytes), plainMode, error);
    QVERIFY2(document, qPrintable(error));
    QCOMPARE(document->toPlainText(), text);
    // A freshly read document starts out unmodified.
    QVERIFY(!document->isModified());
    if (!text.isEmpty()) {
        QTextCursor cursor(document.get());
        // charFormat gives the format of the character before the cursor, so one step forward
        // reads the first character.
        cursor.movePosition(QTextCursor::NextCharacter);
        QCOMPARE(cursor.charFormat().fontWeight() >= QFont::Bold, bold);
    }
}

void TestDocumentFile::refuses_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // null: no such file
    QTest::addColumn<QString>("message");
    // Passing the size 16 keeps the embedded zero bytes, which the constructor taking only a C
    // string would cut off.
    QTest::newRow("binary") << "image.doc" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                            << "Cannot open image.doc: it is neither a text nor an RTF document.";
    QTest::newRow("one character too many")
        << "big.txt" << QByteArray(5'000'001, 'x')
        << "Cannot open big.txt: it holds more than 5,000,000 characters.";
    // A default QByteArray is null, so refuses writes no file and the path does not exist.
    QTest::newRow("missing file") << "gone.rtf" << QByteArray()
                                  << "Cannot open gone.rtf: No such file or directory";
    QTest::newRow("truncated rtf") << "cut.rtf" << QByteArray("{\\rtf1\\ansi {\\b bold")
                                   << "Cannot open cut.rtf: ";
}

void TestDocumentFile::refuses()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    // Null bytes mean no file is made; an empty but non-null array would still be written.
    const QString path = bytes.isNull() ? m_dir.filePath(name) : put(name, bytes);
    QString error;
    QVERIFY(!DocumentFile::read(path, false, error));
    QVERIFY2(error.startsWith(message), qPrintable(error));
    // A message ending in ": " must be followed by a non-empty cause.
    QVERIFY(error.size() > message.size() || !message.endsWith(QLatin1String(": ")));
}

void TestDocumentFile::rtfRoundTripKeepsFormatting()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // Only "Dear " is bold and the second paragraph is plain, so the read-back can show that
    // formatting survived per run.
    cursor.insertText(QStringLiteral("Dear "), bold);
    // A non-ASCII letter, a tab and the euro sign check that the text itself survives the RTF
    // encoding.
    cursor.insertText(QStringLiteral("Zoë\tand €"), QTextCharFormat());
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("second paragraph"));
    const QString path = m_dir.filePath(QStringLiteral("round.orvod"));
    QString error;
    // false selects rich mode, so the saved file must begin as RTF.
    QVERIFY2(DocumentFile::write(path, document, false, error), qPrintable(error));
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.readAll().startsWith("{\\rtf"));

    const auto back = DocumentFile::read(path, false, error);
    QVERIFY2(back, qPrintable(error));
    QCOMPARE(back->toPlainText(), document.toPlainText());
    QTextCursor first(back.get());
    first.movePosition(QTextCursor::NextCharacter);
    QVERIFY(first.charFormat().fontWeight() >= QFont::Bold);
    // The second block's first character must not carry the bold of the first run.
    QTextCursor later(back->firstBlock().next());
    later.movePosition(QTextCursor::NextCharacter);
    QVERIFY(later.charFormat().fontWeight() < QFont::Bold);
}

void TestDocumentFile::plainModeWritesText()
{
    QTextDocument document;
    QTextCursor(&document).insertText(QStringLiteral("naïve\nline"));
    const QString path = m_dir.filePath(QStringLiteral("plain.orvod"));
    QString error;
    QVERIFY2(DocumentFile::write(path, document, true, error), qPrintable(error));
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // Plain mode writes the text as UTF-8, so the ï takes two bytes.
    QCOMPARE(written.readAll(), QStringLiteral("naïve\nline").toUtf8());
}

void TestDocumentFile::failedWriteLeavesOldFileWhole()
{
    const QByteArray old = "{\\rtf1 the old letter\\par}";
    // A folder of its own, so the file count at the end sees only this save.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("keep.rtf"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    }
    QTextDocument document;
    // 200,000 single-byte characters are well over the 64 KiB limit set below, so the write must
    // fail part way.
    document.setPlainText(QString(200'000, QLatin1Char('n')));

    // A file-size limit stands in for a full disk: the write fails part way.
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the limit raises SIGXFSZ, which by default ends the process; while it is ignored,
    // the write fails with EFBIG instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool written = DocumentFile::write(path, document, true, error);
    // Limit and handler are restored before any check, since a failing QVERIFY returns at once and
    // would leave them in force for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(!written);
    QCOMPARE(error, QStringLiteral("Cannot save keep.rtf: File too large")); // the cause, not "Unknown error"

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The old bytes must be intact even though the save was cut short.
    QCOMPARE(file.readAll(), old);
    // Hidden is included so that a dot-named leftover would also be counted.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no leftovers

    QVERIFY(
        !DocumentFile::write(m_dir.filePath(QStringLiteral("no/such/folder/x.rtf")), document, false, error));
    QVERIFY2(error.startsWith(QLatin1String("Cannot save x.rtf: ")), qPrintable(error));
}

void TestDocumentFile::fullDiskNamesItsCause()
{
    // /dev/full fails every write with ENOSPC, as a full disk does; the text must say so.
    QFile full(QStringLiteral("/dev/full"));
    // Unbuffered makes write reach the device at once, so it fails right there instead of filling
    // QFile's buffer.
    if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        QSKIP("/dev/full is not available");
    // errno is cleared and read straight after the write, so cause holds this write's error.
    errno = 0;
    QCOMPARE(full.write("x", 1), qint64(-1));
    const int cause = errno;
    QCOMPARE(cause, ENOSPC);
    // causeOf must give the system's text for ENOSPC, not a generic message.
    QCOMPARE(DocumentFile::causeOf(full, cause), QStringLiteral("No space left on device"));
}

QTEST_GUILESS_MAIN(TestDocumentFile)
#include "tst_documentfile.moc"
