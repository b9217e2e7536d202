// The RTF writer: what it puts in the file, that our reader and LibreOffice both get the
// document back with its text and formatting.

#include "core/words/RtfReader.h"
#include "core/words/RtfWriter.h"
#include "words/RtfTestHelpers.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

using Orvo::Words::RtfReader;
using Orvo::Words::RtfWriter;

// initTestCase builds the sample document once and runs LibreOffice once. characters_data and
// paragraphs_data have no test of their own: the inline _data slots reuse them, so our reader and
// LibreOffice are checked against the same rows.
class TestRtfWriter : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void characters_data();
    void paragraphs_data();
    void encoding_data();
    void encoding();
    void ourReader_data() { characters_data(); }
    void ourReader();
    void ourReaderParagraphs_data() { paragraphs_data(); }
    void ourReaderParagraphs();
    void libreOffice_data() { characters_data(); }
    void libreOffice();
    void libreOfficeParagraphs_data() { paragraphs_data(); }
    void libreOfficeParagraphs();
    void libreOfficeText();
    void paragraphLayout();
    void keptThroughOurRoundTrip_data();
    void keptThroughOurRoundTrip();

private:
    // The document that the round-trip and LibreOffice tests compare against, filled by
    // initTestCase.
    QTextDocument m_sample;
    // Holds sample.rtf, LibreOffice's profile and its out directory, and is removed together with
    // the test object.
    QTemporaryDir m_dir;
    // sample.rtf as LibreOffice converted it to HTML and Qt then parsed that HTML.
    QTextDocument m_fromLibreOffice;
    // LibreOffice's UTF-8 text export of sample.rtf.
    QString m_libreOfficeText;
    // Empty unless a conversion failed. Each LibreOffice test checks it first, so a failing
    // soffice fails only those tests, with its message.
    QString m_libreOfficeError;
};

namespace {

// A character format that sets only the family and the point size.
QTextCharFormat charFormat(const QString &family, qreal size)
{
    QTextCharFormat format;
    format.setFontFamilies({family});
    format.setFontPointSize(size);
    return format;
}

const QString UnicodeLine = QString::fromUtf8("Café – “quoted” € Привет 日本語 😀 {braces} back\\slash");

/// One document with every kind of formatting the writer must carry.
void buildSample(QTextDocument &document)
{
    document.setDefaultFont(QFont(QStringLiteral("Liberation Serif"), 12));
    QTextCursor cursor(&document);
    const QTextCharFormat plain = charFormat(QStringLiteral("Liberation Serif"), 12);
    // Each run is followed by a plain space, so neighbouring runs never merge and describe finds
    // each text with its own format.
    const auto run = [&](const QString &text, const std::function<void(QTextCharFormat &)> &change) {
        QTextCharFormat format = plain;
        change(format);
        cursor.insertText(text, format);
        cursor.insertText(QStringLiteral(" "), plain);
    };
    run(QStringLiteral("Serif twelve"), [](QTextCharFormat &) {});
    run(QStringLiteral("Bold"), [](QTextCharFormat &f) { f.setFontWeight(QFont::Bold); });
    run(QStringLiteral("Italic"), [](QTextCharFormat &f) { f.setFontItalic(true); });
    run(QStringLiteral("Underlined"), [](QTextCharFormat &f) { f.setFontUnderline(true); });
    run(QStringLiteral("Struck"), [](QTextCharFormat &f) { f.setFontStrikeOut(true); });
    run(QStringLiteral("Red text"), [](QTextCharFormat &f) { f.setForeground(QColor(255, 0, 0)); });
    run(QStringLiteral("Yellow back"), [](QTextCharFormat &f) { f.setBackground(QColor(255, 255, 0)); });
    run(QStringLiteral("Mono eighteen"), [](QTextCharFormat &f) {
        f.setFontFamilies({QStringLiteral("Liberation Mono")});
        f.setFontPointSize(18);
    });
    run(QStringLiteral("Sans nine bold"), [](QTextCharFormat &f) {
        f.setFontFamilies({QStringLiteral("Liberation Sans")});
        f.setFontPointSize(9);
        f.setFontWeight(QFont::Bold);
    });
    // Each paragraph starts a new block whose fresh format carries only the alignment, so it takes
    // no list from the block before.
    const auto paragraph = [&](const QString &text, Qt::Alignment alignment) {
        QTextBlockFormat format;
        format.setAlignment(alignment);
        cursor.insertBlock(format, plain);
        cursor.insertText(text, plain);
    };
    paragraph(QStringLiteral("Centered paragraph"), Qt::AlignHCenter);
    paragraph(QStringLiteral("Right paragraph") + QChar(0x2028) + QStringLiteral("after a line break"),
              Qt::AlignRight);
    paragraph(QStringLiteral("Justified paragraph"), Qt::AlignJustify);
    for (const auto style : {QTextListFormat::ListDisc, QTextListFormat::ListDecimal}) {
        const QString kind =
            style == QTextListFormat::ListDisc ? QStringLiteral("Bullet") : QStringLiteral("Number");
        paragraph(kind + QStringLiteral(" one"), Qt::AlignLeft);
        // createList makes the block just inserted, "one", a list item. "two" arrives as a plain
        // block, and list->add joins it to the same list, so both share one numbering.
        QTextList *list = cursor.createList(style);
        paragraph(kind + QStringLiteral(" two"), Qt::AlignLeft);
        list->add(cursor.block());
    }
    // Its fresh block format carries no list; the "after a list" row expects it back as a plain
    // left paragraph.
    paragraph(QStringLiteral("Name\tValue\tEnd"), Qt::AlignLeft);
    paragraph(QString(), Qt::AlignLeft);
    paragraph(UnicodeLine, Qt::AlignLeft);
}

// True only if the file opened and every byte was written.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Runs soffice headless to convert files into dir/out in the given format. Returns an empty string
// on success, otherwise soffice's error output.
QString convert(const QString &dir, const QString &format, const QStringList &files)
{
    QProcess soffice;
    QStringList arguments{QStringLiteral("--headless"),
                          QStringLiteral("-env:UserInstallation=file://") + dir + QStringLiteral("/profile"),
                          QStringLiteral("--convert-to"),
                          format,
                          QStringLiteral("--outdir"),
                          dir + QStringLiteral("/out")};
    soffice.start(QStringLiteral("soffice"), arguments + files);
    // Waits at most 120000 ms, two minutes; a timeout or a non-zero exit code counts as failure.
    if (!soffice.waitForFinished(120000) || soffice.exitCode() != 0)
        return QStringLiteral("soffice failed: ") + QString::fromLocal8Bit(soffice.readAllStandardError());
    return {};
}

} // namespace

void TestRtfWriter::initTestCase()
{
    buildSample(m_sample);
    QVERIFY(m_dir.isValid());
    // One LibreOffice run per target format for all the files, as each start costs a second.
    const QString rtf = m_dir.path() + QStringLiteral("/sample.rtf");
    QVERIFY(writeFile(rtf, RtfWriter::write(m_sample)));
    // The text export runs only if the HTML one succeeded, so m_libreOfficeError holds the first
    // failure.
    m_libreOfficeError = convert(m_dir.path(), QStringLiteral("html"), {rtf});
    if (m_libreOfficeError.isEmpty())
        m_libreOfficeError = convert(m_dir.path(), QStringLiteral("txt:Text (encoded):UTF8"), {rtf});
    if (!m_libreOfficeError.isEmpty())
        return;
    QFile html(m_dir.path() + QStringLiteral("/out/sample.html"));
    QFile text(m_dir.path() + QStringLiteral("/out/sample.txt"));
    // A missing output file leaves m_fromLibreOffice or m_libreOfficeText empty, and the tests
    // then fail on their comparisons.
    if (html.open(QIODevice::ReadOnly)) {
        // Qt's HTML reader knows <s> but not the <strike> LibreOffice writes.
        QString markup = QString::fromUtf8(html.readAll());
        markup.replace(QStringLiteral("<strike>"), QStringLiteral("<s>"));
        markup.replace(QStringLiteral("</strike>"), QStringLiteral("</s>"));
        m_fromLibreOffice.setHtml(markup);
    }
    if (text.open(QIODevice::ReadOnly))
        m_libreOfficeText = QString::fromUtf8(text.readAll());
}

void TestRtfWriter::characters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::newRow("serif 12") << "Serif twelve"
                              << "Liberation Serif 12";
    QTest::newRow("bold") << "Bold"
                          << "Liberation Serif 12 b";
    QTest::newRow("italic") << "Italic"
                            << "Liberation Serif 12 i";
    QTest::newRow("underline") << "Underlined"
                               << "Liberation Serif 12 u";
    QTest::newRow("strike") << "Struck"
                            << "Liberation Serif 12 s";
    QTest::newRow("red") << "Red text"
                         << "Liberation Serif 12 fg=#ff0000";
    QTest::newRow("highlight") << "Yellow back"
                               << "Liberation Serif 12 bg=#ffff00";
    QTest::newRow("mono 18") << "Mono eighteen"
                             << "Liberation Mono 18";
    QTest::newRow("sans 9 bold") << "Sans nine bold"
                                 << "Liberation Sans 9 b";
}

void TestRtfWriter::paragraphs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("paragraph");
    // The first paragraph is the one holding all the character runs.
    QTest::newRow("left") << "Serif twelve"
                          << "left";
    QTest::newRow("center") << "Centered paragraph"
                            << "center";
    // The right-aligned paragraph is found through the text after its U+2028 break.
    QTest::newRow("right") << "after a line break"
                           << "right";
    QTest::newRow("justify") << "Justified paragraph"
                             << "justify";
    QTest::newRow("bullet") << "Bullet two"
                            << "left disc";
    QTest::newRow("number") << "Number two"
                            << "left decimal";
    // Checks that the paragraph after the numbered list is not still a list item.
    QTest::newRow("after a list") << "Name"
                                  << "left";
}

// Each row writes one text into an empty document and expects its encoding at the end of the
// output. The leading space ends the previous control word, and the trailing } closes the
// document.
void TestRtfWriter::encoding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("ascii") << "Plain" << QByteArray(" Plain}");
    QTest::newRow("braces and backslash") << "a{b}c\\" << QByteArray(" a\\{b\\}c\\\\}");
    QTest::newRow("latin-1 as hex") << QString::fromUtf8("é") << QByteArray(" \\'e9}");
    // € and — lie outside Latin-1 but have bytes in code page 1252, so they are written as hex.
    QTest::newRow("1252 extras as hex") << QString::fromUtf8("€—") << QByteArray(" \\'80\\'97}");
    QTest::newRow("others as unicode") << QString::fromUtf8("Пж") << QByteArray(" \\u1055?\\u1078?}");
    QTest::newRow("upper half negative") << QString(QChar(0xF09F)) << QByteArray(" \\u-3937?}");
    // The character is written as its two UTF-16 surrogates, each signed: 55357 becomes -10179 and
    // 56832 becomes -8704.
    QTest::newRow("surrogates") << QString::fromUtf8("😀") << QByteArray(" \\u-10179?\\u-8704?}");
    QTest::newRow("tab") << "a\tb" << QByteArray(" a\\tab b}");
    QTest::newRow("line break") << QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b")
                                << QByteArray(" a\\line b}");
    QTest::newRow("no-break space") << QString(QChar(0xA0)) << QByteArray(" \\~}");
}

void TestRtfWriter::encoding()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, written);
    QTextDocument document;
    QTextCursor(&document).insertText(text);
    const QByteArray rtf = RtfWriter::write(document);
    QVERIFY2(rtf.contains(written), rtf.constData());
    // The header names code page 1252, which the hex bytes above are written in.
    QVERIFY(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    QVERIFY(rtf.trimmed().endsWith('}'));
}

void TestRtfWriter::ourReader()
{
    QFETCH(QString, text);
    QFETCH(QString, format);
    QTextDocument back;
    QString error;
    // Every row writes and re-reads the whole sample, then checks the full plain text and one
    // run's format.
    QVERIFY2(RtfReader::read(RtfWriter::write(m_sample), back, error), qPrintable(error));
    QCOMPARE(back.toPlainText(), m_sample.toPlainText());
    QCOMPARE(RtfTest::describe(back, text), format);
}

void TestRtfWriter::ourReaderParagraphs()
{
    QFETCH(QString, text);
    QFETCH(QString, paragraph);
    QTextDocument back;
    QString error;
    QVERIFY2(RtfReader::read(RtfWriter::write(m_sample), back, error), qPrintable(error));
    // Equal block counts show that the line break and the empty paragraph neither added nor lost
    // blocks.
    QCOMPARE(back.blockCount(), m_sample.blockCount());
    QCOMPARE(RtfTest::describeParagraph(back, text), paragraph);
}

void TestRtfWriter::libreOffice()
{
    QFETCH(QString, text);
    QFETCH(QString, format);
    // Fails with soffice's message if the conversion in initTestCase failed.
    QVERIFY2(m_libreOfficeError.isEmpty(), qPrintable(m_libreOfficeError));
    QCOMPARE(RtfTest::describe(m_fromLibreOffice, text), format);
}

void TestRtfWriter::libreOfficeParagraphs()
{
    QFETCH(QString, text);
    QFETCH(QString, paragraph);
    QVERIFY2(m_libreOfficeError.isEmpty(), qPrintable(m_libreOfficeError));
    QCOMPARE(RtfTest::describeParagraph(m_fromLibreOffice, text), paragraph);
}

void TestRtfWriter::libreOfficeText()
{
    QVERIFY2(m_libreOfficeError.isEmpty(), qPrintable(m_libreOfficeError));
    // LibreOffice's text export starts with a byte-order mark and ends lines and paragraphs alike.
    QString expected = m_sample.toPlainText();
    expected.replace(QChar(0x2028), QLatin1Char('\n'));
    // It also writes list markers as text.
    QString actual = m_libreOfficeText;
    actual.remove(QChar(0xFEFF));
    // MultilineOption makes ^ match at the start of every line, so each marker is removed: leading
    // spaces, a bullet or a number with a dot, and the following space.
    actual.remove(
        QRegularExpression(QStringLiteral("^ +(\u2022|\\d+\\.) "), QRegularExpression::MultilineOption));
    // Trimming ignores blank lines or spaces at either end.
    QCOMPARE(actual.trimmed(), expected.trimmed());
}

// One block with tab stops, margins, indent, spacing and a page break goes through our writer and
// reader, and each property must come back as set.
void TestRtfWriter::paragraphLayout()
{
    // Tab stops, indents and spacing are not in the LibreOffice comparison: HTML drops them.
    QTextDocument document;
    QTextBlockFormat format;
    format.setTabPositions(
        {QTextOption::Tab(72, QTextOption::LeftTab), QTextOption::Tab(216, QTextOption::RightTab)});
    format.setLeftMargin(36);
    format.setRightMargin(18);
    // A negative first-line indent, so the first line hangs 18 pt left of the others.
    format.setTextIndent(-18);
    format.setTopMargin(6);
    format.setBottomMargin(12);
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor cursor(&document);
    cursor.setBlockFormat(format);
    cursor.insertText(QStringLiteral("a\tb\tc"));
    QTextDocument back;
    QString error;
    QVERIFY2(RtfReader::read(RtfWriter::write(document), back, error), qPrintable(error));
    // The text sits in the first block, so nothing may be written before it.
    const QTextBlockFormat read = back.begin().blockFormat();
    QCOMPARE(read.tabPositions(), format.tabPositions());
    QCOMPARE(read.leftMargin(), 36.0);
    QCOMPARE(read.rightMargin(), 18.0);
    QCOMPARE(read.textIndent(), -18.0);
    QCOMPARE(read.topMargin(), 6.0);
    QCOMPARE(read.bottomMargin(), 12.0);
    QCOMPARE(read.pageBreakPolicy(), QTextFormat::PageBreak_AlwaysBefore);
    QCOMPARE(back.begin().text(), QStringLiteral("a\tb\tc"));
}

void TestRtfWriter::keptThroughOurRoundTrip_data()
{
    // What LibreOffice's HTML cannot show: read from a hand-made file, written, and read again.
    QTest::addColumn<QByteArray>("rtf");
    // A fragment that our writer's output must contain.
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("metafile written back unchanged")
        << QByteArray("{\\rtf1 a{\\pict\\wmetafile8\\picw2000\\pich1000\\picwgoal1440\\pichgoal720 0102ff}b}")
        << QByteArray("{\\pict\\wmetafile8\\picw2000\\pich1000\\picwgoal1440\\pichgoal720 0102ff}");
    QTest::newRow("metafile after text in its group")
        << QByteArray("{\\rtf1 {\\b once\\pict\\wmetafile8\\picw20\\pich10 0102ff}}")
        << QByteArray("{\\pict\\wmetafile8\\picw20\\pich10 0102ff}");
    QTest::newRow("hidden text") << QByteArray("{\\rtf1 a{\\v secret}b}") << QByteArray("\\v secret}");
    // Only the raised run is checked here; the next row checks lowering alone.
    QTest::newRow("raised text") << QByteArray("{\\rtf1 a{\\up6 up}{\\dn4 down}}") << QByteArray("\\up6 up}");
    QTest::newRow("lowered text") << QByteArray("{\\rtf1 a{\\dn4 down}}") << QByteArray("\\dn4 down}");
    QTest::newRow("superscript") << QByteArray("{\\rtf1 a{\\super 2}}") << QByteArray("\\super 2}");
    QTest::newRow("exact line height")
        << QByteArray("{\\rtf1\\sl-300\\slmult0 a\\par}") << QByteArray("\\sl-300\\slmult0");
    // \sl300 without \slmult is written back with \slmult0 added.
    QTest::newRow("least line height")
        << QByteArray("{\\rtf1\\sl300 a\\par}") << QByteArray("\\sl300\\slmult0");
    QTest::newRow("style from the style sheet")
        << QByteArray("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s2\\b\\qc Title;}}\\pard\\s2 T\\par}")
        << QByteArray("\\s1\\qc");
    QTest::newRow("vertically merged cells") << QByteArray(
        "{\\rtf1\\trowd\\clvmgf\\cellx1000\\cellx2000\\pard\\intbl A\\cell B\\cell\\row"
        "\\trowd\\clvmrg\\cellx1000\\cellx2000\\pard\\intbl\\cell C\\cell\\row\\pard after\\par}")
                                             << QByteArray("\\clvmrg\\cellx1000\\cellx2000");
    QTest::newRow("page setup")
        << QByteArray(
               "{\\rtf1\\paperw16838\\paperh11906\\margl1134\\margr1134\\margt851\\margb851\\landscape a}")
        << QByteArray("\\paperw16838\\paperh11906\\margl1134\\margr1134\\margt851\\margb851\\landscape");
}

void TestRtfWriter::keptThroughOurRoundTrip()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QByteArray, written);
    QTextDocument document;
    QString error;
    QVERIFY2(RtfReader::read(rtf, document, error), qPrintable(error));
    const QByteArray once = RtfWriter::write(document);
    QVERIFY2(once.contains(written), once.constData());
    // Reading our own file gives the same file again.
    QTextDocument again;
    QVERIFY2(RtfReader::read(once, again, error), qPrintable(error));
    // Writing the re-read document must give identical bytes, so one read and write reaches output
    // that further round trips leave unchanged.
    QCOMPARE(RtfWriter::write(again), once);
    QCOMPARE(again.toPlainText(), document.toPlainText());
}

QTEST_GUILESS_MAIN(TestRtfWriter)
#include "tst_RtfWriter.moc"
