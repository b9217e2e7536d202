// Reference documents: names holding quotes go in and out whole, formatting survives the
// store and the copy into a new document, duplicate and reserved names are refused, the
// combo follows every change, and the settings record is current again after each window.
#include "core/organizer/ReferenceDocuments.h"
#include "core/store/TDataMod.h"
#include "core/words/RichMemo.h"
#include "support/ModalDriver.h"
#include "support/ProgramFixture.h"
#include "ui/organizer/TRefDocFileForm.h"
#include "ui/organizer/TRefDocForm.h"
#include "ui/shell/TMnForm.h"
#include "ui/organizer/TReferencePage.h"
#include "ui/words/TWordsPage.h"
#include "ui/words/TorvoRichEdit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

using namespace Orvo;
using Organizer::ReferenceDocumentFile;
using Organizer::ReferenceDocuments;
using Platform::Prompter;

// Tests of ReferenceDocuments, ReferenceDocumentFile and the windows that use them. Each case runs
// in its own ProgramFixture and checks afterwards that the table has gone back to the settings
// record.
class TestReferenceDocuments final : public QObject {
    Q_OBJECT

    // "Dear Sir," in bold red, then a plain paragraph.
    static QString formattedMemo(const QString &plainLine)
    {
        // Builds a two-paragraph document and converts it with RichMemo::fromDocument into the
        // memo text that gets stored. checkFormatted expects exactly this formatting.
        QTextDocument document;
        QTextCursor cursor(&document);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        bold.setForeground(QColor(200, 0, 0));
        cursor.insertText(QStringLiteral("Dear Sir,"), bold);
        cursor.insertBlock();
        // The explicit empty format gives the second line no weight or colour of its own, which
        // checkFormatted relies on when it requires that line not to be bold.
        cursor.insertText(plainLine, QTextCharFormat());
        return Words::RichMemo::fromDocument(document);
    }

    static void checkFormatted(const QTextDocument &document, const QString &plainLine)
    {
        QCOMPARE(document.toPlainText(), QStringLiteral("Dear Sir,\n") + plainLine);
        // The first fragment of the first block must be bold and red. The first fragment of the
        // second block must not be bold.
        const QTextCharFormat first = document.begin().begin().fragment().charFormat();
        QCOMPARE(first.fontWeight(), int(QFont::Bold));
        QCOMPARE(first.foreground().color(), QColor(200, 0, 0));
        const QTextCharFormat second = document.begin().next().begin().fragment().charFormat();
        QVERIFY(second.fontWeight() != int(QFont::Bold));
    }

    // add() must put the file into adding before accept can store the record. Anything but Saved
    // fails the calling test.
    static void add(ReferenceDocumentFile &file, const QString &name, const QString &memo)
    {
        QVERIFY(file.add());
        QCOMPARE(file.accept(name, memo), ReferenceDocumentFile::Outcome::Saved);
    }

    // The table is back on the settings record, and the settings still read and write.
    static void checkAtRest(Store::TDataMod &data)
    {
        // After any window or object has finished, the table must be in Browse state and showing
        // exactly one record, the one named "SetupRecord". A setting is then saved and loaded
        // again to prove the table still writes.
        Store::Table &table = data.RefDocTbl();
        QCOMPARE(table.state(), Store::Table::State::Browse);
        QCOMPARE(table.recordCount(), 1);
        QCOMPARE(table.text(QStringLiteral("RecordName")), QStringLiteral("SetupRecord"));
        QString error;
        data.settings().setLine(Store::Setting::ReturnName, QStringLiteral("After the window"));
        QVERIFY2(data.settings().save(error), qPrintable(error));
        QVERIFY2(data.settings().load(error), qPrintable(error));
        QCOMPARE(data.settings().line(Store::Setting::ReturnName), QStringLiteral("After the window"));
    }

    // RTF cut off inside a picture: its data, a couple of hundred thousand characters with no
    // space in them, never ends, nor do its groups.
    static QString damagedMemo()
    {
        // The RTF opens a picture group that never closes. 25,000 copies of the 16-character chunk
        // add 400,000 characters with no space in them.
        QString memo =
            QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Dear Sir,\\par{\\pict\\pngblip ");
        const QString hex = QStringLiteral("89504e470d0a1a0a");
        for (int i = 0; i < 25'000; ++i)
            memo += hex;
        return memo;
    }

    // The longest stretch of a block that the layout could not break: no space, no line end.
    static int longestUnbrokenRun(const QTextDocument &document)
    {
        // run goes back to 0 at each whitespace character and at the start of each block. longest
        // keeps the largest run over all blocks.
        int longest = 0;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            int run = 0;
            for (const QChar c : block.text()) {
                run = c.isSpace() ? 0 : run + 1;
                longest = std::max(longest, run);
            }
        }
        return longest;
    }

    // What a damaged document looks like in either window: a note saying so, and every
    // character it holds in lines the layout can break.
    static void checkShownDamaged(QDialog *dialog, const char *viewName, const QString &memo)
    {
        // The note must be visible and start with the fixed sentence. The view must hold no run
        // longer than RichMemo::LongestRun.
        auto *note = dialog->findChild<QLabel *>(QStringLiteral("LblDamaged"));
        QVERIFY(note);
        QVERIFY(!note->isHidden());
        QVERIFY2(
            note->text().startsWith(QStringLiteral("This document is damaged: its stored text is shown "
                                                   "without formatting.\nThe RTF document is truncated")),
            qPrintable(note->text()));
        auto *view = dialog->findChild<QTextEdit *>(QString::fromLatin1(viewName));
        QVERIFY(view);
        QVERIFY(longestUnbrokenRun(*view->document()) <= Words::RichMemo::LongestRun);
        // Removing the inserted line ends must give back the stored memo exactly. The damaged memo
        // holds no line end of its own, so only break points were added and nothing was lost.
        QCOMPARE(view->document()->toPlainText().remove(QLatin1Char('\n')), memo);
    }

    static QStringList comboItems(const QComboBox &combo)
    {
        QStringList items;
        for (int i = 0; i < combo.count(); ++i)
            items << combo.itemText(i);
        return items;
    }

private slots:
    // Names with quotes, SQL text and accents must be stored and read back unchanged.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "Letters";
        QTest::newRow("quotes") << "O'Neil's \"standard\" reply";
        QTest::newRow("sql text") << "x'; DELETE FROM refdocs; --";
        QTest::newRow("accents") << "Lettres à Hélène";
    }

    void roundTrip()
    {
        QFETCH(QString, name);
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        const QString line = QStringLiteral("Thank you for your letter of ") + name;
        {
            // The inner scope destroys the file before checkAtRest, which checks the state left
            // once it has gone.
            ReferenceDocumentFile file(fixture.data(), fixture.prompter);
            QSignalSpy added(&file, &ReferenceDocumentFile::nameAdded);
            // "Zebra" is added first. nameAdded fires once for each save, and the last one carries
            // the name under test.
            add(file, QStringLiteral("Zebra"), formattedMemo(QStringLiteral("z")));
            add(file, name, formattedMemo(line));
            QCOMPARE(added.size(), 2);
            QCOMPARE(added.last().first().toString(), name);
        }
        checkAtRest(fixture.data());

        ReferenceDocuments documents(fixture.data());
        QString error;
        // The names come back sorted, and each name in the data rows sorts before "Zebra".
        QCOMPARE(documents.names(error), (QStringList{name, QStringLiteral("Zebra")}));
        // showOnly narrows the table to the one named record. rest() must later bring back the
        // settings record.
        documents.showOnly(name);
        QCOMPARE(documents.table().recordCount(), 1);
        QCOMPARE(documents.table().text(QStringLiteral("RecordName")), name);
        // The memo read back as a document keeps the bold red first line.
        checkFormatted(*Words::RichMemo::toDocument(documents.table().text(QStringLiteral("Memo1"))), line);
        documents.rest();
        checkAtRest(fixture.data());
        QVERIFY(fixture.prompter.shown.isEmpty());
    }

    // Empty and blank names, duplicates (one of them with a quote) and the settings record's name
    // are all refused, whether a document is added or renamed.
    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("renaming");
        QTest::addColumn<QString>("message");
        const QString duplicate = QStringLiteral("There is already a document with the name \"%1\"");
        QTest::newRow("empty") << "" << false << "Must enter a Document Name";
        QTest::newRow("blank") << "   " << false << "Must enter a Document Name";
        QTest::newRow("duplicate") << "Letters" << false << duplicate.arg("Letters");
        QTest::newRow("duplicate with quote") << "O'Neil" << false << duplicate.arg("O'Neil");
        QTest::newRow("settings name added") << "SetupRecord" << false << duplicate.arg("SetupRecord");
        QTest::newRow("renamed to settings name") << "SetupRecord" << true << duplicate.arg("SetupRecord");
        QTest::newRow("renamed to another's name") << "Letters" << true << duplicate.arg("Letters");
    }

    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(bool, renaming);
        QFETCH(QString, message);
        Test::ProgramFixture fixture;
        // Read before any change, to prove that refusals write nothing into the settings record.
        const QString settingsBefore = fixture.data().settings().line(Store::Setting::LastContactNumber);
        {
            ReferenceDocumentFile file(fixture.data(), fixture.prompter);
            add(file, QStringLiteral("Letters"), formattedMemo(QStringLiteral("one")));
            add(file, QStringLiteral("O'Neil"), formattedMemo(QStringLiteral("two")));
            // The settings record is never among the documents.
            QCOMPARE(file.table().recordCount(), 2);
            QSignalSpy added(&file, &ReferenceDocumentFile::nameAdded);
            QSignalSpy removed(&file, &ReferenceDocumentFile::nameRemoved);
            if (renaming) {
                // When the first record already has the name under test, the test steps to the
                // other one. Renaming "O'Neil" to "Letters" is then a true duplicate, not a rename
                // to itself.
                QVERIFY(file.table().first()); // "Letters" or "O'Neil", whichever comes first
                if (file.table().text(QStringLiteral("RecordName")) == name)
                    QVERIFY(file.table().next());
                QVERIFY(file.edit());
            } else {
                QVERIFY(file.add());
            }
            QCOMPARE(file.accept(name, formattedMemo(QStringLiteral("three"))),
                     ReferenceDocumentFile::Outcome::Refused);
            // Exactly one message is shown, the one expected for the row.
            QCOMPARE(fixture.prompter.shown, QStringList{message});
            // Still changing: the user corrects the name or cancels.
            QVERIFY(file.isChanging());
            // A refusal sends neither nameAdded nor nameRemoved.
            QCOMPARE(added.size() + removed.size(), 0);
            file.cancel();
            QVERIFY(!file.isChanging());
        }
        checkAtRest(fixture.data());
        ReferenceDocuments documents(fixture.data());
        QString error;
        QCOMPARE(documents.names(error), (QStringList{QStringLiteral("Letters"), QStringLiteral("O'Neil")}));
        // Asking to show the settings record by name shows nothing.
        documents.showOnly(QStringLiteral("SetupRecord"));
        QVERIFY(documents.table().isEmpty());
        documents.rest();
        // The setting read at the start is unchanged.
        QCOMPARE(fixture.data().settings().line(Store::Setting::LastContactNumber), settingsBefore);
    }

    void sortedNames()
    {
        QStringList names;
        // sortedPosition gives the index at which each name is inserted. The result is ordered
        // without regard to case, and "Letters" lands before the "letters" inserted earlier.
        for (const char *name : {"letters", "Beta", "alpha", "Letters", "Zed"})
            names.insert(ReferenceDocuments::sortedPosition(names, QString::fromLatin1(name)),
                         QString::fromLatin1(name));
        QCOMPARE(names, (QStringList{"alpha", "Beta", "Letters", "letters", "Zed"}));
    }

    // The maintenance window with the page's combo: add, rename, delete with its question.
    void maintenanceWindowKeepsComboInStep()
    {
        Test::ProgramFixture fixture;
        Ui::TReferencePage page(fixture.context());
        auto *combo = page.findChild<QComboBox *>(QStringLiteral("RfCmBxDocs"));
        QVERIFY(combo);
        QVERIFY(comboItems(*combo).isEmpty());

        bool checked = false;
        // The handler is registered before BtnRefDocFileClick opens the window. checked proves the
        // handler ran.
        const auto maintenance = Test::onNextModal([&](QDialog *dialog) {
            auto button = [dialog](const char *name) {
                return dialog->findChild<QPushButton *>(QString::fromLatin1(name));
            };
            auto *nameEdit = dialog->findChild<QLineEdit *>(QStringLiteral("DBEdit1"));
            auto *text = dialog->findChild<QTextEdit *>(QStringLiteral("DBRichedit1"));
            QVERIFY(nameEdit && text);
            // In browse state both fields are read-only and OK and Cancel are disabled.
            QVERIFY(nameEdit->isReadOnly() && text->isReadOnly());
            QVERIFY(!button("BtnOK")->isEnabled() && !button("BtnCancel")->isEnabled());

            button("BtnAdd")->click();
            // Adding makes the name editable, enables OK and disables Add and the navigator.
            QVERIFY(!nameEdit->isReadOnly() && button("BtnOK")->isEnabled()
                    && !button("BtnAdd")->isEnabled());
            QVERIFY(!dialog->findChild<QWidget *>(QStringLiteral("DBNavigator1"))->isEnabled());
            nameEdit->setText(QStringLiteral("Letters"));
            text->setPlainText(QStringLiteral("Yours faithfully"));
            button("BtnOK")->click();
            QVERIFY(nameEdit->isReadOnly());
            // Saving adds the name to the page's combo at once.
            QCOMPARE(comboItems(*combo), QStringList{"Letters"});

            // A second "Letters" is refused and the combo lists it once.
            button("BtnAdd")->click();
            nameEdit->setText(QStringLiteral("Letters"));
            button("BtnOK")->click();
            QCOMPARE(fixture.prompter.shown.last(),
                     QStringLiteral("There is already a document with the name \"Letters\""));
            // OK is still enabled, so the window is still adding and waits for a new name or
            // Cancel.
            QVERIFY(button("BtnOK")->isEnabled());
            button("BtnCancel")->click();
            // Cancel goes back to the stored record's name and text.
            QCOMPARE(nameEdit->text(), QStringLiteral("Letters"));
            QCOMPARE(text->toPlainText(), QStringLiteral("Yours faithfully"));

            button("BtnEdit")->click();
            nameEdit->setText(QStringLiteral("Old letters"));
            button("BtnOK")->click();
            // A rename replaces the old entry in the combo instead of adding a second one.
            QCOMPARE(comboItems(*combo), QStringList{"Old letters"});

            button("BtnAdd")->click();
            nameEdit->setText(QStringLiteral("Alpha's"));
            button("BtnOK")->click();
            // The combo stays sorted: "Alpha's" comes before "Old letters".
            QCOMPARE(comboItems(*combo), (QStringList{"Alpha's", "Old letters"}));

            // Cancel at the question keeps the document; Yes deletes it.
            fixture.prompter.answers << Prompter::Button::Cancel << Prompter::Button::Yes;
            // The first question is answered Cancel, and the question names the document.
            button("BtnDelete")->click();
            QCOMPARE(fixture.prompter.shown.last(),
                     QStringLiteral("Are you sure you want to delete \r\nAlpha's ?"));
            QCOMPARE(comboItems(*combo).size(), 2);
            button("BtnDelete")->click();
            QCOMPARE(comboItems(*combo), QStringList{"Old letters"});
            // After the deletion, the window moves to the document that is left.
            QCOMPARE(nameEdit->text(), QStringLiteral("Old letters"));

            // A change still pending when the window closes is dropped.
            button("BtnEdit")->click();
            nameEdit->setText(QStringLiteral("Never stored"));
            // Exit while editing drops the pending "Never stored" name.
            button("BtnExit")->click();
            checked = true;
        });
        page.BtnRefDocFileClick();
        QVERIFY(checked);
        QCOMPARE(comboItems(*combo), QStringList{"Old letters"});
        checkAtRest(fixture.data());
        QString error;
        // A fresh ReferenceDocuments confirms that only the stored name survived.
        QCOMPARE(ReferenceDocuments(fixture.data()).names(error), QStringList{"Old letters"});
    }

    // Display shows the formatted text read-only; Copy makes it an "[Untitled]" document
    // of the word processor with the same formatting, changed.
    void displayAndCopyIntoNewDocument()
    {
        Test::ProgramFixture fixture;
        const QString name = QStringLiteral("O'Neil's \"standard\" reply");
        const QString line = QStringLiteral("With kind regards");
        {
            ReferenceDocumentFile file(fixture.data(), fixture.prompter);
            add(file, name, formattedMemo(line));
        }
        Ui::TMnForm window(fixture.context());
        auto *page = window.findChild<Ui::TReferencePage *>();
        auto *combo = page->findChild<QComboBox *>(QStringLiteral("RfCmBxDocs"));
        // The combo opens on the only stored document, even though its name holds quotes.
        QCOMPARE(combo->currentText(), name);
        window.pages()->setCurrentWidget(page);

        bool checked = false;
        const auto display = Test::onNextModal([&](QDialog *dialog) {
            // The title keeps its four leading spaces.
            QCOMPARE(dialog->windowTitle(), QStringLiteral("    Display Reference Documents"));
            QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("DBText1"))->text(), name);
            auto *view = dialog->findChild<QTextEdit *>(QStringLiteral("DBRicheditRefDoc"));
            QVERIFY(view->isReadOnly());
            checkFormatted(*view->document(), line);
            // An undamaged document hides the damage note.
            QVERIFY(dialog->findChild<QLabel *>(QStringLiteral("LblDamaged"))->isHidden());
            // Copy closes the display window.
            dialog->findChild<QPushButton *>(QStringLiteral("BtnCopy"))->click();
            QVERIFY(!dialog->isVisible());
            checked = true;
        });
        page->RfBtnDocSrchClick();
        QVERIFY(checked);
        checkAtRest(fixture.data());

        Ui::TWordsPage *words = window.wordsPage();
        // After Copy the words page is current, holding an "[Untitled]" document marked modified
        // with the same formatting.
        QCOMPARE(window.pages()->currentWidget(), words);
        QCOMPARE(words->currentCaption(), QStringLiteral("[Untitled]"));
        QVERIFY(words->RichEdit()->isModified());
        checkFormatted(*words->RichEdit()->document(), line);
        QVERIFY(fixture.prompter.shown.isEmpty());
    }

    void breakPointsGoOnlyIntoLongRuns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // The rows imply a limit of 200 characters. A line end goes after each full run of 200
        // non-space characters, and only when more follow: 401 characters become 200, 200 and 1.
        const QString run200(200, QLatin1Char('a'));
        QTest::newRow("ordinary text") << "Dear Sir,\nthank you."
                                       << "Dear Sir,\nthank you.";
        QTest::newRow("a run as long as allowed") << run200 << run200;
        QTest::newRow("a longer run") << run200 + "bbb" << run200 + "\nbbb";
        QTest::newRow("two breaks") << run200 + run200 + "c" << run200 + "\n" + run200 + "\nc";
        // A space or a line end starts the count again, so two runs of 200 joined by either one
        // get no break.
        QTest::newRow("a space ends a run") << run200 + " " + run200 << run200 + " " + run200;
        QTest::newRow("a line end ends a run") << run200 + "\n" + run200 << run200 + "\n" + run200;
    }
    void breakPointsGoOnlyIntoLongRuns()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(Words::RichMemo::withBreakPoints(text), shown);
    }

    // A damaged document opens at once in Display and in Maintenance, with a note; an edit
    // that only renames it keeps what is stored.
    void damagedDocumentOpensWithANote()
    {
        Test::ProgramFixture fixture;
        const QString memo = damagedMemo();
        {
            ReferenceDocumentFile file(fixture.data(), fixture.prompter);
            // The damaged memo is stored as it is, under the name "Broken".
            add(file, QStringLiteral("Broken"), memo);
        }
        Ui::TReferencePage page(fixture.context());

        bool displayed = false;
        const auto display = Test::onNextModal([&](QDialog *dialog) {
            // The display window opens on the damaged document and shows it with the note.
            checkShownDamaged(dialog, "DBRicheditRefDoc", memo);
            dialog->close();
            displayed = true;
        });
        page.RfBtnDocSrchClick();
        QVERIFY(displayed);

        bool maintained = false;
        const auto maintenance = Test::onNextModal([&](QDialog *dialog) {
            checkShownDamaged(dialog, "DBRichedit1", memo);
            auto button = [dialog](const char *name) {
                return dialog->findChild<QPushButton *>(QString::fromLatin1(name));
            };
            // The edit changes only the name. After OK the note and the text are still shown,
            // because the stored memo was kept.
            button("BtnEdit")->click();
            dialog->findChild<QLineEdit *>(QStringLiteral("DBEdit1"))
                ->setText(QStringLiteral("Broken letter"));
            button("BtnOK")->click();
            checkShownDamaged(dialog, "DBRichedit1", memo);
            // A new document has nothing damaged about it.
            button("BtnAdd")->click();
            // Add clears the damaged state, so the note hides for the new document.
            QVERIFY(dialog->findChild<QLabel *>(QStringLiteral("LblDamaged"))->isHidden());
            button("BtnCancel")->click();
            button("BtnExit")->click();
            maintained = true;
        });
        page.BtnRefDocFileClick();
        QVERIFY(maintained);
        checkAtRest(fixture.data());
        ReferenceDocuments documents(fixture.data());
        documents.showOnly(QStringLiteral("Broken letter"));
        // Under its new name the record still holds the exact damaged memo.
        QCOMPARE(documents.table().text(QStringLiteral("Memo1")), memo);
        documents.rest();
        QVERIFY(fixture.prompter.shown.isEmpty());
    }

    // A name picked that no longer exists shows an empty window and nothing to copy.
    void displayOfMissingName()
    {
        Test::ProgramFixture fixture;
        ReferenceDocuments documents(fixture.data());
        // showOnly on a name that is not stored leaves the table empty. The form then shows an
        // empty name and disables Copy.
        documents.showOnly(QStringLiteral("Gone"));
        Ui::TRefDocForm form(documents);
        QVERIFY(form.findChild<QLabel *>(QStringLiteral("DBText1"))->text().isEmpty());
        QVERIFY(!form.findChild<QPushButton *>(QStringLiteral("BtnCopy"))->isEnabled());
        documents.rest();
        checkAtRest(fixture.data());
    }
};

QTEST_MAIN(TestReferenceDocuments)
#include "tst_referencedocuments.moc"
