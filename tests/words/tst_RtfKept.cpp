// Facts other writers put in their RTF that must survive our reading and our writing: a
// paragraph's own formatting beside its style, list labels and bullets, tab stop kinds, tables
// inside tables.
// Each fixture is read, written back and read again; both readings must show the fact.

#include "core/words/DocumentLink.h"
#include "core/words/RtfFormats.h"
#include "core/words/RtfReader.h"
#include "core/words/RtfWriter.h"
#include "words/RtfTestHelpers.h"

#include <QDir>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QXmlStreamReader>

#include <memory>

using Orvo::Words::RtfReader;
using Orvo::Words::RtfWriter;

namespace {

/// The fixture as read, and as read again after our writer wrote it ("read"/"written back").
void addReadings(const char *fixture)
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("writtenBack");
    // Each fixture gets two rows with the same file name: one checks the first reading, and one
    // checks the reading of what the writer produced from it.
    QTest::newRow("read") << QString::fromLatin1(fixture) << false;
    QTest::newRow("written back") << QString::fromLatin1(fixture) << true;
}

// Returns null, after a warning, when either reading fails, and callers stop at QVERIFY(document).
// With writtenBack set, only what RtfWriter kept of the first reading reaches the result.
std::unique_ptr<QTextDocument> load(const QString &fixture, bool writtenBack)
{
    auto document = std::make_unique<QTextDocument>();
    QString error;
    // On failure the reader fills error, which is printed with the fixture name so the row that
    // failed can be found.
    if (!RtfReader::read(RtfTest::readFixture(fixture), *document, error)) {
        qWarning("%s: %s", qPrintable(fixture), qPrintable(error));
        return {};
    }
    if (!writtenBack)
        return document;
    // A fresh document for the second reading, so nothing from the first reading can show through
    // in the checks.
    auto again = std::make_unique<QTextDocument>();
    if (!RtfReader::read(RtfWriter::write(*document), *again, error)) {
        qWarning("%s written back: %s", qPrintable(fixture), qPrintable(error));
        return {};
    }
    return again;
}

QTextBlock blockWith(const QTextDocument &document, const QString &text)
{
    // Finds the first occurrence of the text, searching from the document's start, and returns the
    // paragraph that holds it; the test texts are chosen to occur once.
    return document.find(text).block();
}

/// What LibreOffice shows of a document, from its flat ODF export, as sorted lines: each
/// paragraph with its alignment, tab stops and list label; links; footnotes; headers and footers.
QStringList libreOfficeFacts(const QByteArray &fodt)
{
    // A style's own settings, each empty when the style leaves it unset; resolve fills the gaps
    // from the parent chain.
    struct Style {
        QString parent, align, tabs, width;
    };
    QHash<QString, Style> styles;
    // Filled from text:list-level-style-* elements, for example "L1/2" -> "a)" for a numbered
    // second level.
    QHash<QString, QString> levels; // "list style/level" -> its label
    QStringList facts;
    // Grows by one entry per nested text:list, so its size is the level of the current item.
    QStringList lists; // the styles of the open text:list elements
    QString style, listStyle, text, paragraphStyle, link, linkText, note, headerFooter, headerFooterText;
    QStringList tabs;
    // Per open table, innermost last: the current row's cells and the column widths.
    QList<QStringList> cells, columns;
    // depth counts open body paragraphs outside notes; inNote and inCitation count open note and
    // note-mark elements, so characters can be routed to the right buffer.
    int depth = 0, inNote = 0, inCitation = 0;
    // Walks from the named style up through its parents and returns the first non-empty value of
    // the member. An unknown name yields a default Style with no parent, which ends the walk, and
    // the guard stops after 16 steps on a cyclic chain. Example: P3 sets no alignment and its
    // parent sets "center", so P3 resolves to "center".
    const auto resolve = [&](QString name, QString Style::*member) {
        for (int guard = 0; guard < 16 && !name.isEmpty(); ++guard, name = styles.value(name).parent)
            if (!(styles.value(name).*member).isEmpty())
                return styles.value(name).*member;
        return QString();
    };
    QXmlStreamReader reader(fodt);
    while (!reader.atEnd()) {
        reader.readNext();
        // The qualified name keeps the namespace prefix, which is why every comparison below uses
        // names like "style:style".
        const QString name = reader.qualifiedName().toString();
        const auto attribute = [&](const char *qualified) {
            return reader.attributes().value(QLatin1String(qualified)).toString();
        };
        if (reader.isStartElement()) {
            if (name == "style:style") {
                // Remembers the style being defined; the property elements that follow inside it
                // are stored under this name.
                style = attribute("style:name");
                styles[style].parent = attribute("style:parent-style-name");
            } else if (name == "style:paragraph-properties"
                       && reader.attributes().hasAttribute("fo:text-align")) {
                QString align = attribute("fo:text-align");
                // ODF's "start" and "end" are mapped to "left" and "right" so facts read the same
                // way as the RTF checks.
                align = align == "start" ? "left" : align == "end" ? "right" : align;
                styles[style].align = align;
            } else if (name == "style:table-column-properties") {
                // Column widths are kept in points, via RtfTest::points, on the column style;
                // table:table-column looks them up by name.
                styles[style].width = QString::number(RtfTest::points(attribute("style:column-width")));
            } else if (name == "table:table") {
                cells.append(QStringList());
                columns.append(QStringList());
            } else if (name == "table:table-column" && !columns.isEmpty()) {
                // A missing repeat count reads as 0, and the max makes it 1. A count of 3 appends
                // the style's width three times, one entry per column.
                const int repeated = std::max(attribute("table:number-columns-repeated").toInt(), 1);
                for (int i = 0; i < repeated; ++i)
                    columns.last() << styles.value(attribute("table:style-name")).width;
            } else if (name == "table:table-row" && !cells.isEmpty()) {
                // A new row starts with no cells in the innermost table; an outer table's row is
                // untouched while an inner table is open.
                cells.last().clear();
            } else if (name == "table:table-cell" && !cells.isEmpty()) {
                // Spans are shown only when greater than 1, for example "(3)" across or "(2
                // down)"; a missing attribute reads as 0 and adds nothing.
                const int span = attribute("table:number-columns-spanned").toInt();
                const int down = attribute("table:number-rows-spanned").toInt();
                cells.last() << (span > 1 ? "(" + QString::number(span) + ")" : QString())
                        + (down > 1 ? "(" + QString::number(down) + " down)" : QString());
            } else if (name == "table:covered-table-cell" && !cells.isEmpty()) {
                // Covered cells keep their slot as "-", so a row spanning three columns reads
                // "(3)Wide left|-|-".
                cells.last() << "-";
            } else if (name == "style:tab-stops") {
                // Tab stops are collected per tab-stops element and stored on the current style
                // when the element ends.
                tabs.clear();
            } else if (name == "style:tab-stop") {
                const QString type = attribute("style:type");
                // Each stop is written as position in points, type, and the alignment character. A
                // missing type means left, and a decimal stop on "." reads "324 char.".
                tabs << QString::number(RtfTest::points(attribute("style:position"))) + ' '
                        + (type.isEmpty() ? "left" : type) + attribute("style:char");
            } else if (name == "text:list-style") {
                listStyle = attribute("style:name");
            } else if (name.startsWith("text:list-level-style-")) {
                const QString key = listStyle + '/' + attribute("text:level");
                // Bullet levels read "bullet " plus their character. Numbered levels read prefix,
                // format and suffix, so an empty prefix, "a" and ")" give "a)".
                levels[key] = name.endsWith("bullet") ? "bullet " + attribute("text:bullet-char")
                                                      : attribute("style:num-prefix")
                        + attribute("style:num-format") + attribute("style:num-suffix");
            } else if (name == "style:header" || name == "style:footer") {
                // Drops the six-character "style:" prefix, leaving "header" or "footer" for the
                // fact.
                headerFooter = name.mid(6);
                headerFooterText.clear();
            } else if (name == "text:list") {
                const QString listName = attribute("text:style-name");
                // A nested text:list without its own style name takes the enclosing list's style,
                // so the level key stays under one list style.
                lists << (listName.isEmpty() && !lists.isEmpty() ? lists.last() : listName);
            } else if (name == "text:note") {
                ++inNote;
                // Note text is gathered apart from body text, so a note's words never join the
                // paragraph fact.
                note.clear();
            } else if (name == "text:note-citation") {
                // Characters inside the note mark are the mark's number, which is left out of the
                // note text.
                ++inCitation;
            } else if (name == "text:a") {
                link = attribute("xlink:href");
                linkText.clear();
            } else if ((name == "text:p" || name == "text:h") && inNote == 0 && depth++ == 0) {
                text.clear();
                paragraphStyle = attribute("text:style-name");
            } else if (name == "text:tab" && inNote == 0) {
                // A tab element becomes a real tab character, as in the "Left\tCentre..." fact.
                text += '\t';
            }
        } else if (reader.isEndElement()) {
            if (name == "style:tab-stops") {
                styles[style].tabs = tabs.join(", ");
            } else if (name == "table:table-row" && !cells.isEmpty()) {
                // A table inside a table's cell says so, with its depth.
                const QString nested =
                    cells.size() > 1 ? "nested " + QString::number(cells.size()) + ' ' : "";
                // Example: a row of the inner table while the outer one is open reads "nested 2
                // row: Inner three|Inner four".
                facts << nested + "row: " + cells.last().join('|');
            } else if (name == "table:table" && !cells.isEmpty()) {
                const QString nested =
                    cells.size() > 1 ? "nested " + QString::number(cells.size()) + ' ' : "";
                // The column widths, in points, are reported when the table closes, and then its
                // entries are dropped so the enclosing table is innermost again.
                facts << nested + "columns: " + columns.last().join(' ');
                cells.removeLast();
                columns.removeLast();
            } else if (name == "style:header" || name == "style:footer") {
                // Header and footer text becomes a fact of its own, and clearing headerFooter lets
                // later characters reach body text again.
                facts << headerFooter + ": " + headerFooterText.trimmed();
                headerFooter.clear();
            } else if (name == "text:list") {
                lists.removeLast();
            } else if (name == "text:note") {
                --inNote;
                // Each note gives one fact with its trimmed text, for example "note: Before
                // taxes.".
                facts << "note: " + note.trimmed();
            } else if (name == "text:note-citation") {
                --inCitation;
            } else if (name == "text:a") {
                facts << "link " + linkText + " -> " + link;
                // Clearing the address stops later characters from being added to linkText.
                link.clear();
            } else if ((name == "text:p" || name == "text:h") && inNote == 0 && --depth == 0
                       && headerFooter.isEmpty() && !text.trimmed().isEmpty()) {
                // The alignment comes through the style chain, and "left" stands in when no style
                // in the chain sets one.
                const QString align = resolve(paragraphStyle, &Style::align);
                QString fact = text.trimmed() + ": " + (align.isEmpty() ? "left" : align);
                if (const QString stops = resolve(paragraphStyle, &Style::tabs); !stops.isEmpty())
                    fact += " tabs " + stops;
                if (!lists.isEmpty())
                    fact += " label " + levels.value(lists.first() + '/' + QString::number(lists.size()));
                facts << fact;
            }
        } else if (reader.isCharacters()) {
            // Characters go to exactly one of header/footer, note or paragraph text, in that order
            // of precedence; cell and link text are filled in addition.
            const QString chars = reader.text().toString();
            if (!headerFooter.isEmpty())
                headerFooterText += chars;
            else if (inNote > 0 && inCitation == 0)
                note += chars;
            else if (inNote == 0 && depth > 0)
                text += chars;
            // A cell's text is appended to its span marker, so cells read "(2 down)Down two".
            if (inNote == 0 && depth > 0 && !cells.isEmpty() && !cells.last().isEmpty())
                cells.last().last() += chars;
            if (!link.isEmpty() && inNote == 0)
                linkText += chars;
        }
    }
    // Sorting makes the list independent of element order, so two exports can be compared as a
    // whole.
    facts.sort();
    return facts;
}

QString soffice(const QString &profile, const QString &outDir, const QStringList &files)
{
    // Converts the given files to flat ODF in outDir. It returns an empty string on success and
    // otherwise a message with the process's error output.
    QProcess process;
    process.start("soffice",
                  QStringList{"--headless", "-env:UserInstallation=file://" + profile, "--convert-to", "fodt",
                              "--outdir", outDir}
                      + files);
    // waitForFinished gives up after 300000 ms, five minutes. A timeout, a failed start or a
    // nonzero exit code all count as failure.
    if (!process.waitForFinished(300000) || process.exitCode() != 0)
        return "soffice failed: " + QString::fromLocal8Bit(process.readAllStandardError());
    return {};
}

// Every fixture is converted in one run; the base names used in libreOfficeReadsTheSame_data must
// be among these names without ".rtf".
const QStringList Fixtures{"direct-over-style.rtf", "list-labels.rtf", "tab-kinds.rtf",     "hyperlinks.rtf",
                           "notes-headers.rtf",     "row-edges.rtf",   "nested-tables.rtf", "merges.rtf"};

} // namespace

// Each slot with a _data partner runs once per row; the others run once.
class TestRtfKept : public QObject {
    Q_OBJECT
private slots:
    void directFormattingBeatsStyle_data() { addReadings("direct-over-style.rtf"); }
    void directFormattingBeatsStyle();
    void listLabels_data() { addReadings("list-labels.rtf"); }
    void listLabels();
    void symbolFontBulletIsADisc();
    void tabKinds_data() { addReadings("tab-kinds.rtf"); }
    void tabKinds();
    void hyperlinks_data() { addReadings("hyperlinks.rtf"); }
    void hyperlinks();
    void footnotesAndHeaders_data() { addReadings("notes-headers.rtf"); }
    void footnotesAndHeaders();
    void rowsKeepTheirCells_data() { addReadings("row-edges.rtf"); }
    void rowsKeepTheirCells();
    void nestedTables_data() { addReadings("nested-tables.rtf"); }
    void nestedTables();
    void nestedTableShapes_data();
    void nestedTableShapes();
    void openableLinks_data();
    void openableLinks();
    void libreOfficeReadsTheSame_data();
    void libreOfficeReadsTheSame();
};

void TestRtfKept::directFormattingBeatsStyle()
{
    QFETCH(QString, fixture);
    QFETCH(bool, writtenBack);
    const auto document = load(fixture, writtenBack);
    QVERIFY(document);
    // Alignment and list of each paragraph, then its left indent and space after in points.
    const auto describe = [&](const QString &text) {
        const QTextBlockFormat format = blockWith(*document, text).blockFormat();
        return RtfTest::describeParagraph(*document, text)
            + QStringLiteral(" li=%1 sa=%2")
                  .arg(qRound(format.leftMargin()))
                  .arg(qRound(format.bottomMargin()));
    };
    // Direct alignment wins whether it comes before or after the style in the paragraph.
    QCOMPARE(describe("Centred before the style"), "center li=0 sa=6");
    QCOMPARE(describe("Right before the style"), "right li=0 sa=6");
    QCOMPARE(describe("Centred after the style"), "center li=0 sa=6");
    // Without direct formatting, the style supplies justification, 72 points of indent and 12
    // after. Direct values of 36 and 3 override those while the style's justification stays.
    QCOMPARE(describe("Justified by the style"), "justify li=72 sa=12");
    QCOMPARE(describe("Indented directly"), "justify li=36 sa=3");
    // Only the first two words, alignment and list, are compared for list items; their margins
    // come from the list.
    QCOMPARE(describe("Listed before the style").section(' ', 0, 1), "left disc");
    QCOMPARE(describe("Old bullet before the style").section(' ', 0, 1), "center disc");
    QCOMPARE(describe("Plain body"), "left li=0 sa=6");
}

void TestRtfKept::listLabels()
{
    QFETCH(QString, fixture);
    QFETCH(bool, writtenBack);
    const auto document = load(fixture, writtenBack);
    QVERIFY(document);
    // The level and the label each item shows.
    const auto label = [&](const QString &text) {
        const QTextBlock block = blockWith(*document, text);
        const QTextList *list = block.textList();
        if (!list)
            return QStringLiteral("none");
        const QTextListFormat format = list->format();
        QString shown;
        switch (format.style()) {
        case QTextListFormat::ListDisc:
            shown = QStringLiteral("disc");
            break;
        case QTextListFormat::ListCircle:
            shown = QStringLiteral("circle");
            break;
        case QTextListFormat::ListSquare:
            shown = QStringLiteral("square");
            break;
        default:
            // Every style other than the three bullet kinds shows the label as numbered.
            shown = list->itemText(block);
        }
        return QString::number(format.indent()) + ' ' + shown;
    };
    QCOMPARE(label("First step"), "1 1.");
    QCOMPARE(label("Sub step"), "2 a)");
    QCOMPARE(label("Other sub step"), "2 b)");
    QCOMPARE(label("Detail"), "3 (i)");
    QCOMPARE(label("Second step"), "1 2.");
    QCOMPARE(label("Dot bullet"), "1 disc");
    QCOMPARE(label("Circle bullet"), "2 circle");
    QCOMPARE(label("Square bullet"), "3 square");
    QCOMPARE(label("After the lists"), "none");
    // The very character, which is what other programs show.
    const auto bullet = [&](const QString &text) {
        // Reads the bullet character kept on the list format. textList() is only dereferenced for
        // the three bullet items, which the checks above already required to be in lists.
        return blockWith(*document, text)
            .textList()
            ->format()
            .stringProperty(Orvo::Words::RtfFormats::BulletText);
    };
    QCOMPARE(bullet("Dot bullet"), QString(QChar(0x2022)));
    QCOMPARE(bullet("Circle bullet"), QString(QChar(0x25E6)));
    QCOMPARE(bullet("Square bullet"), QString(QChar(0x25AA)));
}

void TestRtfKept::symbolFontBulletIsADisc()
{
    // Word's bullet: \'b7 in the Symbol font, a middle dot in any other; it must not come
    // back as one.
    const QByteArray rtf =
        "{\\rtf1{\\fonttbl{\\f1\\ftech Symbol;}}{\\*\\listtable{\\list{\\listlevel\\levelnfc23"
        "{\\leveltext\\'01\\'b7;}\\f1}\\listid5}}{\\*\\listoverridetable{\\listoverride"
        "\\listid5\\ls1}}\\pard\\ls1 Item\\par}";
    QTextDocument document;
    QString error;
    QVERIFY2(RtfReader::read(rtf, document, error), qPrintable(error));
    // The first block is the "Item" paragraph, which must belong to the list.
    const QTextList *list = document.begin().textList();
    QVERIFY(list);
    QCOMPARE(list->format().style(), QTextListFormat::ListDisc);
    // The bullet becomes a plain disc with no stored character, and on writing the disc gets the
    // writer's own level text.
    QVERIFY(!list->format().hasProperty(Orvo::Words::RtfFormats::BulletText));
    QVERIFY(RtfWriter::write(document).contains("{\\leveltext\\'01\\'95;}"));
}

void TestRtfKept::tabKinds()
{
    QFETCH(QString, fixture);
    QFETCH(bool, writtenBack);
    const auto document = load(fixture, writtenBack);
    QVERIFY(document);
    QStringList stops;
    // Reads the stops of the paragraph holding "Left" and names each kind; a decimal stop has its
    // delimiter appended.
    for (const QTextOption::Tab &tab : blockWith(*document, "Left").blockFormat().tabPositions()) {
        const char *kind = tab.type == QTextOption::RightTab ? "right"
            : tab.type == QTextOption::CenterTab             ? "centre"
            : tab.type == QTextOption::DelimiterTab          ? "decimal"
                                                             : "left";
        stops << QString::number(qRound(tab.position)) + ' ' + kind
                + (tab.type == QTextOption::DelimiterTab ? QString(tab.delimiter) : QString());
    }
    // In the order the file gives them (points).
    QCOMPARE(stops.join(", "), "72 left, 216 centre, 432 right, 324 decimal.");
    // The next paragraph has no stops, so one paragraph's tabs do not carry into the next.
    QVERIFY(blockWith(*document, "After").blockFormat().tabPositions().isEmpty());
}

void TestRtfKept::hyperlinks()
{
    QFETCH(QString, fixture);
    QFETCH(bool, writtenBack);
    const auto document = load(fixture, writtenBack);
    QVERIFY(document);
    // Each run of text with the address it links to.
    QStringList runs;
    // Collects every anchor fragment in every paragraph with its href.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor())
                runs << it.fragment().text() + " -> " + it.fragment().charFormat().anchorHref();
    // The query string keeps its "&"; the in-document link keeps its leading "#".
    QCOMPARE(runs,
             QStringList({"the example page -> https://example.org/a?b=1&c=2", "chapter two -> #Chapter2"}));
    // The plain text holds only what is shown, so no link address appears in the body, and quoted
    // text stays unlinked.
    QCOMPARE(document->toPlainText(),
             "See the example page for more.\nGo to chapter two below.\nQuoted is no link.");
}

void TestRtfKept::footnotesAndHeaders()
{
    QFETCH(QString, fixture);
    QFETCH(bool, writtenBack);
    const auto document = load(fixture, writtenBack);
    QVERIFY(document);
    // The marks show in the text, each with its note; headers and footers are not body text.
    QCOMPARE(document->toPlainText(), "Sales rose1 this quarter2 overall.\nSecond paragraph.");
    QStringList notes;
    const QTextBlock block = document->begin();
    // Only the first paragraph is scanned, since both marks are in it.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        // A note mark is recognised by the FootnoteGroup property; its tooltip holds the note
        // text.
        if (format.hasProperty(Orvo::Words::RtfFormats::FootnoteGroup)) {
            QCOMPARE(format.verticalAlignment(), QTextCharFormat::AlignSuperScript);
            notes << it.fragment().text() + ": " + format.toolTip();
        }
    }
    QCOMPARE(notes, QStringList({"1: Compared with last spring.", "2: Before taxes."}));
    // Written out again, the notes are footnotes and the header and footer are there.
    const QByteArray rtf = RtfWriter::write(*document);
    // The substring count checks that each note is written back as a footnote group.
    QCOMPARE(rtf.count("\\footnote"), 2);
    // Each note as it came, and a mark before it.
    QCOMPARE(rtf.count("\\chftn"), RtfTest::readFixture(fixture).count("\\chftn"));
    QVERIFY(rtf.contains("{\\header\\pard\\plain\\qc\\f0\\fs20 Quarterly report header\\par}"));
    QVERIFY(rtf.contains("{\\footer\\pard\\plain\\qr\\f0\\fs20 Confidential footer\\par}"));
}

void TestRtfKept::rowsKeepTheirCells()
{
    QFETCH(QString, fixture);
    QFETCH(bool, writtenBack);
    const auto document = load(fixture, writtenBack);
    QVERIFY(document);
    const QTextTable *table = document->find("North").currentTable();
    QVERIFY(table);
    // Each row as its cells' text and right edge in twips, from the columns they cover.
    QList<int> edges{0};
    for (const QTextLength &width : table->format().columnWidthConstraints())
        edges << edges.last() + qRound(width.rawValue() * 20);
    QStringList rows;
    for (int row = 0; row < table->rows(); ++row) {
        QStringList cells;
        // Steps by the cell's span so a spanning cell is listed once. The max keeps the loop
        // moving if a span reads 0.
        for (int column = 0; column < table->columns();) {
            const QTextTableCell cell = table->cellAt(row, column);
            QTextCursor cursor = cell.firstCursorPosition();
            // Selecting from the cell's first to its last position gives the whole cell text.
            cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            // A cell at column c spanning s columns ends at edges[c+s]. With columns 1500 twips
            // wide, "Wide left" at column 0 spanning 3 ends at 4500.
            cells << cursor.selectedText() + '@' + QString::number(edges.value(column + cell.columnSpan()));
            column += std::max(cell.columnSpan(), 1);
        }
        rows << cells.join(' ');
    }
    QCOMPARE(rows,
             QStringList({"North@3000 South@6000 East@9000", "Wide left@4500 Wide right@9000",
                          "Narrow@1500 Rest@9000"}));
    // The paragraph after the table is outside it.
    QCOMPARE(document->find("After the table").currentTable(), nullptr);
}

namespace {
/// The text of a table cell, its paragraphs joined by "/", a table inside it as "[table]".
QString cellText(const QTextTableCell &cell)
{
    // Walks the cell's own content: a child frame, the inner table, stands as "[table]", and each
    // paragraph as its text.
    QStringList parts;
    for (auto it = cell.begin(); !it.atEnd(); ++it) {
        if (it.currentFrame())
            parts << "[table]";
        else
            parts << it.currentBlock().text();
    }
    return parts.join('/');
}
/// A frame's content in one line: paragraphs joined by "+", a table as "[row / row]" with its
/// cells separated by "|" (one spanning columns shows once). A table has a paragraph before it even at the document's start.
QString structure(QTextFrame::iterator it)
{
    QStringList parts;
    for (; !it.atEnd(); ++it) {
        // Anything that is not a table is taken as a paragraph and given by its text.
        const auto *table = qobject_cast<const QTextTable *>(it.currentFrame());
        if (!table) {
            parts << it.currentBlock().text();
            continue;
        }
        QStringList rows;
        for (int row = 0; row < table->rows(); ++row) {
            QStringList cells;
            for (int column = 0; column < table->columns();) {
                const QTextTableCell cell = table->cellAt(row, column);
                // A cell whose row is above the current one is part of a vertical merge and shows
                // as "^". Cells that start in this row are described recursively, which is how
                // nested tables appear inside brackets.
                cells << (cell.row() == row ? structure(cell.begin()) : "^"); // ^: merged with the one above
                // Advancing by the span skips the columns a spanning cell covers, so it is shown
                // once.
                column += std::max(cell.columnSpan(), 1);
            }
            rows << cells.join('|');
        }
        parts << '[' + rows.join(" / ") + ']';
    }
    // The empty paragraph before a leading table gives an empty first part, which is why expected
    // strings begin with "+".
    return parts.join('+');
}
} // namespace

void TestRtfKept::nestedTableShapes_data()
{
    // body is RTF without its header; shown is what structure() must give both after reading and
    // after writing back.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("shown");
    // As another writer puts it: the flat copy for older readers holds the text once more.
    QTest::newRow("flat copy with text")
        << QByteArray("\\trowd\\cellx2000\\cellx4000\\pard\\intbl A\\cell\\pard\\intbl B\\par"
                      "\\pard\\intbl\\itap2 C\\nestcell\\pard\\intbl\\itap2 D\\nestcell"
                      "{\\*\\nesttableprops\\trowd\\cellx900\\cellx1800\\nestrow}"
                      "{\\nonesttables\\par C\\tab D\\par}"
                      "\\pard\\intbl\\itap1 E\\cell\\row\\pard After\\par")
        << "+[A|B+[C|D]+E]+After";
    // The inner tables start and end the second cell, so that cell begins and ends with an empty
    // paragraph: "+[...]+".
    QTest::newRow("table first and last in its cell")
        << QByteArray("\\trowd\\cellx2000\\cellx4000\\pard\\intbl A\\cell"
                      "\\pard\\intbl\\itap2 C\\nestcell\\pard\\intbl\\itap2 D\\nestcell"
                      "{\\*\\nesttableprops\\trowd\\cellx900\\cellx1800\\nestrow}{\\nonesttables\\par}"
                      "\\pard\\intbl\\itap2 E\\nestcell\\pard\\intbl\\itap2 F\\nestcell"
                      "{\\*\\nesttableprops\\trowd\\cellx900\\cellx1800\\nestrow}{\\nonesttables\\par}"
                      "\\pard\\intbl\\cell\\row\\pard After\\par")
        << "+[A|+[C|D / E|F]+]+After";
    // Tables three levels deep: each itap level closes with its own nesttableprops group.
    QTest::newRow("three deep") << QByteArray(
        "\\trowd\\cellx4000\\pard\\intbl Top\\par"
        "\\pard\\intbl\\itap2 Middle\\par"
        "\\pard\\intbl\\itap3 Deep\\nestcell"
        "{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}{\\nonesttables\\par}"
        "\\pard\\intbl\\itap2\\nestcell"
        "{\\*\\nesttableprops\\trowd\\cellx3000\\nestrow}{\\nonesttables\\par}"
        "\\pard\\intbl\\cell\\row\\pard After\\par")
                                << "+[Top+[Middle+[Deep]+]+]+After";
    // The outer row's definition stays its own when a nested row defines other edges.
    QTest::newRow("outer row after a nested one")
        << QByteArray("\\trowd\\cellx2000\\cellx4000\\pard\\intbl A\\par"
                      "\\pard\\intbl\\itap2 C\\nestcell"
                      "{\\*\\nesttableprops\\trowd\\cellx900\\nestrow}{\\nonesttables\\par}"
                      "\\pard\\intbl B\\cell\\pard\\intbl D\\cell\\row"
                      "\\pard\\intbl E\\cell\\pard\\intbl F\\cell\\row\\pard After\\par")
        << "+[A+[C]+B|D / E|F]+After";
    // Rows read later split the outer table's columns or merge cells down: the cell holding the
    // inner table widens or grows and keeps it.
    QTest::newRow("outer column split below a nested table")
        << QByteArray("\\trowd\\cellx2000\\cellx4000\\pard\\intbl A\\cell\\pard\\intbl B\\par"
                      "\\pard\\intbl\\itap2 C\\nestcell"
                      "{\\*\\nesttableprops\\trowd\\cellx900\\nestrow}{\\nonesttables\\par}"
                      "\\pard\\intbl\\cell\\row"
                      "\\trowd\\cellx3000\\cellx4000\\pard\\intbl E\\cell\\pard\\intbl F\\cell\\row")
        << "+[A|B+[C]+ / E|F]+";
    // The first cell merges down and holds the inner table; the second row shows the merged slot
    // as "^".
    QTest::newRow("nested table in a cell merged down")
        << QByteArray("\\trowd\\clvmgf\\cellx2000\\cellx4000\\pard\\intbl A\\par"
                      "\\pard\\intbl\\itap2 C\\nestcell"
                      "{\\*\\nesttableprops\\trowd\\cellx900\\nestrow}{\\nonesttables\\par}"
                      "\\pard\\intbl\\cell\\pard\\intbl B\\cell\\row"
                      "\\trowd\\clvmrg\\cellx2000\\cellx4000\\pard\\intbl\\cell\\pard\\intbl F\\cell\\row")
        << "+[A+[C]+|B / ^|F]+";
}

void TestRtfKept::nestedTableShapes()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, shown);
    QTextDocument document;
    QString error;
    // The body is wrapped in an RTF header so each row stays short; a read error is shown in the
    // failure message.
    QVERIFY2(RtfReader::read("{\\rtf1\\ansi " + body + "}", document, error), qPrintable(error));
    QCOMPARE(structure(document.rootFrame()->begin()), shown);
    QTextDocument again;
    // Writes the first reading out and reads it again; the same shape must come back.
    QVERIFY2(RtfReader::read(RtfWriter::write(document), again, error), qPrintable(error));
    QCOMPARE(structure(again.rootFrame()->begin()), shown);
}

void TestRtfKept::nestedTables()
{
    QFETCH(QString, fixture);
    QFETCH(bool, writtenBack);
    const auto document = load(fixture, writtenBack);
    QVERIFY(document);
    const QTextTable *outer = document->find("Outer one").currentTable();
    QVERIFY(outer);
    // The outer table is two by two; its last cell holds the inner table between two paragraphs.
    QCOMPARE(outer->rows(), 2);
    QCOMPARE(outer->columns(), 2);
    QCOMPARE(cellText(outer->cellAt(0, 0)), "Outer one");
    QCOMPARE(cellText(outer->cellAt(0, 1)), "Outer two");
    QCOMPARE(cellText(outer->cellAt(1, 0)), "Outer three");
    // The inner table sits in the last outer cell, between that cell's own paragraphs.
    QCOMPARE(cellText(outer->cellAt(1, 1)), "Above inner/[table]/Below inner");
    const QTextTable *inner = document->find("Inner one").currentTable();
    QVERIFY(inner);
    // The inner table's parent frame is the outer table, and its first position lies in the outer
    // cell at row 1, column 1.
    QCOMPARE(inner->parentFrame(), outer);
    QCOMPARE(outer->cellAt(inner->firstPosition()).row(), 1);
    QCOMPARE(outer->cellAt(inner->firstPosition()).column(), 1);
    QCOMPARE(inner->rows(), 2);
    QCOMPARE(inner->columns(), 2);
    QStringList innerCells;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            innerCells << cellText(inner->cellAt(row, column));
    QCOMPARE(innerCells, QStringList({"Inner one", "Inner two", "Inner three", "Inner four"}));
    // The inner row definitions come after their cells: their edges (1175 and 2276 twips) still
    // give the columns.
    QStringList widths;
    for (const QTextLength &width : inner->format().columnWidthConstraints())
        widths << QString::number(qRound(width.rawValue() * 20));
    // The constraints are widths, not edges: 1175 twips for the first column, and 2276 - 1175 =
    // 1101 for the second.
    QCOMPARE(widths, QStringList({"1175", "1101"}));
    // The flat copy for readers without nested tables is not read as well.
    QCOMPARE(document->toPlainText().count("Inner one"), 1);
    QCOMPARE(document->find("After the tables").currentTable(), nullptr);
    // The paragraphs around the tables stay outside both of them.
    QCOMPARE(document->find("Before the tables").currentTable(), nullptr);
}

void TestRtfKept::openableLinks_data()
{
    QTest::addColumn<QString>("href");
    QTest::addColumn<QString>("opened"); // empty: nothing is opened
    // The rows expect web and mail addresses to be opened, with a capitalised scheme lowercased,
    // and in-document anchors, local files, other schemes, hostless web addresses and empty input
    // to give nothing.
    QTest::newRow("web page") << "https://example.org/a?b=1"
                              << "https://example.org/a?b=1";
    QTest::newRow("scheme in capitals") << "HTTP://example.org/"
                                        << "http://example.org/";
    QTest::newRow("mail") << "mailto:ann@example.org"
                          << "mailto:ann@example.org";
    QTest::newRow("place in the document") << "#Chapter2"
                                           << "";
    QTest::newRow("local file") << "file:///usr/bin/xterm"
                                << "";
    QTest::newRow("other program's scheme") << "ms-settings:display"
                                            << "";
    QTest::newRow("web without a host") << "http:relative"
                                        << "";
    QTest::newRow("no address") << ""
                                << "";
}

void TestRtfKept::openableLinks()
{
    QFETCH(QString, href);
    QFETCH(QString, opened);
    const std::optional<QUrl> url = Orvo::Words::openableLink(href);
    // No URL compares as an empty string, which matches the rows whose "opened" is empty.
    QCOMPARE(url ? url->toString() : QString(), opened);
}

void TestRtfKept::libreOfficeReadsTheSame_data()
{
    QTest::addColumn<QString>("fixture");
    // fixture is a base name; the converted file is looked up as fixture + ".fodt".
    QTest::addColumn<QString>("fact"); // one LibreOffice finds in the original, to show it was read
    QTest::newRow("direct formatting") << "direct-over-style"
                                       << "Centred before the style: center";
    QTest::newRow("list labels") << "list-labels"
                                 << "Sub step: left label a)";
    // The conversion's reading of tab kinds uses its own names: "center", and "char." for the
    // decimal stop on ".".
    QTest::newRow("tab kinds") << "tab-kinds"
                               << "Left\tCentre\tDecimal 3.25\tRight: left tabs 72 left, 216 center, "
                                  "324 char., 432 right";
    QTest::newRow("hyperlinks") << "hyperlinks"
                                << "link chapter two -> #Chapter2";
    QTest::newRow("footnotes") << "notes-headers"
                               << "note: Before taxes.";
    QTest::newRow("headers") << "notes-headers"
                             << "header: Quarterly report header";
    // Three covered columns after "(3)Wide left" and one after "(2)Wide right" give five columns
    // in all.
    QTest::newRow("rows with their own cells") << "row-edges"
                                               << "row: (3)Wide left|-|-|(2)Wide right|-";
    QTest::newRow("nested tables") << "nested-tables"
                                   << "nested 2 row: Inner three|Inner four";
    QTest::newRow("cells merged across and down") << "merges"
                                                  << "row: (2 down)Down two|Middle two|Third two";
}

void TestRtfKept::libreOfficeReadsTheSame()
{
    // One LibreOffice run for the originals and one for our copies: a start costs seconds.
    static QTemporaryDir dir;
    static QString error;
    static bool converted = false;
    if (!converted) {
        // Set before the work so the conversions are tried only once, even if a step below fails.
        converted = true;
        QVERIFY(dir.isValid());
        QStringList originals, copies;
        QVERIFY(QDir().mkpath(dir.filePath("ours")));
        for (const QString &name : Fixtures) {
            // Each original and its copy share a file name, so both conversions write the same
            // .fodt names, in "theirs" and "back".
            originals << RtfTest::fixture(name);
            // The copy is written from the first reading, the same step the "written back" rows
            // check.
            const auto document = load(name, false);
            QVERIFY(document);
            QFile copy(dir.filePath("ours/" + name));
            QVERIFY(copy.open(QIODevice::WriteOnly));
            copy.write(RtfWriter::write(*document));
            copies << copy.fileName();
        }
        // The copies are converted only if the originals converted; both runs use the same profile
        // folder.
        error = soffice(dir.filePath("profile"), dir.filePath("theirs"), originals);
        if (error.isEmpty())
            error = soffice(dir.filePath("profile"), dir.filePath("back"), copies);
    }
    // A conversion error fails every row, not only the first.
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QFETCH(QString, fixture);
    QFETCH(QString, fact);
    const auto facts = [&](const QString &folder) {
        QFile file(dir.filePath(folder + "/" + fixture + ".fodt"));
        // A missing or unopenable export gives the single fact "unreadable", so the comparison
        // fails visibly.
        return file.open(QIODevice::ReadOnly) ? libreOfficeFacts(file.readAll()) : QStringList{"unreadable"};
    };
    const QStringList theirs = facts("theirs");
    // The expected fact shows the original was read as intended; on failure all facts found are
    // printed.
    QVERIFY2(theirs.contains(fact), qPrintable(theirs.join('\n')));
    // Every fact from the conversion of our copy must equal those from the original, not only the
    // expected one.
    QCOMPARE(facts("back"), theirs);
}

// Runs the test slots with a core application object and no GUI application.
QTEST_GUILESS_MAIN(TestRtfKept)
#include "tst_RtfKept.moc"
