// The setup's wizard: the language page switches every page at once, and the pages lead
// through the copying to the end page that fits the outcome.
#include "InstallKit.h"
#include "support/ScriptedPrompter.h"

#include "support/ModalDriver.h"

#include "core/install/Uninstaller.h"
#include "core/store/AliasRegistry.h"
#include "ui/install/TForm1.h"
#include "ui/desktop/QtPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

using namespace Orvo;
using Test::InstallKit;
using Ui::TForm1;

namespace {
// A setup archive built in a temporary folder, and its wizard once shown.
struct Wizard {
    // The temporary folder holds the built archive and the folders the tests install into;
    // QTemporaryDir removes it, with all it contains, when the Wizard is destroyed.
    QTemporaryDir dir;
    // Declared after dir because members are built in declaration order, so dir.path() already
    // names a valid folder when the kit is constructed.
    InstallKit kit{dir.path()};
    Test::ScriptedPrompter prompter;
    // Left empty until show(), so a test can alter the built archive before the wizard reads it,
    // as the damaged-archive test does.
    std::unique_ptr<TForm1> form;

    // The archive is built once per Wizard, before any form exists, so every page the form opens
    // finds it in place.
    Wizard() { kit.build(); }
    TForm1 &show()
    {
        // The form gets the scripted prompter, so any question or folder choice it raises goes
        // through the script's queued answers rather than a real dialog.
        form = std::make_unique<TForm1>(kit.archive, kit.where, prompter);
        form->show();
        return *form;
    }
    // Shown, then led past the language, welcome and licence pages.
    TForm1 &showComponents()
    {
        show();
        // One next() for each page id from Language up to, but not including, Components; this
        // relies on those ids being consecutive, so that the loop ends with Components in front.
        for (int page = TForm1::Language; page < TForm1::Components; ++page)
            form->next();
        return *form;
    }
};
} // namespace

// Each slot builds its own Wizard or kit, so no test depends on the files or pages another one
// left behind.
class TestInstallWizard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void languageSwitchesEveryPage();
    void frenchInstallationThroughEveryPage();
    void damagedArchiveEndsIncomplete();
    void aFolderWithFilesGetsTheProgramInside();
    void groupSizesAddUpToTheSpaceRequired();
    void enterAtTheDataQuestionKeepsTheData();

private:
    // Kept for the whole test case, because HOME points into it for every test that runs after
    // initTestCase.
    QTemporaryDir m_home;
    // A language is chosen by checking its tool button, found by the object name "Language_"
    // followed by the name given, such as "Language_french".
    static void choose(TForm1 &form, const char *language)
    {
        auto *button = form.findChild<QToolButton *>(QStringLiteral("Language_") + QLatin1String(language));
        QVERIFY(button);
        button->setChecked(true);
    }
};

void TestInstallWizard::initTestCase()
{
    // The default program folder lies in the home folder: a temporary one.
    QVERIFY(m_home.isValid());
    // Set before any Wizard is built, so every default destination proposed by the Components page
    // falls inside the temporary home.
    qputenv("HOME", m_home.path().toUtf8());
}

// Checks the English defaults first, then that one click on French retitles all nine pages,
// including those not yet shown, and that German then takes over from French.
void TestInstallWizard::languageSwitchesEveryPage()
{
    Wizard w;
    TForm1 &form = w.show();
    QCOMPARE(form.windowTitle(), QStringLiteral("Orvo Office Install"));
    QCOMPARE(form.page(TForm1::Welcome)->title(), QStringLiteral("Welcome"));

    choose(form, "french");
    // Covers every page id, including the three end pages (Complete, Incomplete, Reboot), although
    // only one of them is reached in a run.
    const QList<std::pair<int, QString>> titles = {{TForm1::Language, "Choisissez une langue"},
                                                   {TForm1::Welcome, "Bienvenue"},
                                                   {TForm1::License, "Contrat de licence du logiciel"},
                                                   {TForm1::Components, "Choisir les composants à installer"},
                                                   {TForm1::Folder, "Choisir le dossier du menu Démarrer"},
                                                   {TForm1::Copying, "Copie des fichiers d'installation"},
                                                   {TForm1::Complete, "Installation terminée"},
                                                   {TForm1::Incomplete, "Installation incomplète"},
                                                   {TForm1::Reboot, "Redémarrer Windows"}};
    for (const auto &[id, title] : titles)
        QCOMPARE(form.page(id)->title(), title);
    QCOMPARE(form.buttonText(QWizard::NextButton), QStringLiteral("Suivant >"));
    QCOMPARE(form.buttonText(QWizard::CancelButton), QStringLiteral("Annuler"));
    QCOMPARE(form.findChild<QToolButton *>("Language_english")->text(), QStringLiteral("Anglais"));
    // Only the first 32 characters are compared, so the rest of the advice text can change without
    // affecting this check.
    QCOMPARE(form.findChild<QLabel *>("WelcomeAdvice")->text().left(32),
             QStringLiteral("Il est vivement recommandé de qu"));

    choose(form, "german");
    QCOMPARE(form.page(TForm1::Welcome)->title(), QStringLiteral("Willkommen"));
    QCOMPARE(form.buttonText(QWizard::BackButton), QStringLiteral("< Zurück"));
    // Checking German unchecks French, so only one language button is checked at a time.
    QVERIFY(!form.findChild<QToolButton *>("Language_french")->isChecked());
}

void TestInstallWizard::frenchInstallationThroughEveryPage()
{
    Wizard w;
    TForm1 &form = w.show();
    choose(form, "french");
    form.next();
    QCOMPARE(form.currentId(), int(TForm1::Welcome));
    form.next();
    QCOMPARE(form.currentId(), int(TForm1::License));
    form.next();
    QCOMPARE(form.currentId(), int(TForm1::Components));
    auto *destination = form.findChild<QLineEdit *>("DestinationDir");
    // The Components page fills in a default folder before the test replaces it with one inside
    // the temporary folder.
    QVERIFY(!destination->text().isEmpty()); // the default folder
    const QString folder = w.dir.filePath("Suite");
    destination->setText(folder);
    // The size labels end in the French unit word, so they are also rebuilt when the language
    // changes.
    QVERIFY(form.findChild<QLabel *>("SpaceRequired")->text().endsWith(" octets"));
    QVERIFY(form.findChild<QLabel *>("SpaceAvailable")->text().endsWith(" octets"));
    form.next();
    QCOMPARE(form.currentId(), int(TForm1::Folder));
    auto *menuFolder = form.findChild<QLineEdit *>("ProgramFolder");
    QCOMPARE(menuFolder->text(), QStringLiteral("Orvo Office"));
    menuFolder->setText("Bureautique");
    form.next();
    // Leaving the Folder page starts the copying; QTRY_COMPARE keeps the event loop running until
    // the wizard reaches the Complete page or the timeout expires.
    QTRY_COMPARE(form.currentId(), int(TForm1::Complete));
    QCOMPARE(form.currentPage()->title(), QStringLiteral("Installation terminée"));
    QCOMPARE(form.buttonText(QWizard::FinishButton), QStringLiteral("&Terminer"));
    QVERIFY(QFileInfo::exists(folder + "/OrvoOffice"));
    QVERIFY(QFileInfo::exists(folder + "/Dict/english.dct"));
    QVERIFY(QFileInfo::exists(w.kit.where.applications + "/Bureautique/orvo-office.desktop"));
    // The alias registry in the kit's config folder maps "OrvoData" to the Data folder under the
    // chosen destination; value_or gives an empty string if there is no entry, so the comparison
    // fails.
    QCOMPARE(Store::AliasRegistry(w.kit.where.configDir).folderOf("OrvoData").value_or(QString()),
             folder + "/Data");
}

void TestInstallWizard::damagedArchiveEndsIncomplete()
{
    Wizard w;
    // The archive's index is read, but the data of its entries is gone.
    QFile archive(w.kit.archive.path);
    QVERIFY(archive.open(QIODevice::ReadWrite));
    // Seeks to size minus 2016 and overwrites 200 bytes with 0xff, so the damaged stretch ends
    // 1816 bytes before the end of the file.
    archive.seek(archive.size() - 16 - 2000);
    archive.write(QByteArray(200, '\xff'));
    archive.close();
    TForm1 &form = w.showComponents();
    form.findChild<QLineEdit *>("DestinationDir")->setText(w.dir.filePath("Suite"));
    // The first next() leaves Components for Folder, and the second leaves Folder and starts the
    // copying.
    form.next();
    form.next();
    // No going on while the files are copied.
    form.next();
    QCOMPARE(form.currentId(), int(TForm1::Copying));
    QTRY_COMPARE(form.currentId(), int(TForm1::Incomplete));
    // No language was chosen, so the end page keeps its English title.
    QCOMPARE(form.currentPage()->title(), QStringLiteral("Setup incomplete"));
    QCOMPARE(
        form.findChild<QLabel *>("IncompleteMessage")->text(),
        QStringLiteral("This software has not been properly installed and will not work correctly if you "
                       "try to use it."));
    QVERIFY2(form.findChild<QLabel *>("IncompleteCause")->text().contains("is damaged"),
             qPrintable(form.findChild<QLabel *>("IncompleteCause")->text()));
    // What was laid before the damage was found is taken back.
    QVERIFY(!QFileInfo::exists(w.dir.filePath("Suite")));
    // The check also covers the temporary home: filesUnder lists no file under it after the
    // rollback.
    QCOMPARE(InstallKit::filesUnder(w.dir.filePath("home")), QStringList());
}

void TestInstallWizard::aFolderWithFilesGetsTheProgramInside()
{
    Wizard w;
    const QString mine = w.dir.filePath("Mine");
    QVERIFY(QDir().mkpath(mine + "/Docs"));
    QVERIFY(QFile(mine + "/Docs/thesis.odt").open(QIODevice::WriteOnly));
    TForm1 &form = w.showComponents();
    auto *destination = form.findChild<QLineEdit *>("DestinationDir");
    // Queued as the answer to the folder dialog that the Browse button opens through the prompter.
    w.prompter.files << mine;
    form.findChild<QAbstractButton *>("DestBtnBrowse")->click();
    // The chosen folder already holds files, so "Orvo Office" is appended and the program gets a
    // folder of its own inside it.
    QCOMPARE(destination->text(), mine + "/Orvo Office");
    // Typed rather than chosen, the folder is taken the same way when the page is left.
    destination->setText(mine);
    form.next();
    QCOMPARE(form.currentId(), int(TForm1::Folder));
    // The destination is rewritten when the Components page is left, before any copying starts.
    QCOMPARE(destination->text(), mine + "/Orvo Office");
    form.next();
    QTRY_COMPARE(form.currentId(), int(TForm1::Complete));
    QVERIFY(QFileInfo::exists(mine + "/Orvo Office/OrvoOffice"));
    // The user's own file is left in place and is still the only file under Docs.
    QCOMPARE(InstallKit::filesUnder(mine + "/Docs"), QStringList({"thesis.odt"}));
}

void TestInstallWizard::groupSizesAddUpToTheSpaceRequired()
{
    Wizard w;
    TForm1 &form = w.showComponents();
    // Parses a size label by taking the text before the first space and dropping commas, so
    // "1,234,567 bytes" gives 1234567.
    const auto bytes = [](const QString &text) { return text.split(' ').first().remove(',').toLongLong(); };
    auto *groups = form.findChild<QTreeWidget *>("FileGroups");
    qint64 sum = 0;
    for (int i = 0; i < groups->topLevelItemCount(); ++i)
        sum += bytes(groups->topLevelItem(i)->text(1));
    QCOMPARE(sum, bytes(form.findChild<QLabel *>("SpaceRequired")->text()));
    // What the setup lays: the uninstaller and the archive's files.
    qint64 laid = w.kit.archive.program;
    for (const char *name : {"program", "help", "data", "dct", "aff", "shared"})
        laid += QFileInfo(w.dir.filePath(QStringLiteral("sources/") + QLatin1String(name))).size();
    // The group sizes must match both the label and the bytes actually put into the archive.
    QCOMPARE(sum, laid);
}

void TestInstallWizard::enterAtTheDataQuestionKeepsTheData()
{
    QTemporaryDir dir;
    InstallKit kit(dir.path());
    kit.build();
    const QString folder = dir.filePath("Suite");
    // The install runs directly through the kit with no wizard, so the data question is the only
    // dialog the test drives.
    QCOMPARE(kit.install(folder), Install::InstallJob::Outcome::Complete);
    QVERIFY(QDir().mkpath(folder + "/Mail"));
    // A file the program did not install, placed in a folder the program did not create.
    QVERIFY(QFile(folder + "/Mail/jm000001").open(QIODevice::WriteOnly));
    Install::Uninstaller uninstaller(folder, kit.where);
    QString error;
    QVERIFY(uninstaller.load(error));
    Ui::QtPrompter prompter;
    // The next modal dialog that opens receives a Return key press, which activates its default
    // button; the returned value is kept in a local for the rest of the test.
    const auto question = Test::onNextModal([](QDialog *box) { QTest::keyClick(box, Qt::Key_Return); });
    QCOMPARE(uninstaller.runAsking(prompter, error), Install::Uninstaller::Asked::Done);
    QVERIFY(QFileInfo::exists(folder + "/Mail/jm000001"));
    QVERIFY(QFileInfo::exists(folder + "/Data/orvodata.sqlite"));
    // The program file is removed, while the Mail file and the data database both remain, so the
    // default answer keeps the data.
    QVERIFY(!QFileInfo::exists(folder + "/OrvoOffice"));
}

QTEST_MAIN(TestInstallWizard)
#include "tst_installwizard.moc"
