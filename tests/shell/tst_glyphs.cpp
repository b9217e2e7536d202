/*
 * Checks the program's pictures: each glyph name declared in the glyph header must resolve to an
 * icon that draws, buttons for the same command must show the same picture across windows,
 * different commands must not, and the shipped desktop entry must pass the system validator when
 * it is installed. Pictures are compared as 24 by 24 images rendered from button icons, so two
 * buttons match only when their icons draw the same pixels.
 */
#include "support/ProgramFixture.h"
#include "ui/widgets/Glyphs.h"
#include "ui/shell/TMnForm.h"
#include "ui/utilities/TConvertForm.h"
#include "ui/utilities/TLoanCalcForm.h"

#include <QAbstractButton>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

using namespace Orvo;

namespace {

// A null icon renders to a null image, which is what the isNull checks rely on.
QImage picture(const QIcon &icon) { return icon.pixmap(24, 24).toImage(); }

QImage buttonPicture(QWidget &window, const char *name)
{
    auto *button = window.findChild<QAbstractButton *>(QString::fromLatin1(name));
    // A missing button gives a null image, which is why the reference pictures are checked to be
    // non-null before other buttons are compared with them.
    return button ? picture(button->icon()) : QImage();
}

} // namespace

class TestGlyphs : public QObject {
    Q_OBJECT
private slots:
    void everyNamedGlyphIsCarried()
    {
        // A misspelt name would leave a blank button, so every name the windows may use is
        // looked up in the program's own pictures.
        QFile header(QStringLiteral(ORVO_SOURCE_DIR "/src/ui/widgets/Glyphs.h"));
        QVERIFY(header.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(header.readAll());
        // Matches declarations of the form char Name[] = "glyph-name"; capture 1, the constant's
        // name, becomes the failure message and capture 2 is the name looked up.
        const QRegularExpression constant(QStringLiteral(R"re(char (\w+)\[\] = "([\w-]+)")re"));
        int seen = 0;
        for (const auto &match : constant.globalMatch(text)) {
            const QIcon icon = Ui::glyph(match.captured(2).toLatin1().constData());
            QVERIFY2(!icon.isNull() && !picture(icon).isNull(), qPrintable(match.captured(1)));
            ++seen;
        }
        // A floor on the match count, so a change in the header's layout that makes the pattern
        // match nothing cannot pass silently.
        QVERIFY(seen > 40);
        // An unknown name gives a null icon, which is what makes the non-null check above
        // meaningful.
        QVERIFY(Ui::glyph("no-such-glyph").isNull());
        QVERIFY(!Ui::programIcon().pixmap(48, 48).isNull());
    }

    void sameMeaningSameGlyph()
    {
        Test::ProgramFixture fixture;
        // The folder is prepared first, as at start-up, before the window that reads it is built.
        QVERIFY(Ui::TMnForm::prepareProgramFolder(fixture.context()));
        Ui::TMnForm window(fixture.context());
        // The list pages print with the word processor's printer, not its disk.
        const QImage print = buttonPicture(window, "WpBtnFilePrint");
        QVERIFY(!print.isNull());
        for (const char *name : {"CbBtnPrint", "ClBtnPrint", "WmBtnPrint"})
            QVERIFY2(buttonPicture(window, name) == print, name);
        QVERIFY(buttonPicture(window, "WpBtnFileSave") != print);
        // Different commands never share a picture on one toolbar.
        QVERIFY(buttonPicture(window, "CbBtnEdit") != buttonPicture(window, "BtnYearCal"));

        // Every window's Exit shows the main window's.
        const QImage exit = buttonPicture(window, "MnBtnExit");
        QVERIFY(!exit.isNull());
        Ui::TConvertForm convert(fixture.prompter);
        QCOMPARE(buttonPicture(convert, "BtnExit"), exit);
        Ui::TLoanCalcForm loan(fixture.prompter, fixture.printTarget(), QDate(2026, 12, 13));
        QCOMPARE(buttonPicture(loan, "BtnExit"), exit);
        QVERIFY(buttonPicture(loan, "BtnTablePrint") == print);
        QVERIFY(buttonPicture(loan, "BtnCalc") != buttonPicture(loan, "BtnExit"));
    }

    void desktopEntryIsValid()
    {
        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        // QSKIP marks the test skipped rather than failed where the tool is absent.
        if (validator.isEmpty())
            QSKIP("desktop-file-validate is not installed");
        QProcess run;
        run.start(validator, {QStringLiteral(ORVO_SOURCE_DIR "/data/orvo-office.desktop")});
        QVERIFY(run.waitForFinished());
        // The validator's standard output becomes the failure message, so its complaints show in
        // the test log.
        QVERIFY2(run.exitCode() == 0, run.readAllStandardOutput().constData());
    }
};

QTEST_MAIN(TestGlyphs)
#include "tst_glyphs.moc"
