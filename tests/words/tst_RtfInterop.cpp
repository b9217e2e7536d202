// Documents LibreOffice writes from sources kept here (tables, pictures, nested lists, spacing,
// page setup, scripts, hidden text and styles): our reader must get the facts out of its RTF,
// and LibreOffice must find the same facts in the RTF our writer makes of them.

#include "core/words/DocumentPrinter.h"
#include "core/words/PageSetup.h"
#include "core/words/RtfFormats.h"
#include "core/words/RtfReader.h"
#include "core/words/RtfWriter.h"
#include "core/words/TMargin.h"
#include "words/RtfTestHelpers.h"

#include <QDir>
#include <QHash>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QXmlStreamReader>

#include <map>
#include <memory>

using Orvo::Words::DocumentPrinter;
using Orvo::Words::PageSetup;
using Orvo::Words::RtfReader;
using Orvo::Words::RtfWriter;
using Orvo::Words::TMargin;
namespace RtfFormats = Orvo::Words::RtfFormats;

namespace {

// The extension chooses the conversion: .html sources go through LibreOffice's HTML filter and the
// others are converted as they are. The base name, such as "spacing", is the key each test looks
// up.
const QStringList Sources{"spacing.html", "lists.html",    "scripts.fodt",
                          "tables.html",  "pictures.fodt", "page.fodt"};

QString sourceDir() { return RtfTest::fixture(QStringLiteral("lo-interop")); }

// Runs headless LibreOffice once over all files, converting them to format in outDir. Returns an
// empty string on success, or a message carrying LibreOffice's standard error.
QString soffice(const QString &profile, const QString &format, const QString &outDir,
                const QStringList &files, bool html)
{
    // The UserInstallation setting points LibreOffice at the profile directory inside the
    // temporary directory, and every run is given the same one.
    QStringList arguments{"--headless", "-env:UserInstallation=file://" + profile};
    if (html)
        arguments << "--infilter=HTML (StarWriter)";
    arguments << "--convert-to" << format << "--outdir" << outDir;
    QProcess process;
    process.start("soffice", arguments + files);
    // Five-minute limit; a timeout, a failed start or a non-zero exit code all count as failure.
    if (!process.waitForFinished(300000) || process.exitCode() != 0)
        return "soffice failed: " + QString::fromLocal8Bit(process.readAllStandardError());
    return {};
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty array, which the callers parse as an empty document.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// What LibreOffice made of a file, from its flat ODF export: styles and the body's facts.
class FlatOdf final {
public:
    // One streaming pass collects several things. These are each style's properties and parent,
    // the text and style of each outermost paragraph, and the text inside each span style. It also
    // collects every table as rows of cells and every frame's size. Element names are compared
    // without their namespace prefix.
    explicit FlatOdf(const QByteArray &xml)
    {
        QXmlStreamReader reader(xml);
        QString style;          // the style whose properties are being read
        QStringList tableRows;  // rows of the current table
        QStringList cells;      // cells of the current row
        QString text;           // text of the paragraph being read
        QStringList spanStyles; // styles of the spans the current text sits in
        int depth = 0;          // text:p / text:h nesting
        bool inCell = false;    // text goes to the last cell
        while (!reader.atEnd()) {
            reader.readNext();
            const QString name = reader.name().toString();
            const auto attribute = [&](const char *qualified) {
                return reader.attributes().value(QLatin1String(qualified)).toString();
            };
            if (reader.isStartElement()) {
                // Page layouts are stored like styles, so pageLayoutProperty can later find them
                // among m_styles.
                if (name == "style" || name == "page-layout") {
                    style = attribute("style:name");
                    m_parent[style] = attribute("style:parent-style-name");
                    m_display[style] = attribute("style:display-name");
                } else if (name.endsWith("-properties")) {
                    // Every attribute of any *-properties element merges into the current style
                    // under its qualified name, such as "fo:margin-top".
                    for (const QXmlStreamAttribute &a : reader.attributes())
                        m_styles[style][a.qualifiedName().toString()] = a.value().toString();
                } else if (name == "p" || name == "h") {
                    // Only the outermost paragraph starts new text and a style entry, so text in
                    // nested paragraphs joins the outer one. Styles are appended at the start and
                    // texts at the end, one each per outermost paragraph, so equal indices match.
                    if (depth++ == 0) {
                        text.clear();
                        m_paragraphStyle.append(attribute("text:style-name"));
                    }
                } else if (name == "span") {
                    spanStyles << attribute("text:style-name");
                } else if (name == "tab") {
                    text += '\t';
                } else if (name == "frame") {
                    // Frame size in rounded points, so a 2in by 1in frame reads "144x72".
                    m_frames << QString("%1x%2")
                                    .arg(RtfTest::points(attribute("svg:width")))
                                    .arg(RtfTest::points(attribute("svg:height")));
                } else if (name == "table-row") {
                    cells.clear();
                } else if (name == "table-cell") {
                    const QString span = attribute("table:number-columns-spanned");
                    // A spanning cell starts with its column count in brackets and a covered cell
                    // is "-". This is the same notation describeTable uses for our side.
                    cells << (span.toInt() > 1 ? "(" + span + ")" : QString());
                    inCell = true;
                } else if (name == "covered-table-cell") {
                    cells << "-";
                } else if (name == "table") {
                    tableRows.clear();
                }
            } else if (reader.isCharacters() && depth > 0) {
                text += reader.text();
                // Text counts for every span still open, and spans with the same style name add
                // their text to one entry.
                for (const QString &span : std::as_const(spanStyles))
                    m_spanText[span] += reader.text();
                // Paragraph text inside a cell is also appended to the cell's string.
                if (inCell)
                    cells.last() += reader.text();
            } else if (reader.isEndElement()) {
                if (name == "span")
                    spanStyles.removeLast();
                else if ((name == "p" || name == "h") && --depth == 0)
                    m_paragraphs.append(text);
                else if (name == "table-cell")
                    inCell = false;
                else if (name == "table-row")
                    tableRows << cells.join('|');
                else if (name == "table")
                    m_tables << tableRows.join('/');
            }
        }
    }

    /// A property of a style or the styles it inherits from.
    QString property(QString style, const QString &key) const
    {
        // Walks from the style up its parents, at most 16 levels, and returns the first value set.
        // For example, a paragraph style without fo:line-height takes its parent's. An empty name,
        // an unknown key or a broken chain gives an empty string.
        for (int guard = 0; guard < 16 && !style.isEmpty(); ++guard, style = m_parent.value(style))
            if (m_styles.value(style).contains(key))
                return m_styles.value(style).value(key);
        return {};
    }
    QString paragraphStyle(const QString &text) const
    {
        // With duplicate paragraph texts, the first one's style is returned; text not found gives
        // an empty string.
        const qsizetype index = m_paragraphs.indexOf(text);
        return index < 0 ? QString() : m_paragraphStyle.value(index);
    }
    /// The style of the span holding exactly this text.
    QString spanStyle(const QString &text) const
    {
        // Matches the whole text gathered for a span style. If two styles hold the same text, the
        // hash's iteration order decides which is returned.
        for (auto it = m_spanText.begin(); it != m_spanText.end(); ++it)
            if (it.value() == text)
                return it.key();
        return {};
    }
    /// The names of a style and of the styles it inherits from.
    QString lineage(QString style) const
    {
        QStringList names;
        // Both the internal name and the display name of each style in the chain are listed, so a
        // check can match either form.
        for (int guard = 0; guard < 16 && !style.isEmpty(); ++guard, style = m_parent.value(style))
            names << style << m_display.value(style);
        return names.join(',');
    }
    QString pageLayoutProperty(const QString &key) const
    {
        // A style counts as a page layout when it has fo:page-width; with several, the hash's
        // iteration order picks one.
        for (auto it = m_styles.begin(); it != m_styles.end(); ++it)
            if (it.value().contains("fo:page-width") && it.value().contains(key))
                return it.value().value(key);
        return {};
    }
    QStringList tables() const { return m_tables; }
    QStringList frames() const { return m_frames; }

private:
    QHash<QString, QHash<QString, QString>> m_styles;
    QHash<QString, QString> m_parent;
    QHash<QString, QString> m_display;
    QStringList m_paragraphs;
    QStringList m_paragraphStyle;
    QHash<QString, QString> m_spanText;
    QStringList m_tables;
    QStringList m_frames;
};

/// The block holding text, in the whole document (tables included).
QTextBlock blockWith(const QTextDocument &document, const QString &text)
{
    // The search covers table cells too. Text not found gives a null cursor, whose block is
    // invalid.
    return document.find(text).block();
}

/// A table as "a|b|c/d|(2)e|f": cells by row, a spanning cell with its column count, a covered one as "-".
QString describeTable(const QTextTable &table)
{
    QStringList rows;
    for (int row = 0; row < table.rows(); ++row) {
        QStringList cells;
        for (int column = 0; column < table.columns(); ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            // cellAt on a covered position returns the spanning cell, whose origin differs from
            // the asked-for row and column.
            if (cell.row() != row || cell.column() != column) {
                cells << "-";
                continue;
            }
            QTextCursor cursor = cell.firstCursorPosition();
            // Selecting from the cell's first to its last position takes the cell's whole text. In
            // the expected string, "(2)Total" spans two columns, so the next position reads "-".
            cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            cells << (cell.columnSpan() > 1 ? QString("(%1)").arg(cell.columnSpan()) : QString())
                    + cursor.selectedText();
        }
        rows << cells.join('|');
    }
    return rows.join('/');
}

} // namespace

class TestRtfInterop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void spacing_data();
    void spacing();
    void nestedListNumbers();
    void scriptsHiddenAndStyles();
    void tables();
    void pictures();
    void pageSetup();

private:
    // map::at throws when a test asks for a name initTestCase did not load, for example after a
    // failed conversion.
    const QTextDocument &ours(const QString &name) { return *m_ours.at(name); }
    const FlatOdf &back(const QString &name) { return *m_back.at(name); }

    QTemporaryDir m_dir;
    QString m_error;
    std::map<QString, std::unique_ptr<QTextDocument>> m_ours; // our reading of LibreOffice's RTF
    // Each document is read twice: ours is our reader's view of LibreOffice's RTF, and back is
    // LibreOffice's view of the RTF our writer made from it.
    std::map<QString, std::unique_ptr<FlatOdf>> m_back;       // LibreOffice's reading of our RTF
    QHash<QString, QString> m_backText;                       // ... as its text export
};

void TestRtfInterop::initTestCase()
{
    // The pipeline goes from the sources through LibreOffice to RTF in theirs, then through
    // RtfReader to m_ours, then through RtfWriter to RTF in ours. LibreOffice finally turns that
    // RTF back into flat ODF and UTF-8 text in back.
    QVERIFY(m_dir.isValid());
    const QString profile = m_dir.filePath("profile");
    const QString theirs = m_dir.filePath("theirs");
    const QString mine = m_dir.filePath("ours");
    const QString back = m_dir.filePath("back");
    // Only the directory our own code writes into is created here; the others are given to
    // LibreOffice as output directories.
    QVERIFY(QDir().mkpath(mine));
    // Four LibreOffice runs in all, each converting every file at once: a start costs a second.
    QStringList html, flat;
    for (const QString &source : Sources)
        (source.endsWith(".html") ? html : flat) << sourceDir() + "/" + source;
    m_error = soffice(profile, "rtf", theirs, flat, false);
    if (m_error.isEmpty())
        m_error = soffice(profile, "rtf", theirs, html, true);
    QVERIFY2(m_error.isEmpty(), qPrintable(m_error));
    QStringList written;
    for (const QString &source : Sources) {
        // completeBaseName turns "tables.html" into "tables", the name of LibreOffice's RTF output
        // and the key for every map.
        const QString name = QFileInfo(source).completeBaseName();
        auto document = std::make_unique<QTextDocument>();
        QString error;
        QVERIFY2(RtfReader::read(readAll(theirs + "/" + name + ".rtf"), *document, error),
                 qPrintable(name + ": " + error));
        QFile out(mine + "/" + name + ".rtf");
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The writer's output is written straight back so LibreOffice can read our RTF for the
        // return trip.
        out.write(RtfWriter::write(*document));
        written << out.fileName();
        m_ours[name] = std::move(document);
    }
    m_error = soffice(profile, "fodt", back, written, false);
    if (m_error.isEmpty())
        m_error = soffice(profile, "txt:Text (encoded):UTF8", back, written, false);
    QVERIFY2(m_error.isEmpty(), qPrintable(m_error));
    for (const QString &source : Sources) {
        const QString name = QFileInfo(source).completeBaseName();
        m_back[name] = std::make_unique<FlatOdf>(readAll(back + "/" + name + ".fodt"));
        // Any byte-order mark in the text export is removed, so searches in the text are not
        // thrown off by it.
        m_backText[name] = QString::fromUtf8(readAll(back + "/" + name + ".txt")).remove(QChar(0xFEFF));
    }
}

void TestRtfInterop::spacing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lineHeight");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("1.15 lines, 12 pt before, 6 after") << "Spaced paragraph"
                                                       << "115%" << 12 << 6;
    QTest::newRow("double") << "Double paragraph"
                            << "200%" << -1 << -1;
}

void TestRtfInterop::spacing()
{
    QFETCH(QString, text);
    QFETCH(QString, lineHeight);
    QFETCH(int, before);
    QFETCH(int, after);
    const QTextBlockFormat format = blockWith(ours("spacing"), text).blockFormat();
    // Line spacing must be proportional, and lineHeight is its percentage, so 115 prints as
    // "115%".
    QCOMPARE(format.lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
    QCOMPARE(QString::number(qRound(format.lineHeight())) + "%", lineHeight);
    if (before >= 0)
        QCOMPARE(qRound(format.topMargin()), before);
    if (after >= 0)
        QCOMPARE(qRound(format.bottomMargin()), after);

    const FlatOdf &odf = back("spacing");
    const QString style = odf.paragraphStyle(text);
    // LibreOffice's fo:line-height, found through the paragraph style and its parents, must be the
    // same percentage string.
    QCOMPARE(odf.property(style, "fo:line-height"), lineHeight);
    if (before >= 0)
        QCOMPARE(RtfTest::points(odf.property(style, "fo:margin-top")), before);
    if (after >= 0)
        QCOMPARE(RtfTest::points(odf.property(style, "fo:margin-bottom")), after);
}

void TestRtfInterop::nestedListNumbers()
{
    // The outer list goes on counting after the nested one, in our reading and in LibreOffice's.
    const QTextDocument &document = ours("lists");
    // Each paragraph's marker is its list indent, then either "disc" or the item text Qt numbers.
    // "1 3." means indent 1, third item.
    const auto marker = [&](const QString &text) {
        const QTextBlock block = blockWith(document, text);
        const QTextList *list = block.textList();
        if (!list)
            return QString("none");
        const bool bullet = list->format().style() == QTextListFormat::ListDisc;
        return QString::number(list->format().indent()) + " "
            + (bullet ? QString("disc") : list->itemText(block));
    };
    QCOMPARE(marker("Bread"), "1 1.");
    QCOMPARE(marker("Milk"), "1 2.");
    QCOMPARE(marker("Whole"), "2 disc");
    QCOMPARE(marker("Skimmed"), "2 disc");
    // Cheese is numbered 3, not 1, because the outer list keeps counting after the nested list
    // ends.
    QCOMPARE(marker("Cheese"), "1 3.");
    QCOMPARE(marker("After the list"), "none");

    const QString text = m_backText["lists"];
    // The text export writes the numbers LibreOffice gave each item at the start of its line.
    for (const char *line : {"1. Bread", "2. Milk", "3. Cheese"})
        QVERIFY2(text.contains(QString::fromLatin1(line)), qPrintable(text));
    // A bullet, though LibreOffice draws its own glyph for the nested level.
    QVERIFY2(text.contains(QRegularExpression(QString::fromUtf8("[\u2022\u25E6\u25AA] Whole"))),
             qPrintable(text));
}

void TestRtfInterop::scriptsHiddenAndStyles()
{
    const QTextDocument &document = ours("scripts");
    // Superscript and subscript.
    QTextBlock formula = blockWith(document, "E=mc");
    QStringList scripts;
    // Fragments with non-normal vertical alignment are collected as text@alignment. In Qt's enum 1
    // is superscript and 2 is subscript, so the expected list is one superscript 2 and then one
    // subscript 2.
    for (auto it = formula.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().verticalAlignment() != QTextCharFormat::AlignNormal)
            scripts << it.fragment().text() + "@"
                    + QString::number(it.fragment().charFormat().verticalAlignment());
    QCOMPARE(scripts, QStringList({"2@1", "2@2"}));
    // Hidden text is kept but not shown: it is not in the visible text.
    const QTextBlock visible = blockWith(document, "Visible");
    // The hidden run is held as one object replacement character between the visible words.
    QCOMPARE(visible.text(), "Visible" + QString(QChar::ObjectReplacementCharacter) + "End");
    QTextCursor hidden(visible);
    // "Visible" is 7 characters long, so at position + 8 the cursor sits just after the
    // replacement character, and charFormat reports that character's format.
    hidden.setPosition(visible.position() + 8);
    QCOMPARE(hidden.charFormat().stringProperty(RtfFormats::HiddenText), "Secret");
    // The heading style: its name, and its look applied from the style sheet.
    const QTextBlock heading = blockWith(document, "Chapter heading");
    QCOMPARE(heading.blockFormat().stringProperty(RtfFormats::StyleName), "Heading 1");
    // The bold weight is checked on the heading's first character, where it comes from the style
    // sheet.
    QCOMPARE(QTextCursor(heading).charFormat().fontWeight() >= QFont::Bold, true);

    const FlatOdf &odf = back("scripts");
    // The span that holds exactly "Secret" must have text:display set to none, either itself or
    // through a parent style.
    QVERIFY2(odf.property(odf.spanStyle("Secret"), "text:display") == "none", "hidden text not hidden");
    // The heading keeps its style's name and look.
    const QString headingStyle = odf.paragraphStyle("Chapter heading");
    QVERIFY2(odf.lineage(headingStyle).contains("Heading 1"), qPrintable(odf.lineage(headingStyle)));
    // Bold, from the style or from the run, as our writer repeats a style's look on its runs.
    const QString runStyle = odf.spanStyle("Chapter heading");
    QVERIFY(odf.property(headingStyle, "fo:font-weight") == "bold"
            || odf.property(runStyle, "fo:font-weight") == "bold");
    // In the text export the scripts collapse to plain digits, so the formula reads as ordinary
    // text.
    QVERIFY(m_backText["scripts"].contains("E=mc2 and H2O"));
}

void TestRtfInterop::tables()
{
    const QTextDocument &document = ours("tables");
    // A cursor in the Apples paragraph has the table as its current frame; the cast gives null
    // when the paragraph is not in a table.
    const auto *table = qobject_cast<QTextTable *>(QTextCursor(blockWith(document, "Apples")).currentFrame());
    QVERIFY(table);
    const QString expected = "Name|Qty|Price/Apples|3|1.20/(2)Total|-|3.60";
    QCOMPARE(describeTable(*table), expected);
    // The header is bold and centred; the shaded cell keeps its colour, the cells their borders.
    QCOMPARE(RtfTest::describeParagraph(document, "Qty"), "center");
    QVERIFY(QTextCursor(blockWith(document, "Qty")).charFormat().fontWeight() >= QFont::Bold);
    // Cell (1, 1) is the Apples row's quantity cell, expected in pure yellow with a left border.
    const QTextTableCellFormat shaded = table->cellAt(1, 1).format().toTableCellFormat();
    QCOMPARE(shaded.background().color(), QColor(255, 255, 0));
    QVERIFY(shaded.leftBorder() > 0);
    QVERIFY(blockWith(document, "After the table").isValid());
    // The paragraph after the table must exist and lie outside any table, so the table was closed
    // properly.
    QVERIFY(!QTextCursor(blockWith(document, "After the table")).currentTable());

    const QStringList theirs = back("tables").tables();
    // Exactly one table must come back, in the same row/cell notation that describeTable uses.
    QCOMPARE(theirs.size(), 1);
    QCOMPARE(theirs.first(), expected);
}

void TestRtfInterop::pictures()
{
    // 40 x 20 pixels shown at 2 x 1 inches (144 x 72 points, 192 x 96 document pixels).
    const QTextDocument &document = ours("pictures");
    QStringList images;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
                // The image resource may hold a decoded image or encoded bytes, so both are tried
                // and the width is taken from whichever is not null.
                const QImage data = qvariant_cast<QImage>(
                    document.resource(QTextDocument::ImageResource, QUrl(image.name())));
                const QImage fromBytes = QImage::fromData(
                    document.resource(QTextDocument::ImageResource, QUrl(image.name())).toByteArray());
                images << QString("%1x%2 %3")
                              .arg(qRound(image.width()))
                              .arg(qRound(image.height()))
                              .arg((data.isNull() ? fromBytes : data).width());
            }
    QCOMPARE(images, QStringList{"192x96 40"}); // the PNG, not its metafile fallback
    // LibreOffice's frame for our picture must again be 2 by 1 inches, which is 144 by 72 points.
    QCOMPARE(back("pictures").frames(), QStringList{"144x72"});
}

void TestRtfInterop::pageSetup()
{
    // The optional is empty when no page setup can be taken from the document.
    const std::optional<PageSetup> page = PageSetup::of(ours("page"));
    QVERIFY(page);
    // A4 across, margins 2 cm left, 3 right, 1.5 top, 2.5 bottom (in twips, within rounding).
    QVERIFY2(std::abs(page->paperWidth - 16838) <= 2 && std::abs(page->paperHeight - 11906) <= 2,
             qPrintable(QString("%1x%2").arg(page->paperWidth).arg(page->paperHeight)));
    QVERIFY(page->landscape);
    QVERIFY(std::abs(page->marginLeft - 1134) <= 2 && std::abs(page->marginRight - 1701) <= 2);
    QVERIFY(std::abs(page->marginTop - 850) <= 2 && std::abs(page->marginBottom - 1417) <= 2);

    const FlatOdf &odf = back("page");
    // A4 landscape in points is 842 by 595. The 2 cm and 3 cm side margins round to 57 and 85
    // points.
    QCOMPARE(RtfTest::points(odf.pageLayoutProperty("fo:page-width")), 842);
    QCOMPARE(RtfTest::points(odf.pageLayoutProperty("fo:page-height")), 595);
    QCOMPARE(odf.pageLayoutProperty("style:print-orientation"), "landscape");
    QCOMPARE(RtfTest::points(odf.pageLayoutProperty("fo:margin-left")), 57);
    QCOMPARE(RtfTest::points(odf.pageLayoutProperty("fo:margin-right")), 85);

    // Printed on its own paper, whatever the device was set to.
    const QString pdf = m_dir.filePath("page.pdf");
    {
        QPdfWriter writer(pdf);
        // The writer is set to Letter on purpose, so an A4 landscape result shows the document's
        // own paper setup was used.
        writer.setPageSize(QPageSize(QPageSize::Letter));
        QString error;
        // The writer lives in its own block so the PDF is finished and closed before pdfinfo reads
        // it.
        QVERIFY2(DocumentPrinter::print(ours("page"), writer, TMargin(), error), qPrintable(error));
    }
    QProcess pdfinfo;
    pdfinfo.start("pdfinfo", {pdf});
    QVERIFY(pdfinfo.waitForFinished(60000));
    const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
    // pdfinfo must report an A4 landscape page, about 842 by 595 points, with any fraction
    // allowed, rather than Letter's 612 by 792.
    QVERIFY2(info.contains(QRegularExpression("Page size: +(841\\.\\d+|842) x 595(\\.\\d+)? pts")),
             qPrintable(info));
}

QTEST_MAIN(TestRtfInterop)
#include "tst_RtfInterop.moc"
