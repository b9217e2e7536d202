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
#include "ui/shell/TSetupForm.h"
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

namespace {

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
    if (!parent->isVisible())
        return faults;
    if (QLayout *layout = parent->layout()) {
        QList<QWidget *> shown;
        layoutWidgets(layout, shown);
        shown.removeIf([](QWidget *w) { return !w->isVisible() || w->isWindow(); });
        auto name = [](QWidget *w) {
            return (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                              : w->objectName())
                + QStringLiteral(" in ")
                + (w->parentWidget()->objectName().isEmpty()
                       ? QString::fromLatin1(w->parentWidget()->metaObject()->className())
                       : w->parentWidget()->objectName());
        };
        for (int i = 0; i < shown.size(); ++i) {
            if (!parent->rect().contains(shown[i]->geometry()))
                faults << name(shown[i]) + QStringLiteral(" sticks out");
            for (int j = i + 1; j < shown.size(); ++j) {
                if (shown[i]->geometry().intersects(shown[j]->geometry()))
                    faults << name(shown[i]) + QStringLiteral(" covers ") + name(shown[j]);
            }
        }
    }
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
                    for (int i = 1; i < tabs->count(); ++i) {
                        tabs->setCurrentIndex(i);
                        QCoreApplication::processEvents();
                        faults << overlaps(form) << Test::mnemonicFaults(*form);
                    }
                }
                faults.removeDuplicates();
                form->reject();
            });
            opener->click();
        }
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
        QCOMPARE(opened, QStringLiteral("TPreviewForm"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    void dialogsOfOtherWindows_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("Zip: add files") << "add";
        QTest::newRow("Zip: extract") << "extract";
        QTest::newRow("Zip: overwrite") << "overwrite";
        QTest::newRow("Words: find and replace") << "find";
        QTest::newRow("Fax: choose the recipient") << "fax to";
        QTest::newRow("Email: choose the recipients") << "mail to";
        QTest::newRow("Words: insert a character") << "character";
        QTest::newRow("Fax: view sent faxes") << "faxes";
        QTest::newRow("Email: choose the dial-up connection") << "dial-up";
        QTest::newRow("Email: choose the POP server") << "pop server";
    }

    // The dialogs that other windows open over themselves, by the same rules.
    void dialogsOfOtherWindows()
    {
        QFETCH(QString, dialog);
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        std::unique_ptr<QDialog> shown;
        if (dialog == "add")
            shown = std::make_unique<Ui::TZipAddFilesForm>(fixture.prompter);
        else if (dialog == "extract")
            shown = std::make_unique<Ui::TZipExtractForm>(fixture.prompter);
        else if (dialog == "overwrite")
            shown =
                std::make_unique<Ui::TZipOvrWriteForm>(QStringLiteral("Replace /home/ann/Docs/letter.rtf?"));
        else if (dialog == "find")
            shown = std::make_unique<Ui::TFindReplaceForm>(fixture.prompter, [] { return nullptr; });
        else if (dialog == "character")
            shown = std::make_unique<Ui::TCharMapForm>(QFont(QStringLiteral("Liberation Serif"), 12));
        else if (dialog == "faxes")
            shown = std::make_unique<Ui::TViewFaxForm>(fixture.context(), QStringLiteral("View Sent Faxes"));
        else if (dialog == "dial-up")
            shown = std::make_unique<Ui::TSelectRASForm>(
                QStringList{QStringLiteral("Office line"), QStringLiteral("Home line")}, nullptr);
        else if (dialog == "pop server")
            shown = std::make_unique<Ui::TSelectPopServerForm>(fixture.data().MlAcctTbl(), nullptr);
        else if (dialog == "fax to")
            shown = std::make_unique<Ui::TFxSendSelectForm>(fixture.data().CbContTbl());
        else
            shown = std::make_unique<Ui::TMlSendSelectForm>(fixture.data().CbContTbl(),
                                                            Ui::TMlSendSelectForm::Mode::Multiple);
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        QVERIFY(shown->width() <= 800 && shown->height() <= 600);
        const QStringList faults = overlaps(shown.get()) + Test::mnemonicFaults(*shown);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    void resizableWindowsHaveAMinimum_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("Setup") << "setup";
        QTest::newRow("Orvo Zip") << "zip";
        QTest::newRow("Help") << "help";
        QTest::newRow("Start a letter") << "letter";
        QTest::newRow("Sent faxes") << "faxes";
    }

    void resizableWindowsHaveAMinimum()
    {
        QFETCH(QString, window);
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        std::unique_ptr<QWidget> shown;
        if (window == "setup")
            shown = std::make_unique<Ui::TSetupForm>(fixture.context());
        else if (window == "zip")
            shown = std::make_unique<Ui::TZipForm>(fixture.prompter, fixture.context().opener);
        else if (window == "help")
            shown = std::make_unique<Ui::THelpForm>(fixture.folder());
        else if (window == "letter")
            shown = std::make_unique<Ui::TWpStartLtrForm>(fixture.data().CbContTbl());
        else
            shown = std::make_unique<Ui::TViewFaxForm>(fixture.context(), QStringLiteral("View Sent Faxes"));
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        QVERIFY(shown->minimumWidth() > 0 && shown->minimumHeight() > 0);
        shown->resize(1, 1);
        QCoreApplication::processEvents();
        QVERIFY(shown->width() >= shown->minimumWidth());
        const QStringList faults = overlaps(shown.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(TestWindowSizes)
#include "tst_windowsizes.moc"
