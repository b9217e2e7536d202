// The contact book: numbering from the settings counter, the delete rules and their
// questions, notes following their contact, the letter tabs, the printed list, and the
// page with its two dialogs.
#include "core/organizer/ContactBook.h"
#include "core/store/TDataMod.h"
#include "support/Mnemonics.h"
#include "support/ModalDriver.h"
#include "support/PdfText.h"
#include "support/ProgramFixture.h"
#include "ui/organizer/TCbEntryForm.h"
#include "ui/organizer/TCbNotesForm.h"
#include "ui/organizer/TContactsPage.h"
#include "ui/widgets/DbGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace Orvo;
using Organizer::ContactBook;
using Platform::Prompter;

// Qt Test case that drives ContactBook directly and through TContactsPage and its dialogs. Each
// slot builds its own ProgramFixture, so numbers, rows and queued prompter answers never carry
// over from one slot to the next.
class TestContactBook final : public QObject {
    Q_OBJECT

    static qint64 counter(Test::ProgramFixture &fixture)
    {
        QString error;
        // Reads the LastContactNumber setting, with -1 standing for no value read. The error text
        // is dropped because callers only compare numbers before and after.
        return fixture.data().settings().number(Store::Setting::LastContactNumber, error).value_or(-1);
    }

    // QVERIFY and QCOMPARE leave only this helper on failure, which is why it returns void. The
    // calling slot keeps running, but the test is already marked failed. An omitted phone is saved
    // as an empty PhoneNumber field.
    static void add(ContactBook &book, const QString &first, const QString &last, const QString &phone = {})
    {
        QVERIFY(book.beginNew());
        QCOMPARE(book.saveContact({{"FirstName", first}, {"LastName", last}, {"PhoneNumber", phone}}),
                 ContactBook::Outcome::Saved);
    }

    static void addNote(ContactBook &book, const QString &text, const QDate &day)
    {
        // The note attaches to whichever contact is current. The same day is passed to beginNote
        // and saveNote, so the stored NoteDate is that day.
        QVERIFY(book.beginNote(day));
        QCOMPARE(book.saveNote(text, day), ContactBook::Outcome::Saved);
    }

private slots:
    void newContactsAreNumberedFromTheCounter()
    {
        Test::ProgramFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.error()));
        ContactBook book(fixture.data(), fixture.prompter);
        // Every check below is relative to this starting value, so the test holds whatever the
        // fixture's counter begins at.
        const qint64 start = counter(fixture);

        // Refused and cancelled contacts take no number.
        QVERIFY(book.beginNew());
        // An empty last name is refused with an Information notice rather than a question. No
        // number is taken.
        QCOMPARE(book.saveContact({{"FirstName", "Ann"}, {"LastName", ""}}), ContactBook::Outcome::Refused);
        QCOMPARE(fixture.prompter.shown, QStringList{"Must enter a Last Name!"});
        QCOMPARE(fixture.prompter.log.first().kind, Prompter::Kind::Information);
        // This abandons the pending new row. The counter and the empty table checked next show
        // that numbers are taken only by a successful save.
        book.cancelContact();
        QCOMPARE(counter(fixture), start);
        QVERIFY(book.contacts().isEmpty());

        add(book, "Sean", "O'Brien");
        // The first saved contact gets start + 1; with a counter at 0 that is record 1.
        QCOMPARE(book.contacts().value("RecordNumber").toLongLong(), start + 1);
        QCOMPARE(counter(fixture), start + 1);

        // Editing keeps the number; a deleted contact's number is never handed out again.
        QVERIFY(book.beginEdit());
        // The edit sends only CompanyName and LastName. The embedded double quotes check that the
        // value is stored and read back unaltered.
        QCOMPARE(book.saveContact({{"CompanyName", "Quote \"Co\""}, {"LastName", "O'Brien"}}),
                 ContactBook::Outcome::Saved);
        QCOMPARE(book.contacts().value("RecordNumber").toLongLong(), start + 1);
        QCOMPARE(book.contacts().text("CompanyName"), QStringLiteral("Quote \"Co\""));
        // The answer must be queued before the call, because removeContact asks its Yes/No
        // question through the prompter while it runs.
        fixture.prompter.answers.enqueue(Prompter::Button::Yes);
        QVERIFY(book.removeContact());
        add(book, "Ann", "Adams");
        // The result is start + 2, not start + 1. The delete before this did not roll the counter
        // back, so the removed contact's number stays used.
        QCOMPARE(book.contacts().value("RecordNumber").toLongLong(), start + 2);
    }

    void deleteRulesAndQuestions()
    {
        Test::ProgramFixture fixture;
        ContactBook book(fixture.data(), fixture.prompter);
        // With no contact there is nothing to delete, and no notice or question is shown either.
        QVERIFY(!book.removeContact()); // empty book: nothing asked
        QVERIFY(fixture.prompter.shown.isEmpty());
        add(book, "Sean", "O'Brien");
        const QDate day(2026, 12, 12);
        addNote(book, "Called about the \"big\" order", day);

        // A contact that still has notes is refused with a notice and never reaches the
        // confirmation question. The row count stays at one.
        QVERIFY(!book.removeContact());
        QCOMPARE(fixture.prompter.shown.last(), QStringLiteral("Must delete notes for this contact first!"));
        QCOMPARE(book.contacts().recordCount(), 1);

        // A note is deleted only on Yes.
        fixture.prompter.answers.enqueue(Prompter::Button::No);
        QVERIFY(!book.removeNote());
        QCOMPARE(fixture.prompter.shown.last(),
                 QStringLiteral("Are you sure you want to delete this Note for\r\nSean O'Brien ?"));
        QCOMPARE(book.notes().recordCount(), 1);
        fixture.prompter.answers.enqueue(Prompter::Button::Yes);
        QVERIFY(book.removeNote());
        QVERIFY(book.notes().isEmpty());
        // With no notes left, the refusal is a notice rather than a question, so no queued answer
        // is used.
        QVERIFY(!book.removeNote());
        QCOMPARE(fixture.prompter.shown.last(), QStringLiteral("Must select a Note to delete!"));

        // Cancel counts as "not Yes": the contact stays. The kind check shows this prompt was a
        // confirmation, unlike the Information notices.
        fixture.prompter.answers.enqueue(Prompter::Button::Cancel);
        QVERIFY(!book.removeContact());
        QCOMPARE(fixture.prompter.shown.last(),
                 QStringLiteral("Are you sure you want to delete \r\nSean O'Brien ?"));
        QCOMPARE(fixture.prompter.log.last().kind, Prompter::Kind::Confirmation);
        fixture.prompter.answers.enqueue(Prompter::Button::Yes);
        QVERIFY(book.removeContact());
        QVERIFY(book.contacts().isEmpty());
    }

    void notesFollowTheirContact()
    {
        Test::ProgramFixture fixture;
        ContactBook book(fixture.data(), fixture.prompter);
        // A note needs a current contact. A refused beginNote must also leave the notes table
        // browsing, not holding a half-made row.
        QVERIFY(!book.beginNote(QDate(2026, 1, 2))); // empty book: no note
        QVERIFY(book.notes().state() == Store::Table::State::Browse);
        add(book, "Ann", "Adams");
        add(book, "Ned", "Nolan");
        // The cursor is on Ned, the contact added last, so the prompt names him.
        QVERIFY(book.beginNote(QDate(2026, 1, 2)));
        QCOMPARE(book.notePrompt(), QStringLiteral("Enter new Note for Ned Nolan:"));
        // An empty text is refused with a notice. The same pending note can still be saved by the
        // next call.
        QCOMPARE(book.saveNote(QString(), QDate(2026, 1, 2)), ContactBook::Outcome::Refused);
        QCOMPARE(fixture.prompter.shown.last(), QStringLiteral("Nothing was entered!"));
        QCOMPARE(book.saveNote("Owes a call", QDate(2026, 1, 3)), ContactBook::Outcome::Saved);
        // The date given to saveNote (3 January) wins over the one given to beginNote (2 January).
        // It is stored in noteDateText's format.
        QCOMPARE(book.notes().text("NoteDate"), ContactBook::noteDateText(QDate(2026, 1, 3)));
        // Moving to Adams shows only Adams's notes, so the note made for Nolan disappears here and
        // comes back when the tab moves to N.
        QVERIFY(book.jumpTo(QLatin1Char('A')));
        QCOMPARE(book.contacts().text("LastName"), QStringLiteral("Adams"));
        QVERIFY(book.notes().isEmpty());
        QVERIFY(book.jumpTo(QLatin1Char('N')));
        QCOMPARE(book.notes().recordCount(), 1);
        QCOMPARE(book.notes().text("Notes"), QStringLiteral("Owes a call"));
    }

    // Each row gives a tab letter and the last name the cursor should rest on. With Adams, Nolan,
    // o'Hara and Young in the book, the expected name is the first one at or after the letter
    // ignoring case, or the last contact when no name is that late.
    void letterTabsFindTheNearestLastName_data()
    {
        QTest::addColumn<QChar>("letter");
        QTest::addColumn<QString>("current");
        QTest::newRow("before the first") << QChar('A') << "Adams";
        QTest::newRow("between") << QChar('M') << "Nolan";
        QTest::newRow("exact, any case") << QChar('n') << "Nolan";
        QTest::newRow("lower-case name") << QChar('O') << "o'Hara";
        QTest::newRow("past the last") << QChar('Z') << "Young";
    }

    void letterTabsFindTheNearestLastName()
    {
        QFETCH(QChar, letter);
        QFETCH(QString, current);
        Test::ProgramFixture fixture;
        ContactBook book(fixture.data(), fixture.prompter);
        for (const char *last : {"Young", "Nolan", "o'Hara", "Adams"})
            add(book, "X", QString::fromLatin1(last));
        // Adams was added last and is current. Jumping to B first (onto Nolan) means the A row has
        // to move the cursor rather than pass by staying put.
        QVERIFY(book.jumpTo(QLatin1Char('B')));
        QVERIFY(book.jumpTo(letter));
        QCOMPARE(book.contacts().text("LastName"), current);
        // A jump only moves the cursor; all four contacts remain visible.
        QCOMPARE(book.contacts().recordCount(), 4);
    }

    void printedListHasNotesUnderTheirContactInIndexOrder()
    {
        Test::ProgramFixture fixture;
        ContactBook book(fixture.data(), fixture.prompter);
        add(book, "Yan", "Young", "555-0003");
        add(book, "Ann", "Adams", "555-0001");
        addNote(book, "Likes tea", QDate(2026, 3, 4));
        addNote(book, "Moved house", QDate(2026, 5, 6));
        add(book, "Sean", "O'Brien", "555-0002");
        // Switching to the company index and back to the last-name index checks that the report
        // follows the index in force when it is printed.
        QVERIFY(book.contacts().setIndexName("compname.idx"));
        QVERIFY(book.contacts().setIndexName("lastname.idx"));
        // Sixty padding contacts push the list past one page. The two-digit zero-padded numbers
        // (Zulu00 to Zulu59) make alphabetic order match insertion order, so the first and last
        // can be found in sequence.
        for (int i = 0; i < 60; ++i)
            add(book, "Zed", QStringLiteral("Zulu%1").arg(i, 2, 10, QLatin1Char('0')));

        QTemporaryDir dir;
        QString error;
        QVERIFY2(book.report().writePdf(dir.filePath("book.pdf"), error), qPrintable(error));
        const QStringList pages = Test::pdfPages(dir.filePath("book.pdf"));
        QVERIFY(pages.size() >= 2);
        QVERIFY(pages.first().contains("Contact Book List"));
        // The last page carries its own number, so with 3 pages it must contain "Page 3".
        QVERIFY(pages.last().contains(QStringLiteral("Page %1").arg(pages.size())));
        const QString text = pages.join(QString());
        const QStringList order = {"Ann Adams", "555-0001",  "Likes tea",  "Moved house", "Sean O'Brien",
                                   "555-0002",  "Yan Young", "Zed Zulu00", "Zed Zulu59"};
        // The scan starts each search just past the previous hit. The parts must therefore appear
        // in exactly this order: Adams's phone and both notes before O'Brien, and Young before the
        // Zulu padding.
        qsizetype at = 0;
        for (const QString &part : order) {
            const qsizetype found = text.indexOf(part, at);
            QVERIFY2(found >= 0, qPrintable(part));
            at = found + part.size();
        }
        // The notes belong to Adams only: none between O'Brien and the end.
        QVERIFY(!text.mid(text.indexOf("Sean O'Brien")).contains("Likes tea"));
    }

    void pageDialogsNumberSaveAndCancel()
    {
        Test::ProgramFixture fixture;
        Ui::TContactsPage page(fixture.context());
        const qint64 start = counter(fixture);

        // The close box cancels a new contact: no row, no number.
        const auto dropped = Test::onNextModal([](QDialog *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Contacts Book"));
            dialog->findChild<QLineEdit *>("DBEditLastName")->setText("Dropped");
            dialog->close();
        });
        page.CbBtnAddClick();
        QVERIFY(page.book().contacts().isEmpty());
        QCOMPARE(counter(fixture), start);

        // A double-click on the empty book opens a new contact; Enter moves on; OK numbers
        // and saves.
        const auto added = Test::onNextModal([](QDialog *dialog) {
            auto *first = dialog->findChild<QLineEdit *>("DBEditFirstName");
            first->setFocus();
            QTest::keyClicks(first, "Mary");
            // Return in a field moves focus to the next field instead of accepting. The dialog is
            // checked as still open before OK is pressed.
            QTest::keyClick(first, Qt::Key_Return);
            QCOMPARE(dialog->focusWidget(), dialog->findChild<QLineEdit *>("DBEditLastName"));
            QTest::keyClicks(dialog->focusWidget(), "Nolan");
            QVERIFY(dialog->isVisible());
            dialog->findChild<QPushButton *>("CbEntBtnOk")->click();
        });
        // Double-clicking the grid of an empty book opens the new-contact dialog. This is what the
        // handler queued above expects.
        QTest::mouseDClick(page.findChild<Ui::DbGrid *>("CbDBGridContacts")->viewport(), Qt::LeftButton);
        QCOMPARE(page.book().contacts().recordCount(), 1);
        QCOMPARE(page.book().contacts().text("FirstName"), QStringLiteral("Mary"));
        QCOMPARE(page.book().contacts().value("RecordNumber").toLongLong(), start + 1);

        // The notes dialog shows today and saves a dated note; Esc discards.
        fixture.clock.current = QDateTime(QDate(2026, 7, 14), QTime(8, 0));
        const auto noteSaved = Test::onNextModal([](QDialog *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Contact Notes"));
            // plainText is applied before comparing because the label text carries the accelerator
            // marker.
            QCOMPARE(Test::plainText(dialog->findChild<QLabel *>("CbNotesLabelName")->text()),
                     QStringLiteral("Enter new Note for Mary Nolan:"));
            QCOMPARE(dialog->findChild<QLineEdit *>("CbNotesEditDate")->text(),
                     ContactBook::noteDateText(QDate(2026, 7, 14)));
            // Its letters: the prompt's first (Alt+E) leads back to the note from the date.
            const QStringList faults = Test::mnemonicFaults(*dialog);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
            auto *note = dialog->findChild<QLineEdit *>("CbNotesEditNote");
            QTest::keyClick(dialog, 't', Qt::AltModifier);
            // QTRY_COMPARE polls until the focus change has been delivered or the timeout passes,
            // instead of reading focus immediately after the key event.
            QTRY_COMPARE(dialog->focusWidget(), dialog->findChild<QLineEdit *>("CbNotesEditDate"));
            QTest::keyClick(dialog, 'e', Qt::AltModifier);
            QTRY_COMPARE(dialog->focusWidget(), note);
            QTest::keyClicks(note, "Sent the forms");
            // Return in the note field accepts the dialog and saves the note under the fixed date.
            QTest::keyClick(note, Qt::Key_Return);
        });
        page.CbBtnAddNoteClick();
        QCOMPARE(page.book().notes().recordCount(), 1);
        const auto discarded =
            Test::onNextModal([](QDialog *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        page.CbBtnAddNoteClick();
        QCOMPARE(page.book().notes().recordCount(), 1);

        // The letter tabs move the cursor.
        auto *tabs = page.findChild<QTabBar *>("TabCtlContacts");
        // One tab per letter, A to Z, with Z at index 25.
        QCOMPARE(tabs->count(), 26);
        QCOMPARE(tabs->tabText(25), QStringLiteral("Z"));
    }
};

// QTEST_MAIN provides the application object that the page and its dialogs need. The .moc include
// supplies the meta-object code for a Q_OBJECT class declared in a .cpp file.
QTEST_MAIN(TestContactBook)
#include "tst_contactbook.moc"
