/*
 * Drives the zip window through the same actions a user takes. A scripted prompter supplies file
 * choices and button answers, a recording opener captures the files the form opens for viewing,
 * and onNextModal callbacks fill in each modal dialog as it appears. Each test starts from a fresh
 * temporary directory holding three source files, often builds an archive directly with ZipAdder,
 * and opens it through the Open button. Every asynchronous step is awaited through
 * operationFinished plus an idle form. Assertions read the list, labels, log and the prompter's
 * record of shown messages, and also run the unzip tool on the result where one is installed.
 */
#include "core/zip/ZipAdder.h"
#include "core/zip/ZipPrompts.h"
#include "support/ModalDriver.h"
#include "support/ProgramFixture.h"
#include "support/ScriptedPrompter.h"
#include "ui/zip/TZipForm.h"
#include "zip/ZipTestKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <optional>

using namespace Orvo;
using namespace Orvo::Test;

/// The zip window driven as a user would: its dialogs, its list, its log and its buttons.
class TestZipForm final : public QObject {
    Q_OBJECT

private slots:
    // Qt runs init before every test function, so each one gets its own directory and cleared
    // recorders.
    void init();
    void newArchiveFromWildcards();
    void emptyAddIsRefused();
    void extractPromptCancelStopsAndLogs();
    void viewOpensOnceAndCleansUp();
    void headerSortsAndDeleteRemoves();
    void commentDialogEditsTheArchiveComment();
    void newOverAnArchiveReplacesItOnlyWhenWhole_data();
    void newOverAnArchiveReplacesItOnlyWhenWhole();
    void damagedArchiveAsksOnce();
    void statusStripShowsTheWholeSize();

private:
    // Resolves a name, subfolders included, inside the current test's temporary directory.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Builds an archive of everything under src with ZipAdder, bypassing the form.
    void makeArchive(const QString &archive, const QString &password = {});
    // Opens an archive through the Open button and waits for the read to end.
    void openArchive(Ui::TZipForm &form, const QString &archive);
    // True only if operationFinished arrives within 20 s and the form reports itself idle
    // afterwards.
    bool waitFinished(Ui::TZipForm &form, QSignalSpy &spy);
    // Names shown in the file list, in display order.
    QStringList rows(Ui::TZipForm &form);
    void shoot(QWidget *widget, const QString &name);

    // Held by pointer so init can replace it, which deletes the previous test's directory.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Queues of files and button answers consumed by the form's questions, plus a record of every
    // message shown.
    ScriptedPrompter m_prompter;
    // Records each URL the form asks to open, so views can be counted and located.
    RecordingOpener m_opener;
};

void TestZipForm::init()
{
    // Fresh directory first, since the files below are written into it.
    m_dir = std::make_unique<QTemporaryDir>();
    m_prompter.clear();
    m_opener.opened.clear();
    // Sizes matter later: notes.txt is 1000 repeated bytes, letter.txt is 13 bytes in a subfolder,
    // and photo.bin is 4000 bytes of noise.
    writeFile(path("src/notes.txt"), QByteArray(1000, 'n'));
    writeFile(path("src/sub/letter.txt"), "Dear friend,\n");
    writeFile(path("src/photo.bin"), noise(4000, 9));
}

void TestZipForm::shoot(QWidget *widget, const QString &name)
{
    // Screenshots for a person to look at, when asked for.
    const QString folder = qEnvironmentVariable("ORVO_SHOT_DIR");
    // Nothing is grabbed unless the variable is set, so normal runs write no images.
    if (!folder.isEmpty())
        widget->window()->grab().save(folder + u'/' + name);
}

void TestZipForm::makeArchive(const QString &archive, const QString &password)
{
    RecordingProgress progress;
    // Never set, so the add always runs to its end.
    std::atomic_bool cancel = false;
    Zip::AddRequest request;
    request.archive = archive;
    request.files = {"*.*"};
    request.rootDir = path("src");
    // Recursing with stored relative paths puts sub/letter.txt in the archive, with a sub/ folder
    // entry that the list later shows.
    request.recurse = true;
    request.storePaths = true;
    request.relativePaths = true;
    request.password = password;
    // A failing QVERIFY here returns only from this helper; the test function carries on.
    QVERIFY(Zip::ZipAdder(progress, cancel).add(request).error.isEmpty());
}

void TestZipForm::openArchive(Ui::TZipForm &form, const QString &archive)
{
    // The file answer must be queued before the click, because the form asks for it inside
    // OpenZipBtnClick.
    m_prompter.files << archive;
    QSignalSpy finished(&form, &Ui::TZipForm::operationFinished);
    form.OpenZipBtnClick();
    QVERIFY(form.isBusy()); // reading a set or a damaged archive copies it: not on the window's thread
    QVERIFY(waitFinished(form, finished));
    // Confirms the form adopted the chosen archive once reading is done.
    QCOMPARE(form.archive().path(), archive);
}

bool TestZipForm::waitFinished(Ui::TZipForm &form, QSignalSpy &spy)
{
    // The spy counts only emissions that happen while it waits, so the operation must still be
    // running when this is called.
    return spy.wait(20000) && !form.isBusy();
}

QStringList TestZipForm::rows(Ui::TZipForm &form)
{
    auto *list = form.findChild<QListView *>("FilesList");
    QStringList texts;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        texts << list->model()->index(row, 0).data().toString().section("  ", 0, 0);
    return texts;
}

void TestZipForm::newArchiveFromWildcards()
{
    Ui::TZipForm form(m_prompter, m_opener);
    form.show();
    // The leading spaces are part of the expected title.
    QCOMPARE(form.windowTitle(), QStringLiteral("    Orvo Zip"));
    // With no archive open, every archive action and Cancel must be disabled.
    for (const char *name :
         {"BtnExtractFiles", "BtnCancel", "BtnAddFileToZip", "BtnDelete", "ZipCommentBtn", "FileCommentBtn"})
        QVERIFY2(!form.findChild<QToolButton *>(name)->isEnabled(), name);
    // The user picks backup.arc, but the dialog title and the final archive both use backup.zip.
    m_prompter.files << path("src/backup.arc");
    bool sawDialog = false;
    const auto addDialog = onNextModal([&](QDialog *dialog) {
        sawDialog = true;
        QCOMPARE(dialog->windowTitle(), "Orvo Zip - Add files to " + path("src/backup.zip"));
        QCOMPARE(dialog->findChild<QLineEdit *>("RootDir")->text(), path("src"));
        dialog->findChild<QLineEdit *>("Wildcards")->setText("*.txt");
        QVERIFY(dialog->findChild<QPushButton *>("AddWildCardBtn")->isEnabled());
        dialog->findChild<QPushButton *>("AddWildCardBtn")->click();
        // Clicking Add moves the typed wildcard into the list, which leaves the field empty and
        // disables the button again.
        QVERIFY(!dialog->findChild<QPushButton *>("AddWildCardBtn")->isEnabled());
        dialog->findChild<QCheckBox *>("RecurseChk")->setChecked(true);
        dialog->findChild<QCheckBox *>("SaveDirInfoChk")->setChecked(true);
        // Checked here only after SaveDirInfoChk has been set.
        QVERIFY(dialog->findChild<QCheckBox *>("RelativeDir")->isEnabled());
        dialog->findChild<QCheckBox *>("RelativeDir")->setChecked(true);
        dialog->findChild<QLineEdit *>("Password")->setText("pw");
        dialog->accept();
    });
    QSignalSpy finished(&form, &Ui::TZipForm::operationFinished);
    form.NewZipBtnClick();
    QVERIFY(sawDialog);
    QVERIFY(waitFinished(form, finished));
    QCOMPARE(form.archive().path(), path("src/backup.zip"));
    // Only the two .txt files match, letter.txt found by recursing into sub. These rows end in
    // "+", which rows from archives made without a password do not.
    QCOMPARE(rows(form), (QStringList{"notes.txt+", "letter.txt+"}));
    QCOMPARE(form.findChild<QLabel *>("LblNumOfFiles")->text(), QStringLiteral("2 files"));
    QCOMPARE(form.findChild<QLabel *>("LblZipName")->text(), QStringLiteral("backup.zip"));
    QVERIFY(form.findChild<QLabel *>("ZipSizeLabel")->text().endsWith(" bytes"));
    const QString log = form.findChild<QPlainTextEdit *>("Infowin")->toPlainText();
    QVERIFY2(log.contains("Number of files to be zipped: 2\n"), qPrintable(log));
    QVERIFY(log.contains("Zipping " + path("src/notes.txt")));
    // The log reports the uncompressed size, 1000 bytes.
    QVERIFY(log.contains(" notes.txt zipped. 1000 "));
    QVERIFY(log.contains("2 Files Zipped!"));
    for (const char *name : {"BtnExtractFiles", "BtnAddFileToZip", "ZipCommentBtn"})
        QVERIFY2(form.findChild<QToolButton *>(name)->isEnabled(), name);
    // Cancel is enabled only while work runs, so it must be off again once the add is finished.
    QVERIFY(!form.findChild<QToolButton *>("BtnCancel")->isEnabled());
    if (haveTool("unzip"))
        QCOMPARE(runTool("unzip", {"-tq", "-P", "pw", path("src/backup.zip")}).code, 0);
    shoot(&form, "zipform.png");
}

// Accepting the add dialog with no wildcards must neither close it nor create an archive.
void TestZipForm::emptyAddIsRefused()
{
    Ui::TZipForm form(m_prompter, m_opener);
    m_prompter.files << path("empty.zip");
    bool stayedOpen = false;
    const auto addDialog = onNextModal([&](QDialog *dialog) {
        dialog->accept();
        // Read straight after accept: the dialog must refuse to close, so reject is needed to end
        // it.
        stayedOpen = dialog->isVisible();
        dialog->reject();
    });
    form.NewZipBtnClick();
    QVERIFY(stayedOpen);
    QCOMPARE(m_prompter.shown.last(), QStringLiteral("No files selected !"));
    QVERIFY(!QFile::exists(path("empty.zip")));
}

void TestZipForm::extractPromptCancelStopsAndLogs()
{
    makeArchive(path("a.zip"));
    // A file of the same name sits in the extract destination, so extracting with folders off
    // collides with it.
    writeFile(path("notes.txt"), "mine");
    Ui::TZipForm form(m_prompter, m_opener);
    form.show();
    openArchive(form, path("a.zip"));
    QString asked;
    // Armed only from inside the extract callback, so it catches the next modal, which is the
    // overwrite question raised by the worker.
    std::optional<ModalExpectation> overwriteDialog;
    const auto extractDialog = onNextModal([&](QDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Extract Files"));
        // The destination defaults to the archive's own folder.
        QCOMPARE(dialog->findChild<QLineEdit *>("DestDir")->text(), m_dir->path());
        QCOMPARE(dialog->findChild<QComboBox *>("Overwrite")->currentText(), QStringLiteral("Prompt"));
        dialog->findChild<QCheckBox *>("RecreateDir")->setChecked(false);
        overwriteDialog.emplace(
            [&](QDialog *overwrite) {
                asked = overwrite->findChild<QLabel *>("MsgLabel")->text();
                shoot(overwrite, "overwrite.png");
                // Cancel in the overwrite question stops the whole extraction, not just this file.
                overwrite->findChild<QPushButton *>("BtnCancel")->click();
            },
            20000); // the worker must reach the question first, on a busy machine too
        dialog->accept();
    });
    QSignalSpy finished(&form, &Ui::TZipForm::operationFinished);
    form.BtnExtractFilesClick();
    QVERIFY(waitFinished(form, finished));
    QCOMPARE(asked, "The file\n\"" + path("notes.txt") + "\"\nalready exists.\nDo you want to overwrite it?");
    // The existing file keeps its contents after the cancel.
    QCOMPARE(readFile(path("notes.txt")), QByteArray("mine"));
    QVERIFY(form.findChild<QPlainTextEdit *>("Infowin")->toPlainText().contains("Cancelled after unzipping"));
}

void TestZipForm::viewOpensOnceAndCleansUp()
{
    makeArchive(path("v.zip"));
    QString viewed;
    {
        Ui::TZipForm form(m_prompter, m_opener);
        form.show();
        openArchive(form, path("v.zip"));
        auto *list = form.findChild<QListView *>("FilesList");
        // The row is found by name, since the list order comes from sorting.
        list->setCurrentIndex(list->model()->index(rows(form).indexOf("notes.txt"), 0));
        QSignalSpy finished(&form, &Ui::TZipForm::operationFinished);
        form.FilesListDblClick();
        QVERIFY(waitFinished(form, finished));
        QCOMPARE(m_opener.opened.size(), 1);
        viewed = m_opener.opened.first().toLocalFile();
        QCOMPARE(readFile(viewed), QByteArray(1000, 'n'));
        // The second look opens the same file without unzipping it again.
        form.FilesListDblClick();
        // The second view is served from the file already unzipped: the form is never busy and
        // emits no second finished signal.
        QVERIFY(!form.isBusy());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(m_opener.opened.size(), 2);
        QCOMPARE(m_opener.opened.last().toLocalFile(), viewed);
        form.close();
    }
    // The viewed copy must be gone once the form is closed and destroyed.
    QVERIFY(!QFile::exists(viewed));
}

void TestZipForm::headerSortsAndDeleteRemoves()
{
    makeArchive(path("h.zip"));
    Ui::TZipForm form(m_prompter, m_opener);
    form.show();
    openArchive(form, path("h.zip"));
    auto *header = form.findChild<QHeaderView *>("Header1");
    // By full name; the folder entry comes from "Save Folder Info".
    QCOMPARE(rows(form), (QStringList{"notes.txt", "photo.bin", "sub/", "letter.txt"}));
    // Sorting by size gives sub/ (0 bytes), then letter.txt (13), notes.txt (1000) and photo.bin
    // (4000).
    emit header->sectionClicked(3); // Size
    QCOMPARE(rows(form), (QStringList{"sub/", "letter.txt", "notes.txt", "photo.bin"}));
    emit header->sectionClicked(5); // %: the file of one repeated letter saves the most
    // Only the position of notes.txt is asserted; the order of the rest is not.
    QCOMPARE(rows(form).last(), QStringLiteral("notes.txt"));
    emit header->sectionClicked(7); // Disk sorts by full name
    QCOMPARE(rows(form), (QStringList{"notes.txt", "photo.bin", "sub/", "letter.txt"}));

    auto *list = form.findChild<QListView *>("FilesList");
    // Row 1 in name order is photo.bin.
    list->selectionModel()->select(list->model()->index(1, 0), QItemSelectionModel::Select);
    QVERIFY(form.findChild<QToolButton *>("BtnDelete")->isEnabled());
    QVERIFY(form.findChild<QToolButton *>("FileCommentBtn")->isEnabled());
    // Answers the delete confirmation that BtnDeleteClick asks before removing anything.
    m_prompter.answers << Platform::Prompter::Button::Ok;
    QSignalSpy finished(&form, &Ui::TZipForm::operationFinished);
    form.BtnDeleteClick();
    QVERIFY(waitFinished(form, finished));
    QCOMPARE(m_prompter.shown.last(), QStringLiteral("Delete the highlighted file(s) from the zip file?"));
    // The question was asked with Cancel as its safe button, even though the scripted answer was
    // Ok.
    QCOMPARE(m_prompter.log.last().safe, Platform::Prompter::Button::Cancel);
    QCOMPARE(rows(form), (QStringList{"notes.txt", "sub/", "letter.txt"}));
    QVERIFY(form.findChild<QPlainTextEdit *>("Infowin")->toPlainText().contains("Removing: photo.bin"));
}

void TestZipForm::commentDialogEditsTheArchiveComment()
{
    makeArchive(path("c.zip"));
    Ui::TZipForm form(m_prompter, m_opener);
    form.show();
    openArchive(form, path("c.zip"));
    const auto commentDialog = onNextModal([](QDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Edit Zip Comment for c.zip"));
        // The tab checks that the comment is stored verbatim, not trimmed or reflowed.
        dialog->findChild<QPlainTextEdit *>("CommentMemo")->setPlainText("first line\tand a tab");
        dialog->findChild<QPushButton *>("BtnOK")->click();
    });
    QSignalSpy finished(&form, &Ui::TZipForm::operationFinished);
    form.ZipCommentBtnClick();
    QVERIFY(waitFinished(form, finished));
    QCOMPARE(form.archive().comment(), QStringLiteral("first line\tand a tab"));
    if (haveTool("unzip"))
        QVERIFY(runTool("unzip", {"-z", path("c.zip")}).output.contains("first line\tand a tab"));
}

void TestZipForm::newOverAnArchiveReplacesItOnlyWhenWhole_data()
{
    QTest::addColumn<QString>("wildcard");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("logged");
    // The three rows are: cancelled right after starting, a wildcard matching nothing, and a
    // wildcard matching the two .txt files.
    QTest::newRow("cancelled") << "src/*.*" << true << "Cancelled: the zip file was left as it was";
    QTest::newRow("nothing stored") << "src/*.none" << false << "No files were Zipped!";
    QTest::newRow("stored") << "src/*.txt" << false << "2 Files Zipped!";
}

void TestZipForm::newOverAnArchiveReplacesItOnlyWhenWhole()
{
    QFETCH(QString, wildcard);
    QFETCH(bool, cancel);
    QFETCH(QString, logged);
    // An existing split set of the name the user types, and a file beside it not of that set.
    writeFile(path("old/old.bin"), noise(150 * 1024, 4));
    // 8 MiB (8 << 20 bytes) in src gives the "*.*" row enough work to still be running when Cancel
    // is clicked; the *.txt rows skip this file.
    writeFile(path("src/big.bin"), noise(8 << 20, 5));
    QVERIFY(QDir().mkpath(path("set")));
    {
        RecordingProgress progress;
        std::atomic_bool stop = false;
        Zip::AddRequest request;
        request.archive = path("set/backup.zip");
        request.files = {path("old/old.bin")};
        request.spanVolumeSize = 64 * 1024;
        QVERIFY(Zip::ZipAdder(progress, stop).add(request).error.isEmpty());
    }
    // Named like a volume but outside the set, so it must survive every row.
    writeFile(path("set/backup.z07"), "not part of the set");
    const QStringList set{"set/backup.z01", "set/backup.z02", "set/backup.zip"};
    QMap<QString, QByteArray> before;
    for (const QString &volume : set)
        before[volume] = readFile(path(volume));
    // Guards that the split really produced a second volume.
    QVERIFY(!before.value("set/backup.z02").isEmpty());

    Ui::TZipForm form(m_prompter, m_opener);
    form.show();
    m_prompter.files << path("set/backup");
    const auto addDialog = onNextModal([&](QDialog *dialog) {
        dialog->findChild<QLineEdit *>("Wildcards")->setText(path(wildcard));
        dialog->findChild<QPushButton *>("AddWildCardBtn")->click();
        dialog->findChild<QCheckBox *>("RecurseChk")->setChecked(true);
        dialog->accept();
    });
    QSignalSpy finished(&form, &Ui::TZipForm::operationFinished);
    form.NewZipBtnClick();
    // The add dialog was handled inside NewZipBtnClick, so the work is already running by now.
    if (cancel)
        form.BtnCancelClick();
    QVERIFY(waitFinished(form, finished));
    const QString log = form.findChild<QPlainTextEdit *>("Infowin")->toPlainText();
    QVERIFY2(log.contains(logged), qPrintable(log));
    QCOMPARE(readFile(path("set/backup.z07")), QByteArray("not part of the set"));
    // No hidden file matching this pattern may remain beside the archive after any outcome.
    QCOMPARE(QDir(path("set")).entryList({".backup.zip.orvozip-*"}, QDir::Files | QDir::Hidden),
             QStringList());
    // In both failure rows, each volume is compared byte for byte with its contents before the
    // run.
    if (logged != "2 Files Zipped!") {
        // Nothing new was made: the set is there as it was, every volume of it.
        for (const QString &volume : set)
            QVERIFY2(readFile(path(volume)) == before[volume], qPrintable(volume));
        return;
    }
    // The new archive took the set's place; the set's other volumes went, nothing else did.
    QVERIFY(!QFile::exists(path("set/backup.z01")) && !QFile::exists(path("set/backup.z02")));
    QCOMPARE(form.archive().path(), path("set/backup.zip"));
    // Sorted by name, and without "+" because no password was set.
    QCOMPARE(rows(form), (QStringList{"letter.txt", "notes.txt"}));
    if (haveTool("unzip"))
        QCOMPARE(runTool("unzip", {"-tq", path("set/backup.zip")}).code, 0);
}

void TestZipForm::damagedArchiveAsksOnce()
{
    makeArchive(path("cut.zip"));
    const QByteArray raw = readFile(path("cut.zip"));
    // Removing the last 100 bytes cuts off the central directory, so the form must fall back to
    // reading what is left.
    writeFile(path("cut.zip"), raw.left(raw.size() - 100)); // the directory is cut off
    Ui::TZipForm form(m_prompter, m_opener);
    form.show();
    // Answers the incomplete-archive question raised while opening.
    m_prompter.answers << Platform::Prompter::Button::Ok;
    openArchive(form, path("cut.zip"));
    // The question must be shown exactly once, even though reading runs on another thread.
    QCOMPARE(m_prompter.shown.count(Zip::ZipPrompts::incompleteText()), 1);
    QVERIFY(form.archive().isSalvaged());
    // All four entries are recovered from the local headers, in the usual name order.
    QCOMPARE(rows(form), (QStringList{"notes.txt", "photo.bin", "sub/", "letter.txt"}));
}

void TestZipForm::statusStripShowsTheWholeSize()
{
    writeFile(path("src/photo.bin"), noise(7500000, 6));
    makeArchive(path("big.zip"));
    // Being larger than the noise file confirms the data did not compress.
    QVERIFY(QFileInfo(path("big.zip")).size() > 7500000);
    Ui::TZipForm form(m_prompter, m_opener);
    form.show();
    openArchive(form, path("big.zip"));
    // Lets the layout settle before the label is measured.
    QCoreApplication::processEvents();
    auto *label = form.findChild<QLabel *>("ZipSizeLabel");
    // The size is shown in 1024-based units with one decimal. For example, about 7,505,000 bytes /
    // 1,048,576 ≈ 7.16, shown as 7.2 rather than 7.5.
    QCOMPARE(label->text(), QStringLiteral("7.2 MB"));
    // The label must be wide enough to show its whole text without clipping.
    QVERIFY2(label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(label->text()),
             qPrintable(QString::number(label->contentsRect().width())));
}

// Creates the application and runs every private slot as a test; the moc include is needed because
// Q_OBJECT sits in this .cpp.
QTEST_MAIN(TestZipForm)
#include "tst_zipform.moc"
