// The band-report printer: page headers and numbers, bands kept whole across pages, columns
// and details, PDF output read back with pdftotext, and the no-printer path.
#include "core/organizer/ListReport.h"
#include "support/PdfText.h"
#include "support/ProgramFixture.h"
#include "ui/desktop/ReportPrinter.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace Orvo;
using Organizer::ListReport;

// Qt Test cases for ListReport and ReportPrinter: each slot builds a report, writes it as a PDF
// and checks the page texts read back from it. A slot named with "_data" supplies the rows for the
// slot of the same name.
class TestListReport final : public QObject {
    Q_OBJECT

    static QStringList printed(const ListReport &report, QTemporaryDir &dir)
    {
        // The PDF goes into the caller's temporary directory, so it lasts as long as that
        // directory does. The callers treat each entry of the returned list as the text of one
        // page.
        const QString path = dir.filePath(QStringLiteral("list.pdf"));
        QString error;
        // On a failed write the error is logged and an empty list comes back, so the callers'
        // page-count and content checks fail instead of reading a missing file.
        if (!report.writePdf(path, error)) {
            qWarning("%s", qPrintable(error));
            return {};
        }
        return Test::pdfPages(path);
    }

private slots:
    // Checks the header of each page and that no row is lost, repeated or reordered across page
    // breaks.
    void everyPageHasHeaderTitleAndNumber()
    {
        ListReport report(QStringLiteral("Contact Book List"));
        report.setColumns({{QStringLiteral("Name"), 2}, {QStringLiteral("Phone"), 1, Qt::AlignRight}});
        // The name is padded to three digits and the phone is not: i = 7 gives "Person 007" and
        // "555-7". The padding stops "Person 1" from matching inside "Person 10".
        for (int i = 1; i <= 150; ++i)
            report.addRow({QStringLiteral("Person %1").arg(i, 3, 10, QLatin1Char('0')),
                           QStringLiteral("555-%1").arg(i)});
        QCOMPARE(report.rowCount(), 150);
        QTemporaryDir dir;
        const QStringList pages = printed(report, dir);
        // 150 rows must need at least three pages. The message shows the page count actually
        // produced.
        QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
        int expected = 1;
        for (const QString &page : pages) {
            // The header is the first line of the trimmed page text. Product name, report title
            // and page number must all share that one line.
            const QString head = page.trimmed().section(QLatin1Char('\n'), 0, 0);
            QVERIFY2(head.contains(QStringLiteral("Orvo Office")), qPrintable(head));
            QVERIFY2(head.contains(QStringLiteral("Contact Book List")), qPrintable(head));
            // expected starts at 1 and rises once per page, so the nth page read back must say
            // "Page n".
            QVERIFY2(head.contains(QStringLiteral("Page %1").arg(expected)), qPrintable(head));
            // The column titles must be repeated on every page, with any amount of whitespace
            // between them.
            QVERIFY2(page.contains(QRegularExpression(QStringLiteral("Name\\s+Phone"))), qPrintable(page));
            ++expected;
        }
        // Every row once, whole and in order, across the pages.
        const QString all = pages.join(QLatin1Char('\n'));
        // Each search starts where the previous row's match ended, so the rows must appear in
        // ascending order. The "\n" after the phone means the phone ends the row's line and was
        // neither cut nor wrapped onto the next one.
        qsizetype at = 0;
        for (int i = 1; i <= 150; ++i) {
            const QRegularExpression row(
                QStringLiteral("Person %1\\s+555-%2\\n").arg(i, 3, 10, QLatin1Char('0')).arg(i));
            const QRegularExpressionMatch match = row.match(all, at);
            QVERIFY2(match.hasMatch(), qPrintable(QStringLiteral("row %1 missing or out of order").arg(i)));
            at = match.capturedEnd();
        }
    }

    // Each row is six lines tall plus a detail line, so 40 of them cannot fit on one page and some
    // band must fall at a page break.
    void bandsStayWhole()
    {
        // Six-line bands: none may start on one page and end on the next.
        ListReport report(QStringLiteral("Bands"));
        // Two untitled columns of equal width.
        report.setColumns({{QString(), 1}, {QString(), 1}});
        for (int i = 1; i <= 40; ++i) {
            report.addRow(
                {QStringLiteral("Top %1\nA\nB\nC\nD\nBottom %1").arg(i), QStringLiteral("Side %1").arg(i)});
            report.addDetail(QStringLiteral("Detail of %1").arg(i));
        }
        QTemporaryDir dir;
        const QStringList pages = printed(report, dir);
        QVERIFY(pages.size() >= 2);
        int seen = 0;
        for (const QString &page : pages) {
            for (int i = 1; i <= 40; ++i) {
                // The trailing line end or space keeps "Top 1" from matching "Top 10" through "Top
                // 19".
                const bool top = page.contains(QStringLiteral("Top %1\n").arg(i))
                    || page.contains(QStringLiteral("Top %1 ").arg(i));
                if (!top)
                    continue;
                ++seen;
                // If a band's top line is on this page, its bottom line must be on the same page.
                QVERIFY2(page.contains(QStringLiteral("Bottom %1").arg(i)),
                         qPrintable(QStringLiteral("band %1 split").arg(i)));
            }
        }
        // seen counts every page on which a band's top was found. A band that is missing lowers
        // the total, and a top found on two pages raises it.
        QCOMPARE(seen, 40);
    }

    // One-column rows, with no setColumns call, mixed with headings and a detail line. The only
    // check is that they print in the order they were added.
    void headingsAndDetailsKeepTheirPlace()
    {
        ListReport report(QStringLiteral("Calendar List"));
        report.addHeading(QStringLiteral("Tasks"));
        report.addRow({QStringLiteral("Water the plants")});
        report.addHeading(QStringLiteral("Appointments"));
        report.addRow({QStringLiteral("Dentist")}, true);
        report.addDetail(QStringLiteral("bring the forms"), 0);
        QTemporaryDir dir;
        const QString text = printed(report, dir).join(QString());
        const QStringList order = {QStringLiteral("Tasks"), QStringLiteral("Water the plants"),
                                   QStringLiteral("Appointments"), QStringLiteral("Dentist"),
                                   QStringLiteral("bring the forms")};
        // Each part is searched for from the end of the part before it, across the pages joined
        // with nothing between them, so any reordering fails the search.
        qsizetype at = 0;
        for (const QString &part : order) {
            const qsizetype found = text.indexOf(part, at);
            QVERIFY2(found >= 0, qPrintable(part));
            at = found + part.size();
        }
    }

    void longValuesArePrintedWhole()
    {
        // Values wider than their column wrap and grow the band: a long address, a long task
        // and an address without spaces, all in full on paper.
        const QString address =
            QStringLiteral("Flat 12, The Old Grain Store, 145 Riverside Industrial Estate Road, "
                           "Little Hampton upon Avon");
        const QString task =
            QStringLiteral("Collect the signed lease renewal documents from the agent before "
                           "the office closes for the winter holidays");
        const QString link = QStringLiteral("https://example.org/a/very/long/path/without/any/spaces/"
                                            "that/is/wider/than/its/column/index.html");
        // Three columns with width weights of 1, 2 and 1. Each long value sits alone in a row, in
        // the column it is meant to fill.
        ListReport report(QStringLiteral("Long values"));
        report.setColumns(
            {{QStringLiteral("Name"), 1}, {QStringLiteral("Address"), 2}, {QStringLiteral("URL"), 1}});
        // One value a row: pdftotext would interleave the lines of cells side by side.
        report.addRow({task});
        report.addRow({QString(), address});
        report.addRow({QString(), QString(), link});
        report.addRow({QStringLiteral("After")});
        QTemporaryDir dir;
        QString text = printed(report, dir).join(QString());
        // Removing all whitespace lets a wrapped value be found as one string wherever its lines
        // broke. The values lose their spaces the same way before the search.
        text.remove(QRegularExpression(QStringLiteral("\\s")));
        // The loop variable is a copy, so remove() changes only the copy and the originals stay
        // whole.
        for (QString value : {address, task, link})
            QVERIFY2(text.contains(value.remove(QLatin1Char(' '))), qPrintable(value));
        // "After" must come after the end of the task, here "winterholidays" once the spaces are
        // gone. This shows the wrapped band grew before the next row was placed.
        QVERIFY(text.indexOf(QStringLiteral("After")) > text.indexOf(QStringLiteral("winterholidays")));
    }

    void wrappedValuesKeepTheirLabelsBeside()
    {
        // A webmark's address wraps: its notes and their label still share a line, and the
        // address's tail does not stand beside "Notes".
        const QString link = QStringLiteral("https://example.org/a/very/long/path/without/any/spaces/"
                                            "that/is/wider/than/its/column/and/wraps/index.html");
        ListReport report(QStringLiteral("Webmarks List"));
        // Weights of 0.7, 2.0, 0.7 and 2.6 give two pairs of a narrow right-aligned label column
        // and a wider value column.
        report.setColumns({{QString(), 0.7, Qt::AlignRight},
                           {QString(), 2.0},
                           {QString(), 0.7, Qt::AlignRight},
                           {QString(), 2.6}});
        // Each cell holds two lines. Line two of each label, "Category" and "Notes", must stay
        // level with line two of its value, "Reading" and "Monthly digest", even though the link
        // above wraps.
        report.addRow({QStringLiteral("Name\nCategory"), QStringLiteral("Example\nReading"),
                       QStringLiteral("URL\nNotes"), link + QStringLiteral("\nMonthly digest")});
        QTemporaryDir dir;
        const QStringList lines = printed(report, dir).join(QString()).split(QLatin1Char('\n'));
        // Returns the first line holding the text, or an empty string when none does, so the
        // checks that follow fail on a missing line.
        const auto lineWith = [&](const QString &text) {
            for (const QString &each : lines) {
                if (each.contains(text))
                    return each;
            }
            return QString();
        };
        const QString notes = lineWith(QStringLiteral("Notes"));
        QVERIFY2(notes.contains(QStringLiteral("Monthly digest")), qPrintable(lines.join('|')));
        QVERIFY2(notes.contains(QStringLiteral("Category")) && notes.contains(QStringLiteral("Reading")),
                 qPrintable(notes));
        // "index.html" is in the wrapped tail of the link. That tail must not share the line with
        // the "Notes" label.
        QVERIFY2(!notes.contains(QStringLiteral("index.html")), qPrintable(notes));
        // The "URL" label shares its line with the start of the link.
        QVERIFY(lineWith(QStringLiteral("URL")).contains(QStringLiteral("https://example.org")));
    }

    // Only a title, a header rule and one heading, with no columns set.
    void headerRuleUnderUntitledColumns()
    {
        ListReport report(QStringLiteral("Calendar Tasks & Appointments"));
        report.setHeaderRule(true);
        report.addHeading(QStringLiteral("Tasks"));
        QTemporaryDir dir;
        const QStringList pages = printed(report, dir);
        QCOMPARE(pages.size(), 1);
        // SkipEmptyParts drops blank lines, so lines[0] is the header, lines[1] the line under it
        // and lines[2] the next text.
        const QStringList lines = pages.first().trimmed().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(lines.size() >= 3);
        // The rule reads back as a run of at least 40 underscores directly under the header.
        QVERIFY2(lines[1].trimmed().startsWith(QString(40, QLatin1Char('_'))), qPrintable(lines[1]));
        // The heading comes straight after the rule, with no column-title line between them.
        QCOMPARE(lines[2].trimmed(), QStringLiteral("Tasks"));
    }

    void failureIsReportedAndLeavesNoFile()
    {
        ListReport report(QStringLiteral("Webmarks List"));
        report.addRow({QStringLiteral("x")});
        QTemporaryDir dir;
        // The "missing" subfolder is never created inside the temporary directory, so the write
        // cannot succeed.
        const QString path = dir.filePath(QStringLiteral("missing/list.pdf"));
        QString error;
        QVERIFY(!report.writePdf(path, error));
        // The error must name the path that failed, and no partial file may be left there.
        QVERIFY2(error.contains(path), qPrintable(error));
        QVERIFY(!QFile::exists(path));
    }

    // The same test runs once with a printer present and once without one.
    void printsToThePrinterOrElseToDocs_data()
    {
        QTest::addColumn<bool>("printer");
        QTest::newRow("printer installed") << true;
        QTest::newRow("no printer") << false;
    }

    void printsToThePrinterOrElseToDocs()
    {
        QFETCH(bool, printer);
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        // Set before any print call, so both prints below see the same printer state.
        fixture.printTarget().printerPresent = printer;
        const QString docsPdf = fixture.folder() + QStringLiteral("Docs/Webmarks List.pdf");
        // An empty report prints nothing at all: no message, no file in "Docs" and no printer
        // output.
        ListReport empty(QStringLiteral("Webmarks List"));
        Ui::ReportPrinter::print(empty, fixture.context());
        QVERIFY(fixture.prompter.shown.isEmpty());
        QVERIFY(!QFile::exists(docsPdf));
        QVERIFY(!QFile::exists(fixture.printerPdf()));

        ListReport report(QStringLiteral("Webmarks List"));
        report.addRow({QStringLiteral("Daily news"), QStringLiteral("https://news.example")});
        Ui::ReportPrinter::print(report, fixture.context());
        // The PDF name is the report title as it stands.
        QCOMPARE(Ui::ReportPrinter::pdfName(report), QStringLiteral("Webmarks List"));
        // The file the row must end up in, chosen by whether a printer is present.
        const QString printed = printer ? fixture.printerPdf() : docsPdf;
        if (printer) {
            // Lists go straight to the printer: no dialog, no message, nothing in "Docs".
            QVERIFY(fixture.prompter.shown.isEmpty());
            QCOMPARE(fixture.printTarget().jobTitles, QStringList{QStringLiteral("Webmarks List")});
            QCOMPARE(fixture.printTarget().dialogsShown, 0);
            QVERIFY(!QFile::exists(docsPdf));
        } else {
            // Without a printer exactly one message is shown. It uses a CR LF pair before the full
            // path of the saved file in "Docs".
            QCOMPARE(fixture.prompter.shown,
                     QStringList{QStringLiteral("No printer is installed, so the printout was saved as\r\n")
                                 + docsPdf});
        }
        // Either way, the PDF that was produced holds the row's URL.
        QVERIFY(Test::pdfPages(printed).join(QString()).contains(QStringLiteral("https://news.example")));
    }

    // Pairs of a title and the file name expected under "Docs". A plain title is kept as it is;
    // the title with slashes and the empty title both gain a "List " prefix, and the slashes
    // become dashes.
    void pdfNamesStayInsideDocs_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "Calendar Tasks & Appointments"
                               << "Calendar Tasks & Appointments.pdf";
        QTest::newRow("slashes") << "../../etc/passwd"
                                 << "List ..-..-etc-passwd.pdf";
        QTest::newRow("empty") << ""
                               << "List .pdf";
    }

    void pdfNamesStayInsideDocs()
    {
        QFETCH(QString, title);
        QFETCH(QString, file);
        Test::ProgramFixture fixture;
        const ListReport report(title);
        // The path is built from the fixture folder plus "Docs/", so the file never lands outside
        // "Docs", whatever the title holds.
        QCOMPARE(fixture.printTarget().pdfPath(Ui::ReportPrinter::pdfName(report)),
                 fixture.folder() + QStringLiteral("Docs/") + file);
    }
};

QTEST_MAIN(TestListReport)
#include "tst_listreport.moc"
