/*
 * Tests the words page's print preview. The cases cover page layout and sheet size, navigation
 * with the go-to-page prompts, zoom and the one- and two-page views, printing a page range through
 * a test printer and to PDF without one, and loading the saved page-setup defaults. Most tests
 * write three pages of text with forced page breaks, then open the preview with BtnPrtPrevClick. A
 * callback given to Test::onNextModal drives the preview, and the test checks page counts, prompts
 * or PDF output afterwards. PagedPrinter records how often its page dialog was asked for and
 * writes each print job to its own numbered PDF.
 */
#include "core/platform/PagedPrinting.h"
#include "core/words/PageSetupDefaults.h"
#include "core/words/PreviewZoom.h"
#include "core/words/TPreviewPrinter.h"
#include "support/ModalDriver.h"
#include "support/PdfText.h"
#include "support/ProgramFixture.h"
#include "ui/words/PreviewPageBox.h"
#include "ui/words/TPreviewForm.h"
#include "ui/words/TWordsPage.h"
#include "ui/words/TorvoRichEdit.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QSettings>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QToolButton>
#include <QtTest>

using namespace Orvo;
using Kind = Platform::Prompter::Kind;
using Words::PreviewZoom;

namespace {

/// A printer whose print dialog offers pages and copies: the test sets the answer, and each
/// job goes to a PDF of its own.
class PagedPrinter final : public Platform::PrintTarget, public Platform::PagedPrinting {
public:
    PagedPrinter(const QString &programFolder, QString outputBase)
        : PrintTarget(programFolder), m_outputBase(std::move(outputBase))
    {
    }

    std::optional<PageChoice> answer; // nullopt: the dialog is cancelled
    // Counts calls to printerPages, which includes cancelled ones.
    int dialogs = 0;
    // The PDF paths handed out to jobs, in the order the jobs were started.
    QStringList jobFiles;

    bool hasPrinter() const override { return true; }
    // This always fails with an error, so printing only succeeds through printerPages.
    std::unique_ptr<Platform::PrintJob> printerJob(const QString &, Dialog, QString &error) override
    {
        error = QStringLiteral("paged printouts use the page dialog");
        return nullptr;
    }
    std::unique_ptr<PagedJobs> printerPages(const QString &title, int pageCount, QString &) override
    {
        ++dialogs;
        // No answer set means the page dialog was cancelled, so no jobs are returned.
        if (!answer)
            return nullptr;
        struct Jobs final : PagedJobs {
            PagedPrinter *printer;
            QString title;
            PageChoice chosen;
            PageChoice choice() const override { return chosen; }
            std::unique_ptr<Platform::PrintJob> nextJob(QString &error) override
            {
                // The number is the count before appending plus one, so the first job writes to
                // the base path with "-1.pdf", the second with "-2.pdf".
                printer->jobFiles << printer->m_outputBase
                        + QStringLiteral("-%1.pdf").arg(printer->jobFiles.size() + 1);
                return Platform::PrintTarget::pdfJob(printer->jobFiles.last(), title, error);
            }
        };
        auto jobs = std::make_unique<Jobs>();
        // Jobs keeps a raw pointer to this printer, so the printer must outlive every page that
        // prints through it.
        jobs->printer = this;
        jobs->title = title;
        jobs->chosen = *answer;
        Q_UNUSED(pageCount);
        return jobs;
    }

private:
    QString m_outputBase;
};

} // namespace

/// The print preview: the layout of the current document into pages, the preview window's
/// navigation, zoom and views, printing a page range, and the saved page-setup defaults.
class TestPrintPreview : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void emptyDocumentIsOnePage();
    void threePagesAndTheGoToPageMessages();
    void zoomChoicesAndTheZoomTool();
    void twoPageViewOnTheLastPage();
    void printsAPageRangeOnceForEachCopy();
    void withoutPrinterEveryPageGoesToPdf();
    void savedPageSetupIsReadNeverWritten();
    void oddSavedValuesLeaveTheDefaults_data();
    void oddSavedValuesLeaveTheDefaults();

private:
    void writeThreePages();
    // Returns null when the dialog is not a preview form, and the tests check for that.
    Ui::TPreviewForm *preview(QDialog *dialog) { return qobject_cast<Ui::TPreviewForm *>(dialog); }

    std::unique_ptr<Test::ProgramFixture> m_fixture;
    std::unique_ptr<Ui::TWordsPage> m_page;
};

void TestPrintPreview::init()
{
    m_fixture = std::make_unique<Test::ProgramFixture>();
    QVERIFY2(m_fixture->isValid(), qPrintable(m_fixture->error()));
    QVERIFY(QDir().mkpath(m_fixture->folder() + QStringLiteral("Docs")));
    m_page = std::make_unique<Ui::TWordsPage>(m_fixture->context());
}

void TestPrintPreview::cleanup()
{
    m_page.reset();
    m_fixture.reset();
}

void TestPrintPreview::writeThreePages()
{
    QTextCursor cursor(m_page->RichEdit()->document());
    cursor.insertText(QStringLiteral("First sheet text"));
    for (const char *text : {"Second sheet text", "Third sheet text"}) {
        QTextBlockFormat breakBefore;
        // Every block after the first starts a new page, so the document lays out as exactly three
        // pages.
        breakBefore.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor.insertBlock(breakBefore);
        cursor.insertText(QString::fromLatin1(text));
    }
}

// Even an empty document lays out as one page, with every navigation button disabled.
void TestPrintPreview::emptyDocumentIsOnePage()
{
    const auto shown = Test::onNextModal([this](QDialog *dialog) {
        Ui::TPreviewForm *form = preview(dialog);
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("  Orvo Office Print Preview"));
        QCOMPARE(form->CurPageLabel->text(), QStringLiteral("Page 1 of 1"));
        for (QToolButton *button : {form->BtnLastPage, form->BtnPriorPage, form->NextPageSpeed,
                                    form->LastPageSpeed, form->PageNumSpeed})
            QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
        QVERIFY(form->ZoomCursorBut->isChecked());
        QVERIFY(form->OnePageBut->isChecked());
        QVERIFY(form->FitPageBut->isChecked());
        QCOMPARE(form->ZoomBox->currentText(), QStringLiteral("Fit Page"));
        form->BtnExit->click();
    });
    m_page->BtnPrtPrevClick();
    QCOMPARE(m_page->Preview().pageCount(), 1);
    // No printer: a Letter sheet at the screen's resolution.
    QCOMPARE(m_page->Preview().sheetInches(), QSizeF(8.5, 11));
}

void TestPrintPreview::threePagesAndTheGoToPageMessages()
{
    writeThreePages();
    Test::ScriptedPrompter &prompter = m_fixture->prompter;
    const auto shown = Test::onNextModal([&](QDialog *dialog) {
        Ui::TPreviewForm *form = preview(dialog);
        QCOMPARE(form->CurPageLabel->text(), QStringLiteral("Page 1 of 3"));
        QVERIFY(form->NextPageSpeed->isEnabled() && form->LastPageSpeed->isEnabled());
        QVERIFY(!form->BtnPriorPage->isEnabled() && !form->BtnLastPage->isEnabled());
        QVERIFY(form->PageNumSpeed->isEnabled());

        // Five answers are queued: one too high, one too low, one that is not a number, a
        // cancelled prompt, and finally page 2.
        prompter.inputs << QStringLiteral("4") << QStringLiteral("0") << QStringLiteral("x") << std::nullopt
                        << QStringLiteral("2");
        for (int ask = 0; ask < 5; ++ask)
            form->PageNumSpeed->click();
        // Each rejected answer is followed by its message and then the prompt again. The cancelled
        // prompt shows no message. That gives five prompts and three messages.
        QCOMPARE(prompter.shown,
                 QStringList({"Enter page number from 1 to 3", "This document only has 3 pages!",
                              "Enter page number from 1 to 3", "Cannot be less than page 1!",
                              "Enter page number from 1 to 3", "Must enter a valid number",
                              "Enter page number from 1 to 3", "Enter page number from 1 to 3"}));
        QCOMPARE(prompter.log.at(0).caption, QStringLiteral("Go to page"));
        QCOMPARE(prompter.log.at(1).kind, Kind::Plain);
        QCOMPARE(form->CurPageLabel->text(), QStringLiteral("Page 2 of 3"));
        // PB1 numbers pages from zero, so "Page 2 of 3" shows page 1.
        QCOMPARE(form->PB1->page(), 1);
        QVERIFY(form->BtnPriorPage->isEnabled() && form->NextPageSpeed->isEnabled());

        form->LastPageSpeed->click();
        QCOMPARE(form->CurPageLabel->text(), QStringLiteral("Page 3 of 3"));
        QVERIFY(!form->NextPageSpeed->isEnabled() && !form->LastPageSpeed->isEnabled());
        form->BtnPriorPage->click();
        QCOMPARE(form->currentPage(), 1);
        // BtnLastPage goes to index 0 here, and NextPageSpeed then steps forward from it.
        form->BtnLastPage->click();
        QCOMPARE(form->currentPage(), 0);
        form->NextPageSpeed->click();
        QCOMPARE(form->currentPage(), 1);
        form->BtnExit->click();
    });
    m_page->BtnPrtPrevClick();
    QCOMPARE(m_page->Preview().pageCount(), 3);
}

void TestPrintPreview::zoomChoicesAndTheZoomTool()
{
    writeThreePages();
    const auto shown = Test::onNextModal([](QDialog *dialog) {
        Ui::TPreviewForm *form = qobject_cast<Ui::TPreviewForm *>(dialog);
        const double dpi = form->logicalDpiY();
        form->ZoomBox->setCurrentText(QStringLiteral("200%"));
        QCOMPARE(form->ZoomLabel->text(), QStringLiteral("200%"));
        // At 200% the panel is the Letter sheet at twice the dpi, truncated to int. At 96 dpi that
        // gives 1632 by 2112 pixels.
        QCOMPARE(form->PagePanel->width(), int(dpi * 2 * 8.5));
        QCOMPARE(form->PagePanel->height(), int(dpi * 2 * 11));
        QVERIFY(!form->FitPageBut->isChecked() && !form->FitWidthBut->isChecked());
        QVERIFY(form->OnePageBut->isChecked());

        // A left click with the zoom tool steps 200% up to 300%, and the zoom box shows "No
        // Change" because the zoom is no longer one of its choices.
        form->zoomAt(QPoint(100, 100), true); // a left click with the zoom tool
        QCOMPARE(form->ZoomLabel->text(), QStringLiteral("300%"));
        QCOMPARE(form->ZoomBox->currentText(), QStringLiteral("No Change"));
        form->zoomAt(QPoint(100, 100), false); // and a right click
        QCOMPARE(form->ZoomLabel->text(), QStringLiteral("200%"));

        form->FitWidthBut->click();
        QVERIFY(form->FitWidthBut->isChecked() && !form->FitPageBut->isChecked());
        const QSize client = form->ScrollBox1->viewport()->size();
        // Fit width uses the zoom (viewport width − 20) / dpi / 8.5, so the panel comes out at
        // about the viewport width less 20 pixels. For example, an 840-pixel viewport gives a
        // width of about 820.
        QCOMPARE(form->PagePanel->width(), int(dpi * ((client.width() - 20) / dpi / 8.5) * 8.5));

        // The hand tool pans instead of zooming.
        form->HandCursorBut->click();
        QVERIFY(!form->ZoomCursorBut->isChecked());
        const QString before = form->ZoomLabel->text();
        // With the hand tool a click on the page pans, so the zoom label stays as it was.
        QTest::mouseClick(form->PB1, Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(form->ZoomLabel->text(), before);
        form->reject();
    });
    m_page->BtnPrtPrevClick();
}

void TestPrintPreview::twoPageViewOnTheLastPage()
{
    writeThreePages();
    const auto shown = Test::onNextModal([](QDialog *dialog) {
        Ui::TPreviewForm *form = qobject_cast<Ui::TPreviewForm *>(dialog);
        form->TwoPageBut->click();
        QVERIFY(form->twoPages());
        QVERIFY(form->PagePanel2->isVisibleTo(form));
        // In the two-page view the second box shows the page after the first.
        QCOMPARE(form->PB2->page(), 1);
        // The second panel sits 20 pixels to the right of the first.
        QCOMPARE(form->PagePanel2->x(), form->PagePanel->x() + form->PagePanel->width() + 20);
        form->LastPageSpeed->click();
        QCOMPARE(form->PB1->page(), 2);
        QCOMPARE(form->PB2->page(), -1); // nothing follows the last page
        // Any zoom but "Fit Page" goes back to one page.
        form->ZoomBox->setCurrentText(QStringLiteral("50%"));
        QVERIFY(!form->twoPages());
        QVERIFY(!form->PagePanel2->isVisibleTo(form));
        QVERIFY(form->OnePageBut->isChecked());
        form->reject();
    });
    m_page->BtnPrtPrevClick();
}

void TestPrintPreview::printsAPageRangeOnceForEachCopy()
{
    PagedPrinter printer(m_fixture->folder(), m_fixture->printerPdf());
    AppContext &fixture = m_fixture->context();
    // A copy of the fixture's context with only the printer swapped, so the page prints through
    // PagedPrinter.
    AppContext context{fixture.programFolder, fixture.registry, fixture.data, fixture.prompter,
                       fixture.clock,         fixture.opener,   printer,      fixture.language,
                       fixture.setup};
    m_page = std::make_unique<Ui::TWordsPage>(context);
    writeThreePages();
    // Clicks Print the given number of times, then closes the preview.
    const auto print = [this](int times) {
        const auto shown = Test::onNextModal([times](QDialog *dialog) {
            for (int i = 0; i < times; ++i)
                qobject_cast<Ui::TPreviewForm *>(dialog)->BtnPrint->click();
            dialog->reject();
        });
        m_page->BtnPrtPrevClick();
    };
    print(1); // cancelled: nothing printed, nothing said
    QCOMPARE(printer.dialogs, 1);
    QVERIFY(printer.jobFiles.isEmpty());

    // The choice asks for pages 2 to 3 in two copies. The checks below bear this out: there are
    // two job files, each with two pages.
    printer.answer = Platform::PagedPrinting::PageChoice{2, 3, 2};
    print(1);
    QCOMPARE(printer.dialogs, 2);
    QCOMPARE(printer.jobFiles.size(), 2);
    for (const QString &job : printer.jobFiles) {
        const QStringList pages = Test::pdfPages(job);
        QCOMPARE(pages.size(), 2);
        // Each job's first page holds only the second sheet, so the range starts at page 2 and not
        // at page 1.
        QVERIFY2(pages[0].contains("Second sheet text") && !pages[0].contains("Third"), qPrintable(pages[0]));
        QVERIFY2(pages[1].contains("Third sheet text"), qPrintable(pages[1]));
    }
    // The printer is a local of this function, so the page must go before it.
    m_page.reset(); // it prints through this test's printer
}

void TestPrintPreview::withoutPrinterEveryPageGoesToPdf()
{
    writeThreePages();
    const auto shown = Test::onNextModal([](QDialog *dialog) {
        qobject_cast<Ui::TPreviewForm *>(dialog)->BtnPrint->click();
        dialog->reject();
    });
    m_page->BtnPrtPrevClick();
    // Without a printer the untitled document is saved as a PDF in the Docs folder, and the
    // prompter reports that path.
    const QString pdf = m_fixture->folder() + QStringLiteral("Docs/[Untitled].pdf");
    QCOMPARE(m_fixture->prompter.shown, QStringList({Platform::PrintTarget::savedAsPdfMessage(pdf)}));
    const QStringList pages = Test::pdfPages(pdf);
    QCOMPARE(pages.size(), 3);
    QVERIFY(pages[0].contains("First sheet text"));
    QVERIFY(pages[2].contains("Third sheet text"));
}

void TestPrintPreview::savedPageSetupIsReadNeverWritten()
{
    const QString file = Words::PageSetupDefaults::settingsFile(m_fixture->registry().configDir());
    {
        QSettings saved(file, QSettings::IniFormat);
        // The values are written before the page is built, because the page reads the page-setup
        // defaults while it is being constructed.
        const QString key = Words::PageSetupDefaults::valuesKey() + QLatin1Char('/');
        saved.setValue(key + "HeaderEdit", "Quarterly report");
        saved.setValue(key + "HdrLeftBut", "1");
        saved.setValue(key + "FooterEdit", "Private");
        saved.setValue(key + "PageBotBut", "0");
        saved.setValue(key + "PageTopBut", "1");
        saved.setValue(key + "PageNumEdit", "Sheet %d");
        saved.setValue(key + "LeftEdit", "0.5");
        saved.setValue(key + "CentBut", "0x1");
    }
    QFile before(file);
    QVERIFY(before.open(QIODevice::ReadOnly));
    // The file's bytes are kept so they can be compared after printing and after the page is
    // destroyed.
    const QByteArray bytes = before.readAll();
    before.close();

    m_page = std::make_unique<Ui::TWordsPage>(m_fixture->context());
    const Words::TTextOptions &options = m_page->Preview().TextOptions();
    QCOMPARE(options.Header, QStringLiteral("Quarterly report"));
    QCOMPARE(options.HeaderAlign, Words::TLineAlign::Left);
    QCOMPARE(options.PrintPageNumber, Words::TPrintPageNumber::pnTop);
    QCOMPARE(options.Units, Words::TUnits::unCentimeters);
    // A 0.5 margin saved in centimetres is held as 0.5 / 2.54 inches, about 0.197.
    QCOMPARE(options.inches(options.MarginLeft), 0.5 / 2.54);

    writeThreePages();
    const auto shown = Test::onNextModal([](QDialog *dialog) {
        qobject_cast<Ui::TPreviewForm *>(dialog)->BtnPrint->click();
        dialog->reject();
    });
    m_page->BtnPrtPrevClick();
    // Clears the saved-as-PDF message that printing left in the prompter.
    m_fixture->prompter.clear();
    const QStringList pages = Test::pdfPages(m_fixture->folder() + QStringLiteral("Docs/[Untitled].pdf"));
    QCOMPARE(pages.size(), 3);
    // The second page carries the saved header, the footer, and the page number formatted from
    // "Sheet %d".
    QVERIFY2(pages[1].contains("Quarterly report") && pages[1].contains("Sheet 2")
                 && pages[1].contains("Private"),
             qPrintable(pages[1]));
    // The header's line comes before the text, the footer's after it.
    QVERIFY(pages[1].indexOf("Quarterly report") < pages[1].indexOf("Second sheet text"));
    QVERIFY(pages[1].indexOf("Second sheet text") < pages[1].indexOf("Private"));
    // The page is destroyed before the file is read again, so anything written when the page goes
    // away would also show up in the comparison.
    m_page.reset();
    QFile after(file);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), bytes);
}

void TestPrintPreview::oddSavedValuesLeaveTheDefaults_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("margin that is no number") << "TopEdit"
                                              << "wide";
    QTest::newRow("negative margin") << "BotEdit"
                                     << "-1";
    QTest::newRow("radio not a number") << "LandBut"
                                        << "yes";
    QTest::newRow("font size not a number") << "HeaderFontDialog_Size"
                                            << "huge";
}

void TestPrintPreview::oddSavedValuesLeaveTheDefaults()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    // A temporary settings file keeps each row independent of the fixture's registry.
    QTemporaryDir dir;
    QSettings saved(dir.filePath("registry.ini"), QSettings::IniFormat);
    saved.setValue(Words::PageSetupDefaults::valuesKey() + QLatin1Char('/') + name, value);
    Words::TTextOptions options;
    // Each row writes a single unusable value. load must leave that field, and every other checked
    // field, at the values of a default-constructed TTextOptions.
    Words::PageSetupDefaults::load(saved, options);
    const Words::TTextOptions defaults;
    QCOMPARE(options.MarginTop, defaults.MarginTop);
    QCOMPARE(options.MarginBottom, defaults.MarginBottom);
    QCOMPARE(options.Landscape, defaults.Landscape);
    // 18 and pnNone are the header font size and page-number position that the defaults are
    // expected to have.
    QCOMPARE(options.HeaderFont.pointSize(), 18);
    QCOMPARE(options.PrintPageNumber, Words::TPrintPageNumber::pnNone);
}

QTEST_MAIN(TestPrintPreview)
#include "tst_printpreview.moc"
