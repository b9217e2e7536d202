// The RTF reader against files LibreOffice wrote, hand-made edge cases and broken input.

#include "core/words/RtfReader.h"
#include "core/words/RtfWriter.h"
#include "words/RtfTestHelpers.h"

#include <QDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using Orvo::Words::RtfReader;
using Orvo::Words::RtfWriter;

class TestRtfReader : public QObject {
    Q_OBJECT
private slots:
    void libreOfficeCharacters_data();
    void libreOfficeCharacters();
    void libreOfficeParagraphs_data();
    void libreOfficeParagraphs();
    void libreOfficeText_data();
    void libreOfficeText();
    void handMade_data();
    void handMade();
    void handMadeParagraphs_data();
    void handMadeParagraphs();
    void groupsRestoreFormatting();
    void codePageFonts();
    void fontNames_data();
    void fontNames();
    void brokenInput_data();
    void brokenInput();
    void fuzzFindings();
    void looksLikeRtf_data();
    void looksLikeRtf();
};

namespace {
// Reads rtf into a fresh document and returns its paragraphs joined by newlines. On failure it
// returns "error: " plus the reader's message, so a failed read shows up as a mismatch that names
// its cause. If ok is given, it receives read's result.
QString readPlain(const QByteArray &rtf, bool *ok = nullptr)
{
    QTextDocument document;
    QString error;
    const bool read = RtfReader::read(rtf, document, error);
    if (ok)
        *ok = read;
    if (!read)
        return QStringLiteral("error: ") + error;
    // Block by block, as toPlainText() would hide line breaks and no-break spaces.
    QStringList blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        blocks << block.text();
    return blocks.join(QLatin1Char('\n'));
}
} // namespace

// Each row names a fixture, a run of text in it and the description RtfTest::describe should give
// that run: family, point size, then the b, i, u and s flags and the fg=/bg= colours, as these
// rows spell them.
void TestRtfReader::libreOfficeCharacters_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::newRow("serif 12") << "formatting.rtf"
                              << "Serif twelve"
                              << "Liberation Serif 12";
    QTest::newRow("bold") << "formatting.rtf"
                          << "Bold"
                          << "Liberation Serif 12 b";
    QTest::newRow("italic") << "formatting.rtf"
                            << "Italic"
                            << "Liberation Serif 12 i";
    QTest::newRow("underline") << "formatting.rtf"
                               << "Underlined"
                               << "Liberation Serif 12 u";
    QTest::newRow("strike") << "formatting.rtf"
                            << "Struck"
                            << "Liberation Serif 12 s";
    QTest::newRow("bold italic") << "formatting.rtf"
                                 << "BoldItalic"
                                 << "Liberation Serif 12 b i";
    QTest::newRow("red") << "formatting.rtf"
                         << "Red text"
                         << "Liberation Serif 12 fg=#ff0000";
    QTest::newRow("highlight") << "formatting.rtf"
                               << "Yellow back"
                               << "Liberation Serif 12 bg=#ffff00";
    QTest::newRow("mono 18") << "formatting.rtf"
                             << "Mono eighteen"
                             << "Liberation Mono 18";
    QTest::newRow("sans 9") << "formatting.rtf"
                            << "Sans nine"
                            << "Liberation Sans 9";
}

void TestRtfReader::libreOfficeCharacters()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    QFETCH(QString, format);
    QTextDocument document;
    QString error;
    // QVERIFY2 prints the reader's error, so a fixture that fails to read is not reported as a
    // mere format mismatch.
    QVERIFY2(RtfReader::read(RtfTest::readFixture(file), document, error), qPrintable(error));
    QCOMPARE(RtfTest::describe(document, text), format);
}

// Every row reads the same paragraphs.rtf. The text picks a paragraph, and the expected value is
// its alignment, followed by the marker style for list items.
void TestRtfReader::libreOfficeParagraphs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("paragraph");
    QTest::newRow("left") << "Left paragraph"
                          << "left";
    QTest::newRow("center") << "Centered paragraph"
                            << "center";
    QTest::newRow("right") << "after a line break"
                           << "right";
    QTest::newRow("justify") << "Justified paragraph"
                             << "justify";
    QTest::newRow("bullet") << "Bullet two"
                            << "left disc";
    QTest::newRow("number") << "Number two"
                            << "left decimal";
}

void TestRtfReader::libreOfficeParagraphs()
{
    QFETCH(QString, text);
    QFETCH(QString, paragraph);
    QTextDocument document;
    QString error;
    QVERIFY2(RtfReader::read(RtfTest::readFixture(QStringLiteral("paragraphs.rtf")), document, error),
             qPrintable(error));
    QCOMPARE(RtfTest::describeParagraph(document, text), paragraph);
    // Both list items share one list, so numbering continues.
    const QTextBlock numbered = document.find(QStringLiteral("Number two")).block();
    // Checked first, so a block outside any list fails here instead of dereferencing a null list
    // on the next line. Both checks run for every row, not only the numbered one.
    QVERIFY(numbered.textList());
    QCOMPARE(numbered.textList()->count(), 2);
}

void TestRtfReader::libreOfficeText_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::newRow("unicode") << "unicode.rtf"
                             << QString::fromUtf8("Café crème – “quoted” naïve € ™\n"
                                                  "Привет мир Ελληνικά עברית\n"
                                                  "日本語 中文 한국어\n"
                                                  "Emoji 😀 and 𝄞 beyond the basic plane\n"
                                                  "Braces {curly} and back\\slash");
    QTest::newRow("tabs, line break, empty paragraph")
        << "tabs.rtf"
        << QString::fromUtf8("Name\tValue\tEnd\nLine one\u2028Line two\n\nAfter an empty paragraph");
}

void TestRtfReader::libreOfficeText()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    QCOMPARE(readPlain(RtfTest::readFixture(file)), text);
}

// Each row pairs raw RTF with the text readPlain should give, one line per paragraph.
void TestRtfReader::handMade_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain paragraphs") << QByteArray("{\\rtf1 one\\par two\\par}") << "one\ntwo";
    QTest::newRow("empty paragraphs kept") << QByteArray("{\\rtf1 a\\par\\par b}") << "a\n\nb";
    // Raw CR and LF bytes in the body are dropped, so "a\r\nb\nc" is the single paragraph abc. A
    // backslash before a newline, in the next row, ends a paragraph instead.
    QTest::newRow("raw line ends ignored") << QByteArray("{\\rtf1 a\r\nb\nc}") << "abc";
    QTest::newRow("backslash newline is a paragraph") << QByteArray("{\\rtf1 a\\\nb}") << "a\nb";
    QTest::newRow("escapes") << QByteArray("{\\rtf1 \\{x\\} \\\\ y}") << "{x} \\ y";
    QTest::newRow("ansi hex bytes") << QByteArray("{\\rtf1\\ansi caf\\'e9 \\'80\\'93}")
                                    << QString::fromUtf8("café €“");
    QTest::newRow("ansicpg 1251") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}")
                                  << QString::fromUtf8("При");
    // Raw 8-bit bytes outside any escape go through the \ansicpg code page just as \'xx escapes
    // do.
    QTest::newRow("ansicpg 1253 raw bytes")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1253 \xe1\xe2}") << QString::fromUtf8("αβ");
    // Two \'xx escapes combine into the one expected character, so a lead byte must be held until
    // its trail byte arrives.
    QTest::newRow("shift-jis pair") << QByteArray("{\\rtf1\\ansicpg932 \\'93\\'fa}")
                                    << QString::fromUtf8("日");
    QTest::newRow("unicode skips one fallback")
        << QByteArray("{\\rtf1 \\u1055?x}") << QString::fromUtf8("Пx");
    QTest::newRow("uc2 skips two") << QByteArray("{\\rtf1\\uc2 \\u1055\\'3f\\'3fx}")
                                   << QString::fromUtf8("Пx");
    QTest::newRow("uc0 skips none") << QByteArray("{\\rtf1\\uc0 \\u1055 x}") << QString::fromUtf8("Пx");
    QTest::newRow("negative unicode") << QByteArray("{\\rtf1 \\u-3937?}") << QString(QChar(0xF09F));
    QTest::newRow("surrogate pair") << QByteArray("{\\rtf1 \\u55357?\\u56832?}") << QString::fromUtf8("😀");
    // The same pair written signed: -10179 + 65536 = 55357 and -8704 + 65536 = 56832.
    QTest::newRow("negative surrogates")
        << QByteArray("{\\rtf1 \\u-10179?\\u-8704?}") << QString::fromUtf8("😀");
    QTest::newRow("fallback ends at group")
        << QByteArray("{\\rtf1\\uc3 {\\u1055}xy}") << QString::fromUtf8("Пxy");
    QTest::newRow("uc is scoped to its group")
        << QByteArray("{\\rtf1 {\\uc0 \\u1055}\\u1055 ?x}") << QString::fromUtf8("ППx");
    // Each named symbol word maps to one character; \~ and \_ give a no-break space and a
    // non-breaking hyphen.
    QTest::newRow("specials") << QByteArray(
        "{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\~\\_}")
                              << QString::fromUtf8("—–•‘’“”\u00a0\u2011");
    QTest::newRow("tab and line") << QByteArray("{\\rtf1 a\\tab b\\line c}")
                                  << QString::fromUtf8("a\tb\u2028c");
    // Unknown control words are dropped along with their numeric parameters, negative ones
    // included, and the text around them joins up.
    QTest::newRow("unknown words skipped") << QByteArray("{\\rtf1 \\frobnicate12 a\\zz-5 b}") << "ab";
    // A \* group whose word is unknown is dropped whole, together with any groups nested in it.
    QTest::newRow("unknown starred group skipped") << QByteArray("{\\rtf1 a{\\*\\nonsense {x}y}b}") << "ab";
    // A picture that cannot be shown stays as one placeholder character.
    QTest::newRow("known skipped groups, damaged picture kept")
        << QByteArray("{\\rtf1{\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}{\\pict\\pngblip 0a0b}a}")
        << QString(QChar(0xFFFC)) + "a";
    // Only the \fldrslt text of a field reaches the document; the \fldinst instruction is skipped.
    QTest::newRow("field result kept")
        << QByteArray("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}") << "link";
    QTest::newRow("list marker text skipped") << QByteArray("{\\rtf1 {\\listtext \\'95\\tab}item}") << "item";
    // \bin4 makes the next four bytes, }{\}, raw data, so they neither close groups nor escape
    // anything. The } after them closes the picture, which leaves its placeholder.
    QTest::newRow("binary picture data is no text")
        << QByteArray("{\\rtf1 a{\\pict\\bin4 }{\\}}b}") << "a" + QString(QChar(0xFFFC)) + "b";
    // Outside a picture, \bin data is dropped too: the three bytes x}y vanish and reading resumes
    // at b.
    QTest::newRow("binary data in text") << QByteArray("{\\rtf1 a\\bin3 x}yb}") << "ab";
    // The empty first line is where the document starts, before its table.
    QTest::newRow("cell of one paragraph")
        << QByteArray("{\\rtf1\\trowd\\cellx1000\\pard\\intbl A\\cell\\row\\pard B\\par}") << "\nA\nB";
    // The cell ends with an empty paragraph, so it holds two blocks, A and an empty one, which
    // gives the blank line before B.
    QTest::newRow("cell ending with an empty paragraph")
        << QByteArray("{\\rtf1\\trowd\\cellx1000\\pard\\intbl A\\par\\pard\\intbl\\cell\\row\\pard B\\par}")
        << "\nA\n\nB";
    // Reading stops at the brace that closes the outer group. The trailing text and the unmatched
    // { are not parsed and cause no error.
    QTest::newRow("text after the document ignored") << QByteArray("{\\rtf1 a}garbage{") << "a";
    QTest::newRow("line-end codes stay in their paragraph")
        << QByteArray("{\\rtf1 a\\'0a\\'0db\\u8233?c\\u0?d\\'07e\\par f}")
        << QString::fromUtf8("a\u2028\u2028b\u2028cde\nf");
    // Spaces, CR and LF before the opening brace are accepted.
    QTest::newRow("leading whitespace") << QByteArray(" \r\n{\\rtf1 a}") << "a";
    QTest::newRow("huge parameters clamped") << QByteArray("{\\rtf1\\fs99999999999999 a\\u99999999999 ?b}")
                                             << QStringLiteral("a") + QChar(0xFFFF) + QStringLiteral("b");
}

void TestRtfReader::handMade()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QCOMPARE(readPlain(rtf), text);
}

// Each row gives RTF and the describeParagraph result of every block in document order,
// comma-joined.
void TestRtfReader::handMadeParagraphs_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("paragraphs"); // one description per paragraph
    // \qc stays in force across \par until \pard resets paragraph properties to left; the later
    // \qj then applies to d.
    QTest::newRow("alignment carries until pard")
        << QByteArray("{\\rtf1\\qc a\\par b\\par\\pard c\\par\\qj d}") << "center,center,left,justify";
    // The \pn group makes a its bulleted item, and the \pntext marker is not shown as text. After
    // \pard, b is a plain paragraph.
    QTest::newRow("old-style bullets")
        << QByteArray("{\\rtf1{\\pntext \\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb \\'b7}}a\\par\\pard b}")
        << "left disc,left";
    // b's own \pn group names no number format, yet b is expected to come out decimal like a.
    QTest::newRow("old-style numbers")
        << QByteArray("{\\rtf1{\\*\\pn\\pnlvlbody\\pndec}a\\par{\\*\\pn\\pnlvlbody}b}")
        << "left decimal,left decimal";
    // \ls goes through \listoverridetable to a \listid, then to that list's \levelnfc. ls1 leads
    // to list 7 and decimal, ls2 to list 8 and disc; c after \pard has no marker.
    QTest::newRow("list table decides the marker")
        << QByteArray("{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0}\\listid7}{\\list{"
                      "\\listlevel\\levelnfc23}\\listid8}}"
                      "{\\listoverridetable{\\listoverride\\listid7\\ls1}{\\listoverride\\listid8\\ls2}}"
                      "\\ls1 a\\par\\ls2 b\\par\\pard c}")
        << "left decimal,left disc,left";
    // LibreOffice marks outline headings with a \ls its tables never define: no marker shows.
    QTest::newRow("undefined list is no list") << QByteArray("{\\rtf1\\ls9 a}") << "left";
    // Both \page and \pagebb give a paragraph a break before it: b follows \page and d carries
    // \pagebb, so both read "left page".
    QTest::newRow("page break starts the next paragraph on a new page")
        << QByteArray("{\\rtf1 a\\page b\\par c\\par\\pagebb d}") << "left,left page,left,left page";
    // Closing the group around \qc restores right alignment, so c is right-aligned again.
    QTest::newRow("paragraph properties restored by groups")
        << QByteArray("{\\rtf1\\qr a\\par{\\qc b\\par}c}") << "right,center,right";
}

void TestRtfReader::handMadeParagraphs()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, paragraphs);
    QTextDocument document;
    QString error;
    QVERIFY2(RtfReader::read(rtf, document, error), qPrintable(error));
    QStringList found;
    // One description per block, in document order, looked up through the block's text.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        found << RtfTest::describeParagraph(document, block.text());
    QCOMPARE(found.join(QLatin1Char(',')), paragraphs);
}

void TestRtfReader::groupsRestoreFormatting()
{
    // \fs counts half points, so \fs20 is 10 pt and \fs40 is 20 pt. The colour table's leading
    // semicolon leaves entry 0 empty, which makes \cf1 the 0,128,0 green.
    const QByteArray rtf =
        "{\\rtf1{\\fonttbl{\\f0 Liberation Serif;}{\\f1\\fnil Liberation Mono;}}"
        "{\\colortbl;\\red0\\green128\\blue0;}"
        "\\f0\\fs20 plain {\\b\\f1\\fs40\\cf1 inner {\\i deeper} back}"
        " outer\\b bold\\b0  unbold\\ul under\\ulnone  none\\strike s\\strike0\\plain  reset}";
    QTextDocument document;
    QString error;
    QVERIFY2(RtfReader::read(rtf, document, error), qPrintable(error));
    QCOMPARE(RtfTest::describe(document, "plain"), "Liberation Serif 10");
    QCOMPARE(RtfTest::describe(document, "inner"), "Liberation Mono 20 b fg=#008000");
    QCOMPARE(RtfTest::describe(document, "deeper"), "Liberation Mono 20 b i fg=#008000");
    // back follows the closed \i group, so italic is gone while the outer group's bold, font and
    // colour remain.
    QCOMPARE(RtfTest::describe(document, "back"), "Liberation Mono 20 b fg=#008000");
    // outer comes after the whole formatting group closes, so everything set inside it is undone.
    QCOMPARE(RtfTest::describe(document, "outer"), "Liberation Serif 10");
    QCOMPARE(RtfTest::describe(document, "bold"), "Liberation Serif 10 b");
    QCOMPARE(RtfTest::describe(document, "unbold"), "Liberation Serif 10");
    QCOMPARE(RtfTest::describe(document, "under"), "Liberation Serif 10 u");
    QCOMPARE(RtfTest::describe(document, "none"), "Liberation Serif 10");
    QCOMPARE(RtfTest::describe(document, "s"), "Liberation Serif 10 s");
    // \plain goes back to the default font and 12 pt.
    QCOMPARE(RtfTest::describe(document, "reset"), "Liberation Serif 12");

    // An empty paragraph takes the size of its paragraph mark.
    QVERIFY(RtfReader::read("{\\rtf1 a\\par{\\fs48\\par}b}", document, error));
    // \fs48 is 24 pt, and block 1 is the empty paragraph ended by the \par inside that group. The
    // document is reused here, so this also expects the read to replace its earlier content.
    QCOMPARE(document.findBlockByNumber(1).charFormat().fontPointSize(), 24.0);
}

void TestRtfReader::codePageFonts()
{
    // Each font's charset picks the code page of its \'xx bytes, whatever \ansicpg says.
    const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 Arial;}"
                           "{\\f1\\fcharset204 Arial Cyr;}{\\f2\\fcharset161 Arial Greek;}{\\f3\\cpg1250 X;}}"
                           "\\f0 \\'e9 {\\f1 \\'e9}{\\f2 \\'e1}{\\f3 \\'b9}}";
    // \f3 has no \fcharset, but \cpg1250 names its code page directly.
    QCOMPARE(readPlain(rtf), QString::fromUtf8("é йαą"));
}

void TestRtfReader::fontNames_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("family");
    QTest::newRow("plain") << QByteArray("{\\fonttbl{\\f1\\fswiss Arial;}}") << "Arial";
    // Entries may stand without their own groups, separated by semicolons alone; \f1 then picks
    // Courier New.
    QTest::newRow("no entry groups") << QByteArray("{\\fonttbl\\f0 Serif;\\f1 Courier New;}")
                                     << "Courier New";
    // Without a semicolon, the name ends at the entry's closing brace.
    QTest::newRow("entry without semicolon") << QByteArray("{\\fonttbl{\\f1 Arial}}") << "Arial";
    QTest::newRow("alternate name skipped")
        << QByteArray("{\\fonttbl{\\f1 Liberation Serif{\\*\\falt Times};}}") << "Liberation Serif";
    // A table inside a picture or a skipped group is that group's, not the document's.
    QTest::newRow("font table inside a picture")
        << QByteArray("{\\fonttbl{\\f1 Arial;}}{\\pict\\pngblip{\\fonttbl{\\f1 Symbol;}}0a}") << "Arial";
    QTest::newRow("font table inside a skipped group")
        << QByteArray("{\\fonttbl{\\f1 Arial;}}{\\*\\unknown{\\fonttbl{\\f1 Symbol;}}}") << "Arial";
    QTest::newRow("unicode name") << QByteArray("{\\fonttbl{\\f1 \\u1052?\\u1086?j;}}")
                                  << QString::fromUtf8("Моj");
    // \fcharset also decides how the \'xx bytes of the font name itself are read.
    QTest::newRow("charset name") << QByteArray("{\\fonttbl{\\f1\\fcharset204 \\'cc\\'ee;}}")
                                  << QString::fromUtf8("Мо");
}

void TestRtfReader::fontNames()
{
    QFETCH(QByteArray, table);
    QFETCH(QString, family);
    QTextDocument document;
    QString error;
    // The table is wrapped in a document whose only text is x, set in font 1.
    QVERIFY2(RtfReader::read("{\\rtf1" + table + "\\f1 x}", document, error), qPrintable(error));
    QCOMPARE(RtfTest::family(document.find(QStringLiteral("x")).charFormat()), family);
}

// Each row must fail with a message containing cause.
void TestRtfReader::brokenInput_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("cause");
    QTest::newRow("empty") << QByteArray() << "not an RTF document";
    QTest::newRow("plain text") << QByteArray("Hello {\\rtf1}") << "not an RTF document";
    // The explicit length keeps the embedded zero bytes; without it the copy would stop at the
    // first zero.
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << "not an RTF document";
    QTest::newRow("only the start") << QByteArray("{\\rtf") << "truncated";
    // Both the outer group and {\b are still open when the input ends, hence the count of 2.
    QTest::newRow("unclosed groups") << QByteArray("{\\rtf1 {\\b text") << "2 group(s) are still open";
    QTest::newRow("ends in backslash") << QByteArray("{\\rtf1 text\\") << "truncated";
    QTest::newRow("ends in hex byte") << QByteArray("{\\rtf1 text\\'e") << "truncated";
    // \bin999 asks for more bytes than remain in the input.
    QTest::newRow("binary past the end") << QByteArray("{\\rtf1 \\bin999 abc}") << "truncated";
    // The depth limit is reached long before the input ends, so this row expects the depth message
    // rather than an unclosed-groups count.
    QTest::newRow("too deep") << QByteArray("{\\rtf1 ") + QByteArray(5000, '{') << "more than 1000 deep";
}

void TestRtfReader::brokenInput()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, cause);
    QTextDocument document;
    // Starting with content shows that a failed read leaves the document empty, neither
    // half-filled nor unchanged.
    document.setPlainText(QStringLiteral("old content"));
    QString error;
    QVERIFY(!RtfReader::read(rtf, document, error));
    QVERIFY2(error.contains(cause), qPrintable(error));
    QVERIFY(document.isEmpty());
}

void TestRtfReader::fuzzFindings()
{
    // Inputs the fuzzer found, named after the fault: each must read, or be refused with a
    // reason, and what was read must come back whole from our own writer.
    const QDir dir(RtfTest::fixture(QStringLiteral("fuzz")));
    const QStringList files = dir.entryList(QDir::Files);
    // An empty directory would make the loop check nothing, so it fails here instead.
    QVERIFY(!files.isEmpty());
    for (const QString &name : files) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTextDocument document;
        QString error;
        if (!RtfReader::read(file.readAll(), document, error)) {
            // A refusal passes only with a non-empty message; the file name is printed if it has
            // none.
            QVERIFY2(!error.isEmpty(), qPrintable(name));
            continue;
        }
        QTextDocument again;
        // Whatever was read must also come back through our own writer and reader; the message
        // names the file and the error.
        QVERIFY2(RtfReader::read(RtfWriter::write(document), again, error), qPrintable(name + error));
        QCOMPARE(again.toPlainText(), document.toPlainText());
        QCOMPARE(RtfTest::looks(again), RtfTest::looks(document));
    }
}

void TestRtfReader::looksLikeRtf_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<bool>("rtf");
    // Leading whitespace is allowed, but "{\rt" is too short to count as RTF.
    QTest::newRow("rtf") << QByteArray("{\\rtf1\\ansi") << true;
    QTest::newRow("whitespace first") << QByteArray("\n\t {\\rtf1") << true;
    QTest::newRow("text") << QByteArray("Dear Sir,") << false;
    QTest::newRow("brace only") << QByteArray("{\\rt") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestRtfReader::looksLikeRtf()
{
    QFETCH(QByteArray, head);
    QFETCH(bool, rtf);
    QCOMPARE(RtfReader::looksLikeRtf(head), rtf);
}

QTEST_GUILESS_MAIN(TestRtfReader)
#include "tst_RtfReader.moc"
