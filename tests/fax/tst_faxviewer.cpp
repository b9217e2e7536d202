// The fax viewer: the file list, paging, zoom and rotation, printing and deleting.
#include "core/fax/FaxFolder.h"
#include "core/fax/FaxImage.h"
#include "core/fax/TextFaxRenderer.h"
#include "core/platform/PrintTarget.h"
#include "support/Mnemonics.h"
#include "support/PdfText.h"
#include "support/ProgramFixture.h"
#include "ui/fax/FaxPageView.h"
#include "ui/fax/TViewFaxForm.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace Orvo;
using Platform::Prompter;

// Each test gets a fresh fixture from init with empty sent and received folders, then builds its
// own viewer form, so files, prompter answers and shown messages never carry from one test into
// the next.
class TestFaxViewer final : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_fixture = std::make_unique<Test::ProgramFixture>(false);
        // The two paths are used as prefixes: every test appends a bare file name to them, so they
        // end where a name can follow directly, as the status texts with "%1FAX0002.APF" show.
        m_sent = m_fixture->folder() + QLatin1String(Fax::FaxFolder::SentFolder);
        m_received = m_fixture->folder() + QLatin1String(Fax::FaxFolder::ReceivedFolder);
        QVERIFY(QDir().mkpath(m_sent));
        QVERIFY(QDir().mkpath(m_received));
    }
    // Destroying the fixture after each test function drops its prompter log and print target
    // before the next init builds a new one.
    void cleanup() { m_fixture.reset(); }

    void listsTheFaxFilesOfItsFolderByName()
    {
        // The two received faxes are written in reverse order, so the listing's order below comes
        // from sorting by name, not from creation order.
        writeFax(m_received + QStringLiteral("FAX0002.APF"), 1);
        writeFax(m_received + QStringLiteral("FAX0001.APF"), 2);
        writeFax(m_sent + QStringLiteral("letter.APF"), 1);
        // A non-fax file beside them, plus a fax in the sent folder: the count of two shows both
        // are left out of the received listing.
        QFile other(m_received + QStringLiteral("OrvoFaxRcv.LOG"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        // The modification time is set explicitly so the date column's text is known: 15:07 shows
        // as 03:07 pm in the twelve-hour form checked below.
        const QDateTime when(QDate(2026, 3, 4), QTime(15, 7));
        QFile stamp(m_received + QStringLiteral("FAX0001.APF"));
        // ReadWrite opens without truncating, so the fax written above stays intact while only its
        // time changes.
        QVERIFY(stamp.open(QIODevice::ReadWrite));
        QVERIFY(stamp.setFileTime(when, QFileDevice::FileModificationTime));
        stamp.close();

        // The form picks its folder from the caption it is given: the received caption gives
        // m_received and the sent caption gives m_sent, as the two folder() checks show.
        Ui::TViewFaxForm received(m_fixture->context(), QStringLiteral("View Received Faxes"));
        QCOMPARE(received.folder(), m_received);
        QTreeWidget *files = received.FaxFiles();
        QCOMPARE(files->topLevelItemCount(), 2);
        QCOMPARE(files->topLevelItem(0)->text(0), QStringLiteral("FAX0001.APF"));
        QCOMPARE(files->topLevelItem(1)->text(0), QStringLiteral("FAX0002.APF"));
        // Column 0 holds the name, column 1 the byte size read from the file on disk, and column 2
        // the formatted modification time.
        QCOMPARE(files->topLevelItem(0)->text(1), QString::number(QFileInfo(stamp).size()));
        QCOMPARE(files->topLevelItem(0)->text(2), QStringLiteral("03/04/2026 03:07 pm"));
        QVERIFY(received.FaxViewer()->fileName().isEmpty()); // nothing shown until a click

        Ui::TViewFaxForm sent(m_fixture->context(), QStringLiteral("View Sent Faxes"));
        QCOMPARE(sent.folder(), m_sent);
        QCOMPARE(sent.FaxFiles()->topLevelItemCount(), 1);
    }

    void anIncompleteFaxSaysSo()
    {
        // The pages kept from a call that broke off, beside a whole fax.
        const QString reason = QStringLiteral("The sending fax machine hung up after page 1");
        QStringList text;
        // Exactly LinesPerPage lines render to one page, which the pageCount check below confirms.
        for (int i = 0; i < Fax::TextFaxRenderer::LinesPerPage; ++i)
            text << QStringLiteral("Line %1").arg(i);
        const QString cut = m_received + QStringLiteral("FAX0001.APF");
        // The reason passed as the last argument is stored with the image; incompleteReason reads
        // it back, and a fax written without one reports an empty reason.
        QVERIFY(Fax::FaxImage::write(cut, Fax::TextFaxRenderer().render(text), nullptr, reason));
        writeFax(m_received + QStringLiteral("FAX0002.APF"), 2);
        QCOMPARE(Fax::FaxImage::incompleteReason(cut), reason);
        QCOMPARE(Fax::FaxImage::pageCount(cut), 1);
        QVERIFY(Fax::FaxImage::incompleteReason(m_received + QStringLiteral("FAX0002.APF")).isEmpty());

        Ui::TViewFaxForm viewer(m_fixture->context(), QStringLiteral("View Received Faxes"));
        const QTreeWidgetItem *incomplete = viewer.FaxFiles()->topLevelItem(0);
        const QTreeWidgetItem *whole = viewer.FaxFiles()->topLevelItem(1);
        QCOMPARE(incomplete->text(0), QStringLiteral("FAX0001.APF"));
        // The incomplete row is marked two ways: a tooltip of "Incomplete: " followed by the
        // reason, and an italic name; the whole fax has neither.
        QCOMPARE(incomplete->toolTip(0), QStringLiteral("Incomplete: ") + reason);
        QVERIFY(incomplete->font(0).italic());
        QVERIFY(whole->toolTip(0).isEmpty());
        QVERIFY(!whole->font(0).italic());

        select(viewer, 0);
        QCOMPARE(viewer.statusText(),
                 QStringLiteral("  Viewing page 1 of 1 in %1 (incomplete: %2)").arg(cut, reason));
        // The whole fax viewed next shows no trace of the other's mark.
        select(viewer, 1);
        QCOMPARE(viewer.statusText(),
                 QStringLiteral("  Viewing page 1 of 2 in %1FAX0002.APF").arg(m_received));
        // Stepping forward shows the status text is rebuilt on each page change, still without the
        // other fax's mark.
        viewer.UpDown1Click(true);
        QCOMPARE(viewer.statusText(),
                 QStringLiteral("  Viewing page 2 of 2 in %1FAX0002.APF").arg(m_received));
    }

    void dateColumnFormat_data()
    {
        // The rows cover both sides of noon and midnight: hour 0 shows as 12 am, hour 12 as 12 pm,
        // hour 23 as 11 pm, and every field is zero-padded to two digits, as 09:05 shows.
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("text");
        QTest::newRow("morning") << QDateTime(QDate(2026, 12, 1), QTime(9, 5))
                                 << QStringLiteral("12/01/2026 09:05 am");
        QTest::newRow("noon") << QDateTime(QDate(2026, 1, 31), QTime(12, 0))
                              << QStringLiteral("01/31/2026 12:00 pm");
        QTest::newRow("midnight") << QDateTime(QDate(2026, 1, 31), QTime(0, 30))
                                  << QStringLiteral("01/31/2026 12:30 am");
        QTest::newRow("evening") << QDateTime(QDate(2026, 7, 4), QTime(23, 59))
                                 << QStringLiteral("07/04/2026 11:59 pm");
    }
    void dateColumnFormat()
    {
        QFETCH(QDateTime, when);
        QFETCH(QString, text);
        // FaxFolder::dateText is tested directly, apart from any form, so the format is checked
        // without writing files.
        QCOMPARE(Fax::FaxFolder::dateText(when), text);
    }

    void pagesStepWithinTheFax()
    {
        writeFax(m_sent + QStringLiteral("three.APF"), 3);
        Ui::TViewFaxForm viewer(m_fixture->context(), QStringLiteral("View Sent Faxes"));
        const QString path = m_sent + QStringLiteral("three.APF");
        select(viewer, 0);
        // Selecting a fax always opens it on page 1.
        QCOMPARE(viewer.statusText(), QStringLiteral("  Viewing page 1 of 3 in ") + path);
        viewer.UpDown1Click(false); // already on page 1
        QCOMPARE(viewer.FaxViewer()->activePage(), 1);
        // Clicking the UpDown1Next button moves forward one page, as the status text shows, just
        // as UpDown1Click(true) does later.
        viewer.findChild<QToolButton *>(QStringLiteral("UpDown1Next"))->click();
        QCOMPARE(viewer.statusText(), QStringLiteral("  Viewing page 2 of 3 in ") + path);
        viewer.UpDown1Click(true);
        viewer.UpDown1Click(true); // the last page stays
        // Paging clamps to 1..pageCount: a step back on page 1 and a step forward on page 3 of 3
        // both leave activePage where it was.
        QCOMPARE(viewer.FaxViewer()->activePage(), 3);
        QCOMPARE(viewer.statusText(), QStringLiteral("  Viewing page 3 of 3 in ") + path);
        viewer.UpDown1Click(false);
        QCOMPARE(viewer.FaxViewer()->activePage(), 2);
    }

    void zoomAndRotationResizeThePage()
    {
        writeFax(m_sent + QStringLiteral("one.APF"), 1);
        Ui::TViewFaxForm viewer(m_fixture->context(), QStringLiteral("View Sent Faxes"));
        select(viewer, 0);
        Ui::FaxPageView *view = viewer.FaxViewer();
        const QSize normal = view->pageSize();
        // At the start the page shows at half of PageWidth, and zoom() reports 0 in that state
        // rather than a percent.
        QCOMPARE(normal.width(), Fax::FaxImage::PageWidth / 2);
        QCOMPARE(viewer.zoom(), 0);
        radio(viewer, QStringLiteral("200%"))->setChecked(true);
        QCOMPARE(viewer.zoom(), 200);
        // Sizes follow the percent: 200% doubles both sides of the start size, and 25% gives a
        // quarter of its width.
        QCOMPARE(view->pageSize(), normal * 2);
        radio(viewer, QStringLiteral("25%"))->setChecked(true);
        QCOMPARE(view->pageSize().width(), normal.width() / 4);
        radio(viewer, QStringLiteral("100%"))->setChecked(true);
        // Choosing 100% turns scaling off and gives back the start size, so 100% and the first
        // view match.
        QVERIFY(!view->scaling());
        QCOMPARE(view->pageSize(), normal);
        radio(viewer, QStringLiteral("90"))->setChecked(true);
        QCOMPARE(view->rotation(), 90);
        // A 90-degree turn swaps width and height; choosing None restores the original size while
        // the zoom stays at 100%.
        QCOMPARE(view->pageSize(), normal.transposed());
        radio(viewer, QStringLiteral("None"))->setChecked(true);
        QCOMPARE(view->pageSize(), normal);
    }

    void aFileThatIsNotAFaxIsReported()
    {
        // Any bytes that are not a fax image must fail to open; this file carries plain text under
        // a fax name.
        QFile bad(m_received + QStringLiteral("BAD.APF"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a fax image");
        bad.close();
        Ui::TViewFaxForm viewer(m_fixture->context(), QStringLiteral("View Received Faxes"));
        select(viewer, 0);
        // On a failed open the viewer clears its file, falls back to the no-selection status, and
        // shows exactly one error prompt naming the full path.
        QCOMPARE(viewer.statusText(), QStringLiteral("  No fax file selected"));
        QVERIFY(viewer.FaxViewer()->fileName().isEmpty());
        QCOMPARE(
            m_fixture->prompter.shown,
            QStringList{QStringLiteral("Error opening fax file ") + m_received + QStringLiteral("BAD.APF")});
        QCOMPARE(m_fixture->prompter.log.first().kind, Prompter::Kind::Error);
        viewer.BtnPrintClick(); // nothing on view: nothing printed
        // Still one message: printing with nothing loaded neither prints nor prompts.
        QCOMPARE(m_fixture->prompter.shown.size(), 1);
    }

    void printingPutsNameAndPageOnEverySheet_data()
    {
        QTest::addColumn<bool>("printer");
        QTest::newRow("on the printer") << true;
        QTest::newRow("no printer: a PDF in Docs") << false;
    }
    void printingPutsNameAndPageOnEverySheet()
    {
        QFETCH(bool, printer);
        // printerPresent picks the route: with a printer the output lands in the fixture's
        // printerPdf and no message is shown; without one a PDF named after the fax goes into the
        // Docs folder and one saved-as message names it.
        m_fixture->printTarget().printerPresent = printer;
        writeFax(m_sent + QStringLiteral("memo.APF"), 2);
        Ui::TViewFaxForm viewer(m_fixture->context(), QStringLiteral("View Sent Faxes"));
        select(viewer, 0);
        viewer.BtnPrintClick();
        const QString pdf =
            printer ? m_fixture->printerPdf() : m_fixture->folder() + QStringLiteral("Docs/memo.pdf");
        QCOMPARE(m_fixture->prompter.shown,
                 printer ? QStringList{} : QStringList{Platform::PrintTarget::savedAsPdfMessage(pdf)});
        // pdfPages yields the text of each sheet; the two fax pages make two sheets, each stamped
        // with the file name and its own page number out of two.
        const QStringList pages = Test::pdfPages(pdf);
        QCOMPARE(pages.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QVERIFY2(pages.at(i).contains(QStringLiteral("FILE: memo.APF")), qPrintable(pages.at(i)));
            QVERIFY(pages.at(i).contains(QStringLiteral("PAGE: %1 of 2").arg(i + 1)));
        }
        // Each sheet holds its fax page as it is, one bit a pixel and losslessly packed: a
        // colour photograph's coding blurs the strokes and takes ten times the room.
        const QList<QStringList> images = pdfImages(pdf);
        QCOMPARE(images.size(), 2);
        // Only page 0's size is read; both images are compared with it, so the two pages written
        // by writeFax must have the same size.
        const QImage first = Fax::FaxImage::readPage(m_sent + QStringLiteral("memo.APF"), 0);
        for (const QStringList &image : images) {
            // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
            QVERIFY2(image.size() >= 15, qPrintable(image.join(u' ')));
            QCOMPARE(image.at(3).toInt(), first.width());
            QCOMPARE(image.at(4).toInt(), first.height());
            // Index 7 is bits per component, so one bit; index 8 is the encoding, which may be
            // either a plain image or CCITT fax coding.
            QCOMPARE(image.at(7), QStringLiteral("1"));
            QVERIFY2(image.at(8) == QLatin1String("image") || image.at(8) == QLatin1String("ccitt"),
                     qPrintable(image.join(u' ')));
            // Index 14 is the stored size with a unit letter: "95K" becomes 97280 bytes, under the
            // 102400 allowed.
            QVERIFY2(sizeInBytes(image.at(14)) < 100 * 1024, qPrintable(image.join(u' ')));
        }
        // Paper white, ink black: the sheet as a reader draws it is mostly white, with ink.
        QProcess render;
        // pdftoppm renders at 50 dpi in grey; -singlefile renders only the first page, and with no
        // output name given the PGM comes on standard output.
        render.start(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-gray"),
                      QStringLiteral("-singlefile"), pdf});
        QVERIFY(render.waitForFinished(30000) && render.exitCode() == 0);
        QImage sheet;
        QVERIFY(sheet.loadFromData(render.readAllStandardOutput(), "PGM"));
        qint64 white = 0;
        qint64 black = 0;
        for (int y = 0; y < sheet.height(); ++y) {
            for (int x = 0; x < sheet.width(); ++x) {
                // Grey above 200 counts as paper, below 100 as ink, and the middle as neither, so
                // anti-aliased edges count toward no side.
                const int grey = qGray(sheet.pixel(x, y));
                white += grey > 200;
                black += grey < 100;
            }
        }
        // The product is taken in qint64 so large sheets cannot overflow int, here and in the all
        // * 8 below.
        const qint64 all = qint64(sheet.width()) * sheet.height();
        // The sheet passes when more than 80% of its pixels are paper and at least one is ink; a
        // page drawn in inverted colours would fail the first part.
        QVERIFY2(white > all * 8 / 10 && black > 0,
                 qPrintable(QStringLiteral("%1 white, %2 black of %3").arg(white).arg(black).arg(all)));
    }

    void deletingKeepsASensibleSelection_data()
    {
        // Each row gives the number of faxes, the row deleted, and the row expected to be current
        // afterwards: deleting the last of three lands on row 1, the middle keeps row 1 (the
        // former third), the first keeps row 0 (the former second), and the only fax leaves
        // nothing.
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("selected"); // -1: none left
        QTest::newRow("only fax") << 1 << 0 << -1;
        QTest::newRow("last of three") << 3 << 2 << 1;
        QTest::newRow("middle of three") << 3 << 1 << 1;
        QTest::newRow("first of three") << 3 << 0 << 0;
    }
    void deletingKeepsASensibleSelection()
    {
        QFETCH(int, count);
        QFETCH(int, removed);
        QFETCH(int, selected);
        QStringList names;
        for (int i = 0; i < count; ++i) {
            names << QStringLiteral("F%1.APF").arg(i);
            writeFax(m_sent + names.last(), 1);
        }
        Ui::TViewFaxForm viewer(m_fixture->context(), QStringLiteral("View Sent Faxes"));
        select(viewer, removed);
        const QString path = m_sent + names.at(removed);

        // The first Delete is answered Cancel: the question shows the full path between spaced
        // quotes, and both the file and its row stay.
        m_fixture->prompter.answers.enqueue(Prompter::Button::Cancel);
        QTest::keyClick(viewer.FaxFiles(), Qt::Key_Delete);
        QCOMPARE(m_fixture->prompter.shown,
                 QStringList{QStringLiteral("Are you Sure you want to delete the sent fax\r\n\" ") + path
                             + QStringLiteral(" \" ?")});
        QVERIFY(QFile::exists(path));
        QCOMPARE(viewer.FaxFiles()->topLevelItemCount(), count);

        // The second Delete, answered Yes, removes the file from disk and its row from the list.
        m_fixture->prompter.answers.enqueue(Prompter::Button::Yes);
        QTest::keyClick(viewer.FaxFiles(), Qt::Key_Delete);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(viewer.FaxFiles()->topLevelItemCount(), count - 1);
        if (selected < 0) {
            QVERIFY(viewer.FaxViewer()->fileName().isEmpty());
        } else {
            QCOMPARE(viewer.FaxFiles()->currentItem(), viewer.FaxFiles()->topLevelItem(selected));
            // The expected name maps back to the original order: a row before the removed one is
            // the same fax, otherwise it is the one after, so removing row 1 of 3 and landing on
            // row 1 shows F2.APF.
            QCOMPARE(viewer.FaxFiles()->currentItem()->text(0),
                     names.at(selected < removed ? selected : selected + 1));
        }
        // The same expectation is checked against FaxFolder::rowAfterDelete directly, so the form
        // and the helper must agree.
        QCOMPARE(Fax::FaxFolder::rowAfterDelete(count, removed), selected);
    }

private:
    // The rows of `pdfimages -list`, split at the blanks, without its two heading lines.
    static QList<QStringList> pdfImages(const QString &pdf)
    {
        QProcess tool;
        tool.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        // On a timeout or a failing exit the list comes back empty, which the caller's count of 2
        // then rejects.
        if (!tool.waitForFinished(30000) || tool.exitCode() != 0) {
            qWarning() << "pdfimages failed:" << tool.readAllStandardError();
            return {};
        }
        QList<QStringList> rows;
        const QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n');
        for (const QString &line : lines.mid(2)) {
            if (!line.trimmed().isEmpty())
                rows << line.split(u' ', Qt::SkipEmptyParts);
        }
        return rows;
    }
    // pdfimages writes sizes as "812K" or "1.2M" or "950B".
    static double sizeInBytes(const QString &text)
    {
        // chopped(1) drops the unit letter before the number is parsed; "1.2M" gives 1.2 ×
        // 1048576, about 1258291 bytes, while "950B" or any other letter falls to the default and
        // returns the number as it is.
        const double number = text.chopped(1).toDouble();
        switch (text.back().toLatin1()) {
        case 'K':
            return number * 1024;
        case 'M':
            return number * 1024 * 1024;
        default:
            return number;
        }
    }
    // Writes a fax of exactly `pages` pages: pages × LinesPerPage lines, each labelled with its
    // page, so line index LinesPerPage is the first line of page 2.
    static void writeFax(const QString &path, int pages)
    {
        QStringList text;
        for (int i = 0; i < pages * Fax::TextFaxRenderer::LinesPerPage; ++i)
            text << QStringLiteral("Page %1 line %2").arg(i / Fax::TextFaxRenderer::LinesPerPage + 1).arg(i);
        // A failed QVERIFY here returns only from this helper; the test is already marked failed
        // and its own checks then fail as well.
        QVERIFY(Fax::FaxImage::write(path, Fax::TextFaxRenderer().render(text)));
    }
    static void select(Ui::TViewFaxForm &viewer, int row)
    {
        // Mimics a user click: the current item and the selection are set, then FaxFilesClick
        // opens the fax; a row that does not exist fails the test here.
        QTreeWidgetItem *item = viewer.FaxFiles()->topLevelItem(row);
        QVERIFY(item);
        viewer.FaxFiles()->setCurrentItem(item);
        item->setSelected(true);
        viewer.FaxFilesClick();
    }
    static QRadioButton *radio(Ui::TViewFaxForm &viewer, const QString &caption)
    {
        // Captions are compared through Test::plainText, so the plain caption text such as "200%"
        // or "90" matches the button's text; nullptr comes back when none matches.
        for (QRadioButton *button : viewer.findChildren<QRadioButton *>())
            if (Test::plainText(button->text()) == caption)
                return button;
        return nullptr;
    }

    // Recreated by init before each test and destroyed by cleanup after it.
    std::unique_ptr<Test::ProgramFixture> m_fixture;
    QString m_sent;
    QString m_received;
};

// QTEST_MAIN creates a full application object, which the widget form needs.
QTEST_MAIN(TestFaxViewer)
#include "tst_faxviewer.moc"
