// Narrow and small windows: every resizable window has a minimum size of its own, and at that
// size (and at the narrow widths people use) no control lies over another or outside its
// parent. The dialogs of the main window and of the other windows fit a small screen, show
// their controls whole, and give each control its own Alt+letter.
#include "support/Mnemonics.h"
#include "support/ModalDriver.h"
#include "support/ProgramFixture.h"
#include "ui/shell/TMnForm.h"
#include "core/store/TDataMod.h"
#include "ui/fax/TFxSendSelectForm.h"
#include "ui/fax/TViewFaxForm.h"
#include "ui/mail/TMlSendSelectForm.h"
#include "ui/mail/TSelectPopServerForm.h"
#include "ui/mail/TSelectRASForm.h"
#include "ui/shell/THelpForm.h"
#include "ui/setup/TSetupForm.h"
#include "ui/words/TCharMapForm.h"
#include "ui/words/TFindReplaceForm.h"
#include "ui/words/TWpStartLtrForm.h"
#include "ui/zip/TZipAddFilesForm.h"
#include "ui/zip/TZipExtractForm.h"
#include "ui/zip/TZipForm.h"
#include "ui/zip/TZipOvrWriteForm.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLayout>
#include <QTabWidget>
#include <QtTest>
#include <functional>

using namespace Orvo;

/// Makes the window a row checks, on the row's own program folder.
using WindowMaker = std::function<QWidget *(Test::ProgramFixture &)>;
// Registers the function type so it can be a QTest data column.
Q_DECLARE_METATYPE(WindowMaker)

namespace {

// Collects the widgets a layout places, descending into nested layouts. Items with neither a
// widget nor a layout, such as spacers, are skipped, and widgets positioned without a layout are
// not collected.
void layoutWidgets(QLayout *layout, QList<QWidget *> &found)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *widget = item->widget())
            found << widget;
        else if (QLayout *inner = item->layout())
            layoutWidgets(inner, found);
    }
}

/// Where controls laid out side by side cover one another or stick out of their parent.
QStringList overlaps(QWidget *parent)
{
    QStringList faults;
    // A hidden widget is skipped together with everything under it.
    if (!parent->isVisible())
        return faults;
    if (QLayout *layout = parent->layout()) {
        QList<QWidget *> shown;
        layoutWidgets(layout, shown);
        // Hidden controls take no room, and separate windows do not lie inside this parent, so
        // neither takes part in the comparison.
        shown.removeIf([](QWidget *w) { return !w->isVisible() || w->isWindow(); });
        auto name = [](QWidget *w) {
            return (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                              : w->objectName())
                + QStringLiteral(" in ")
                + (w->parentWidget()->objectName().isEmpty()
                       ? QString::fromLatin1(w->parentWidget()->metaObject()->className())
                       : w->parentWidget()->objectName());
        };
        // Geometries of widgets laid out in parent are in parent's coordinates, hence the
        // comparison with parent->rect(). Each pair is tested once (j > i). QRect::intersects
        // needs a shared pixel: rectangles (0,0,10,10) and (10,0,10,10) only touch, since the
        // first ends at x 9, and are not reported.
        for (int i = 0; i < shown.size(); ++i) {
            if (!parent->rect().contains(shown[i]->geometry()))
                faults << name(shown[i]) + QStringLiteral(" sticks out");
            for (int j = i + 1; j < shown.size(); ++j) {
                if (shown[i]->geometry().intersects(shown[j]->geometry()))
                    faults << name(shown[i]) + QStringLiteral(" covers ") + name(shown[j]);
            }
        }
    }
    // Recurses into every direct child that is not a window, so each level is checked in its own
    // coordinates.
    for (QWidget *child : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            faults << overlaps(child);
    return faults;
}

} // namespace

class TestWindowSizes final : public QObject {
    Q_OBJECT

private slots:
    void mainWindowPagesAtNarrowWidths_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("width");
        // The names only label rows; the index is what selects the page. Seven pages at two widths
        // give 14 rows.
        const char *pages[] = {"Orvo Words", "Contacts",  "Calendar", "Email",
                               "Webmarks",   "Reference", "Utilities"};
        for (int page = 0; page < 7; ++page)
            for (const int width : {560, 800})
                QTest::addRow("%s at %d px", pages[page], width) << page << width;
    }

    void mainWindowPagesAtNarrowWidths()
    {
        QFETCH(int, page);
        QFETCH(int, width);
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        Ui::TMnForm window(fixture.context());
        window.pages()->setCurrentIndex(page);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The window refuses to become smaller than its pages need, and that is still small.
        QVERIFY(window.minimumWidth() > 0 && window.minimumHeight() > 0);
        QVERIFY2(
            window.minimumWidth() <= 800 && window.minimumHeight() <= 600,
            qPrintable(QStringLiteral("%1 x %2").arg(window.minimumWidth()).arg(window.minimumHeight())));
        // A width under the minimum is raised to it by the window, which the following check waits
        // for. processEvents then lets the layouts settle before geometries are read.
        window.resize(width, 400);
        QTRY_VERIFY(window.width() >= window.minimumWidth());
        QCoreApplication::processEvents();
        const QStringList faults = overlaps(&window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    void statusStripShowsItsTextsWhole()
    {
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        Ui::TMnForm window(fixture.context());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Checked at the smallest size the window allows. A section must be at least as wide as
        // its text and must end within the strip's width, not past its right edge.
        window.resize(window.minimumSize());
        auto *strip = window.findChild<QHeaderView *>(QStringLiteral("WpStatusBar"));
        QVERIFY(strip);
        for (int section = 0; section < strip->count(); ++section) {
            const QString text = strip->model()->headerData(section, Qt::Horizontal).toString();
            QVERIFY2(strip->sectionSize(section) >= strip->fontMetrics().horizontalAdvance(text),
                     qPrintable(text));
            QVERIFY2(strip->sectionViewportPosition(section) + strip->sectionSize(section) <= strip->width(),
                     qPrintable(text + QStringLiteral(" is cut off at the window's minimum width")));
        }
    }

    void dialogsOfTheMainWindow_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("dialog");
        // Each row gives the page to show, the objectName of the button that opens the dialog, and
        // the dialog's expected objectName.
        QTest::newRow("Setup") << 0 << "MnBtnSetup"
                               << "TSetupForm";
        QTest::newRow("About") << 0 << "MnBtnAbout"
                               << "TAboutForm";
        QTest::newRow("Fonts") << 0 << "WpBtnFont"
                               << "TFontForm";
        QTest::newRow("Start a letter") << 0 << "WpBtnStartLtr"
                                        << "TWpStartLtrForm";
        QTest::newRow("Contact entry") << 1 << "CbBtnAdd"
                                       << "TCbEntryForm";
        QTest::newRow("Task") << 2 << "ClBtnTaskAdd"
                              << "TClTasksForm";
        QTest::newRow("Appointment") << 2 << "ClBtnApptAdd"
                                     << "TClApptsForm";
        QTest::newRow("Year calendar") << 2 << "BtnYearCal"
                                       << "TYearCalForm";
        QTest::newRow("Webmark entry") << 4 << "WmBtnAdd"
                                       << "TWmEntryForm";
        QTest::newRow("Reference document files") << 5 << "BtnRefDocFile"
                                                  << "TRefDocFileForm";
        QTest::newRow("Reference document") << 5 << "RfBtnDocSrch"
                                            << "TRefDocForm";
        QTest::newRow("System information") << 5 << "BtnSysInfo"
                                            << "TInfoSysForm";
        QTest::newRow("Memory information") << 5 << "BtnMemInfo"
                                            << "TInfoMemForm";
        QTest::newRow("Drives information") << 5 << "BtnDrvInfo"
                                            << "TInfoDrivesForm";
        QTest::newRow("Video information") << 5 << "BtnVidInfo"
                                           << "TInfoVidForm";
        QTest::newRow("Loan payments") << 6 << "BtnAmort"
                                       << "TLoanCalcForm";
        QTest::newRow("Converter") << 6 << "BtnConvert"
                                   << "TConvertForm";
        QTest::newRow("Orvo Zip") << 6 << "BtnZip"
                                  << "TZipForm";
    }

    // Each dialog, opened by its button in the real window: on an 800 x 600 screen, with no
    // control over another, and every button and field label reachable by its own Alt+letter.
    void dialogsOfTheMainWindow()
    {
        QFETCH(int, page);
        QFETCH(QString, button);
        QFETCH(QString, dialog);
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        Ui::TMnForm window(fixture.context());
        window.pages()->setCurrentIndex(page);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *opener = window.findChild<QAbstractButton *>(button);
        QVERIFY(opener);
        QString opened;
        QStringList faults;
        {
            // The handler runs once the dialog is open modally. processEvents lets it lay itself
            // out before its size and controls are checked.
            const auto shown = Test::onNextModal([&](QDialog *form) {
                opened = form->objectName();
                QCoreApplication::processEvents();
                if (form->width() > 800 || form->height() > 600)
                    faults << QStringLiteral("%1 x %2 is larger than the screen")
                                  .arg(form->width())
                                  .arg(form->height());
                faults << overlaps(form) << Test::mnemonicFaults(*form);
                // A dialog with pages (Setup) is checked page by page.
                for (QTabWidget *tabs : form->findChildren<QTabWidget *>()) {
                    // Starts at 1 because the page shown first has already been checked above.
                    for (int i = 1; i < tabs->count(); ++i) {
                        tabs->setCurrentIndex(i);
                        QCoreApplication::processEvents();
                        faults << overlaps(form) << Test::mnemonicFaults(*form);
                    }
                }
                // Controls outside the tabs are checked again on every page, so the same fault can
                // appear once per page.
                faults.removeDuplicates();
                // Rejecting ends the dialog's exec, so click() below returns.
                form->reject();
            });
            // The handle ends when the block closes, right after click() returns. The strict
            // support reports a dialog that never opened.
            opener->click();
        }
        // opened stays empty if no dialog was shown, so the comparison then fails with the
        // expected name.
        QCOMPARE(opened, dialog);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // The print preview is a window of its own size (the page's), opened over the main window:
    // its buttons follow the same rules as a dialog's.
    void printPreviewButtons()
    {
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        Ui::TMnForm window(fixture.context());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *opener = window.findChild<QAbstractButton *>(QStringLiteral("BtnPrtPrev"));
        QVERIFY(opener);
        QString opened;
        QStringList faults;
        {
            const auto shown = Test::onNextModal([&](QDialog *form) {
                opened = form->objectName();
                QCoreApplication::processEvents();
                faults << overlaps(form) << Test::mnemonicFaults(*form);
                form->reject();
            });
            opener->click();
        }
        // Unlike the dialogs above, this window's size is not checked against the screen, only its
        // controls.
        QCOMPARE(opened, QStringLiteral("TPreviewForm"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    void dialogsOfOtherWindows_data()
    {
        QTest::addColumn<WindowMaker>("make");
        using F = Test::ProgramFixture;
        // Each maker builds its window from the fixture made by the test function, so every row
        // has its own program folder.
        QTest::newRow("Zip: add files")
            << WindowMaker([](F &f) { return new Ui::TZipAddFilesForm(f.prompter); });
        QTest::newRow("Zip: extract")
            << WindowMaker([](F &f) { return new Ui::TZipExtractForm(f.prompter); });
        QTest::newRow("Zip: overwrite") << WindowMaker([](F &) {
            return new Ui::TZipOvrWriteForm(QStringLiteral("Replace /home/ann/Docs/letter.rtf?"));
        });
        QTest::newRow("Words: find and replace")
            << WindowMaker([](F &f) { return new Ui::TFindReplaceForm(f.prompter, [] { return nullptr; }); });
        QTest::newRow("Fax: choose the recipient")
            << WindowMaker([](F &f) { return new Ui::TFxSendSelectForm(f.data().CbContTbl()); });
        QTest::newRow("Email: choose the recipients") << WindowMaker([](F &f) {
            return new Ui::TMlSendSelectForm(f.data().CbContTbl(), Ui::TMlSendSelectForm::Mode::Multiple);
        });
        QTest::newRow("Words: insert a character") << WindowMaker(
            [](F &) { return new Ui::TCharMapForm(QFont(QStringLiteral("Liberation Serif"), 12)); });
        QTest::newRow("Fax: view sent faxes") << WindowMaker(
            [](F &f) { return new Ui::TViewFaxForm(f.context(), QStringLiteral("View Sent Faxes")); });
        QTest::newRow("Email: choose the dial-up connection") << WindowMaker([](F &) {
            return new Ui::TSelectRASForm(
                QStringList{QStringLiteral("Office line"), QStringLiteral("Home line")}, nullptr);
        });
        QTest::newRow("Email: choose the POP server")
            << WindowMaker([](F &f) { return new Ui::TSelectPopServerForm(f.data().MlAcctTbl(), nullptr); });
    }

    // The dialogs that other windows open over themselves, by the same rules.
    void dialogsOfOtherWindows()
    {
        QFETCH(WindowMaker, make);
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        // Declared after the fixture, so the window is deleted before the fixture it was built
        // from.
        const std::unique_ptr<QWidget> shown(make(fixture));
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        // These windows are checked at the size they open with, not resized.
        QVERIFY(shown->width() <= 800 && shown->height() <= 600);
        const QStringList faults = overlaps(shown.get()) + Test::mnemonicFaults(*shown);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    void resizableWindowsHaveAMinimum_data()
    {
        QTest::addColumn<WindowMaker>("make");
        using F = Test::ProgramFixture;
        QTest::newRow("Setup") << WindowMaker([](F &f) { return new Ui::TSetupForm(f.context()); });
        QTest::newRow("Orvo Zip") << WindowMaker(
            [](F &f) { return new Ui::TZipForm(f.prompter, f.context().opener); });
        QTest::newRow("Help") << WindowMaker([](F &f) { return new Ui::THelpForm(f.folder()); });
        QTest::newRow("Start a letter")
            << WindowMaker([](F &f) { return new Ui::TWpStartLtrForm(f.data().CbContTbl()); });
        QTest::newRow("Sent faxes") << WindowMaker(
            [](F &f) { return new Ui::TViewFaxForm(f.context(), QStringLiteral("View Sent Faxes")); });
    }

    void resizableWindowsHaveAMinimum()
    {
        QFETCH(WindowMaker, make);
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        const std::unique_ptr<QWidget> shown(make(fixture));
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        // A zero minimum in either direction would let the window shrink to nothing.
        QVERIFY(shown->minimumWidth() > 0 && shown->minimumHeight() > 0);
        // Asking for 1 x 1 is below any minimum, so the window ends up at its minimum size, which
        // the next check confirms.
        shown->resize(1, 1);
        QCoreApplication::processEvents();
        QVERIFY(shown->width() >= shown->minimumWidth());
        const QStringList faults = overlaps(shown.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(TestWindowSizes)
#include "tst_windowsizes.moc"
