/*
 * Tests vCard import and export of the contact book through ContactTransfer, each run on a
 * BackgroundJob as the page runs it. init gives every slot a fresh empty database folder and opens
 * it as m_db. cleanup closes it and clears the scripted prompter, so queued answers and logged
 * questions do not carry into the next slot. Results are checked by reading the contacts and
 * cbnotes tables directly through stored(), and the settings counter through counter(). Imports
 * must therefore number contacts from the same counter that addContact uses. Export is checked
 * twice: by an external Python script using vobject, and by importing the written file back into a
 * new, empty book.
 */
#include "core/organizer/ContactTransfer.h"
#include "core/platform/BackgroundJob.h"
#include "core/store/Database.h"
#include "core/store/SettingsRecord.h"
#include "support/ScriptedPrompter.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Orvo;
using Organizer::ContactTransfer;
using Organizer::TransferResult;
using Platform::Prompter;
using Contact = QMap<QString, QString>;

namespace {

// These are the contact columns in the order stored() selects them after RecordNumber. Query
// column i + 1 therefore maps to Fields.at(i).
const QStringList Fields = {"LastName",    "FirstName", "Greeting",    "CompanyName", "Address1",
                            "Address2",    "Address3",  "PhoneNumber", "FaxNumber",   "EMailAddress",
                            "PGPIdentity", "Category",  "Notes"};

QString fixture(const QString &name)
{
    // The path is pasted together at compile time by string-literal concatenation, so
    // ORVO_SOURCE_DIR must expand to a string literal.
    return QStringLiteral(ORVO_SOURCE_DIR "/tests/organizer/fixtures/") + name;
}

/// "Field=value" pairs, the empty fields left out, so a table row reads like the contact.
Contact contact(const QStringList &pairs)
{
    Contact result;
    for (const QString &pair : pairs)
        result.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    return result;
}

} // namespace

// Lets QTest::addColumn and QFETCH carry a list of contacts as a data column.
Q_DECLARE_METATYPE(QList<Contact>)

class TestContactTransfer : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The database folder of the current slot. It is a new random subfolder of m_dir on every init
    // call.
    QString m_data;
    // Holds queued answers, shown texts and a log of each question asked. It is shared by all
    // slots and cleared in cleanup.
    Test::ScriptedPrompter m_prompter;
    std::unique_ptr<Store::Database> m_db;

    /// Runs the work as the page does, on a BackgroundJob, and waits for it to finish.
    TransferResult run(const std::function<TransferResult(Platform::JobControl &)> &work,
                       const std::function<void(Platform::BackgroundJob &)> &whileRunning = {})
    {
        Platform::BackgroundJob job;
        // The spy is created before start, so a finished signal emitted straight away is still
        // caught.
        QSignalSpy finished(&job, &Platform::BackgroundJob::finished);
        TransferResult result;
        // The work writes result by reference, so result is read only after finished has fired.
        job.start([&](Platform::JobControl &control) { result = work(control); });
        if (whileRunning)
            whileRunning(job);
        // Waits, with the event loop running, for up to two minutes. On a timeout qFatal aborts
        // the whole test program rather than returning a half-filled result.
        if (!finished.wait(120000))
            qFatal("the job never finished");
        return result;
    }

    TransferResult importFile(const QString &path, Platform::BackgroundJob **running = nullptr)
    {
        return run(
            [&](Platform::JobControl &control) {
                // The import reads m_data and asks duplicate questions through m_prompter while
                // the job is running.
                return ContactTransfer::importFile(m_data, path, m_prompter, control);
            },
            [running](Platform::BackgroundJob &job) {
                // This hands the running job out to the caller, so a prompter callback can cancel
                // it. With the default nullptr it does nothing.
                if (running)
                    *running = &job;
            });
    }

    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_dir.filePath(name));
        // A failed open or a short write stops the whole run, since every later check would read
        // the wrong file.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the test file");
        return file.fileName();
    }

    /// Every contact in last-name order, its dated notes under "notes" joined by " | ".
    QList<Contact> stored()
    {
        QList<Contact> result;
        QSqlQuery query(m_db->connection());
        // Ordering by LastName, FirstName and RecordNumber gives a fixed order that the expected
        // lists in the data rows follow.
        query.exec("SELECT RecordNumber, " + Fields.join(", ")
                   + " FROM contacts ORDER BY LastName, FirstName, RecordNumber");
        while (query.next()) {
            Contact row;
            for (int i = 0; i < Fields.size(); ++i)
                if (!query.value(i + 1).toString().isEmpty())
                    row.insert(Fields.at(i), query.value(i + 1).toString());
            QSqlQuery notes(m_db->connection());
            // The dated notes of one contact, in NoteNumber order. Two notes "a" and "b" end up as
            // "a | b" under the lower-case key "notes", which is kept apart from the Notes column.
            notes.prepare("SELECT Notes FROM cbnotes WHERE RecordNumber = ? ORDER BY NoteNumber");
            notes.addBindValue(query.value(0));
            notes.exec();
            QStringList texts;
            while (notes.next())
                texts << notes.value(0).toString();
            if (!texts.isEmpty())
                row.insert("notes", texts.join(" | "));
            result << row;
        }
        return result;
    }

    qint64 counter()
    {
        Store::SettingsRecord settings(*m_db);
        QString error;
        if (!settings.load(error))
            qFatal("cannot read the settings record");
        // Reads the counter from a freshly loaded settings record. qFatal stops the run if the
        // record cannot be loaded.
        return settings.line(Store::Setting::LastContactNumber).toLongLong();
    }

    /// A contact numbered from the settings counter, as the entry dialog numbers them.
    qint64 addContact(Contact values)
    {
        Store::SettingsRecord settings(*m_db);
        QString error;
        // takeNextNumber advances the stored counter as it hands out a number. A contact added
        // here moves counter() forward by one, just as an imported one does.
        const std::optional<qint64> number =
            settings.takeNextNumber(Store::Setting::LastContactNumber, error);
        if (!number)
            qFatal("cannot take a contact number");
        values.insert("RecordNumber", QString::number(*number));
        QSqlQuery query(m_db->connection());
        // QMap iterates in key order both for keys() and for the range-for over values. The column
        // list and the bound values therefore line up one to one.
        query.prepare("INSERT INTO contacts (" + values.keys().join(", ") + ") VALUES ("
                      + QStringList(values.size(), "?").join(", ") + ")");
        for (const QString &value : values)
            query.addBindValue(value);
        if (!query.exec())
            qFatal("cannot add a contact: %s", qPrintable(query.lastError().text()));
        return *number;
    }

    void addNote(qint64 number, const QString &text)
    {
        QSqlQuery query(m_db->connection());
        // Every note gets the same fixed date. NoteNumber is not supplied here.
        query.prepare("INSERT INTO cbnotes (RecordNumber, NoteDate, Notes) VALUES (?, '2026-12-01', ?)");
        query.addBindValue(number);
        query.addBindValue(text);
        QVERIFY(query.exec());
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // A random subfolder name lets init run again within one slot, as the export test does,
        // and still start from an empty book.
        m_data = m_dir.filePath(QString::number(QRandomGenerator::global()->generate()));
        QVERIFY(QDir().mkpath(m_data));
        QString error;
        // Creates the empty database files first, then opens them. Each step reports its error
        // text on failure.
        QVERIFY2(Store::Database::createEmpty(m_data, error), qPrintable(error));
        m_db = std::make_unique<Store::Database>();
        QVERIFY2(m_db->openFolder(m_data, error), qPrintable(error));
    }

    void cleanup()
    {
        // The database is closed before the prompter is cleared. The next init then opens a new
        // folder with no connection left over.
        m_db.reset();
        m_prompter.clear();
    }

    void samplesFromOtherProgramsImportEveryMappedField_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QList<Contact>>("expected");
        QTest::addColumn<QString>("summary");
        // Each row names a sample file, the contacts expected in the book afterwards (in stored()
        // order), and the exact summary. The summary lines are joined by CRLF. Each property that
        // has no field is counted once per occurrence.
        QTest::newRow("a phone's 3.0 export: quoted-printable, charsets, groups, several numbers")
            << "phone-export-3.0.vcf"
            << QList<Contact>{contact({"LastName=Lefèvre", "FirstName=Renée",
                                       "Address1=Bât. B, 12 rue des Lilas", "Address2=Lyon 69003",
                                       "Address3=France", "PhoneNumber=01 45 55 01 02",
                                       "EMailAddress=renee.lefevre@exemple.example",
                                       "Notes=Rencontrée au salon, à Lyon"}),
                              contact({"LastName=Müller", "FirstName=Jürgen", "Greeting=Dr.",
                                       "CompanyName=Bäckerei Müller", "Address1=Hauptstraße 12",
                                       "Address2=Berlin 10115", "Address3=Germany",
                                       "PhoneNumber=+49 30 555 0100", "FaxNumber=+49 30 555 0199",
                                       "EMailAddress=j.mueller@baeckerei.example", "Category=Lieferanten",
                                       "notes=Liefert dienstags und freitags vor 7 Uhr. Bitte den "
                                       "Hintereingang benutzen, "
                                       "der Schlüssel liegt beim Hausmeister."}),
                              contact({"LastName=Okafor", "FirstName=Chidi", "PhoneNumber=+234 803 555 0123",
                                       "EMailAddress=chidi@example.org"}),
                              contact(
                                  {"LastName=Søndergård", "FirstName=Åse", "PhoneNumber=+45 33 55 01 23"})}
            << "4 contacts imported from phone-export-3.0.vcf.\r\n"
               "Not imported, no field holds them: ADR (more than one) 1, BDAY 1, CATEGORIES (more than one) "
               "1, "
               "EMAIL (more than one) 1, ORG (departments) 1, PHOTO 1, TEL (more than one) 1, URL 1, "
               "X-ABLABEL 1.";
        // Besides the unmapped properties, this summary gains a third line, because the company
        // name is cut to fit its field.
        QTest::newRow("a 4.0 card with a photo, PREF parameters and tel: numbers")
            << "photo-4.0.vcf"
            << QList<Contact>{contact(
                   {"LastName=Nowak-Kowalczyk", "FirstName=Marta", "CompanyName=Kowalczyk & Partners Eng",
                    "Address1=ul. Prosta 51", "Address2=Warszawa 00-838", "Address3=Polska",
                    "PhoneNumber=+48-22-555-0147", "FaxNumber=+48-22-555-0148",
                    "EMailAddress=marta@nowak.example", "Category=Clients",
                    "notes=Prefers calls after 10:00.\nSpeaks Polish, English and German."})}
            << "1 contact imported from photo-4.0.vcf.\r\n"
               "Not imported, no field holds them: EMAIL (more than one) 1, PHOTO 1.\r\n"
               "Shortened to fit their field: Company Name 1.";
    }

    void cardsWithoutAPersonsName()
    {
        // A firm's card names no person: the firm is the last name. A card with no name at all
        // is not imported, and the summary says where it stands.
        const QString path = write("names.vcf",
                                   "BEGIN:VCARD\r\nVERSION:3.0\r\nORG:Acme Plumbing;Service\r\n"
                                   "TEL;TYPE=WORK:555-0100\r\nEND:VCARD\r\n"
                                   "BEGIN:VCARD\r\nVERSION:2.1\r\nTEL;CELL:555-0111\r\nEND:VCARD\r\n"
                                   "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ann Marie Smith\r\nEND:VCARD\r\n");
        const TransferResult result = importFile(path);
        QCOMPARE(result.outcome, TransferResult::Outcome::Done);
        QCOMPARE(result.message,
                 "2 contacts imported from names.vcf.\r\n"
                 "Cards without a name, not imported: 1 (line 6).\r\n"
                 "Not imported, no field holds them: ORG (departments) 1.");
        QCOMPARE(stored(),
                 (QList<Contact>{
                     contact({"LastName=Acme Plumbing", "CompanyName=Acme Plumbing", "PhoneNumber=555-0100"}),
                     contact({"LastName=Smith", "FirstName=Ann Marie"})}));
    }

    void samplesFromOtherProgramsImportEveryMappedField()
    {
        QFETCH(QString, file);
        QFETCH(QList<Contact>, expected);
        QFETCH(QString, summary);
        // Taken before the import, so the new numbers can be checked as one unbroken run after it.
        const qint64 before = counter();
        const TransferResult result = importFile(fixture(file));
        QCOMPARE(result.message, summary);
        QCOMPARE(result.outcome, TransferResult::Outcome::Done);
        QCOMPARE(stored(), expected);
        // Numbered from the settings counter, which moved past them.
        QCOMPARE(counter(), before + expected.size());
        QSqlQuery numbers(m_db->connection());
        // If before is 5 and four contacts are imported, the numbers run from 6 to 9 and the
        // counter ends at 9.
        QVERIFY(numbers.exec("SELECT MIN(RecordNumber), MAX(RecordNumber) FROM contacts") && numbers.next());
        QCOMPARE(numbers.value(0).toLongLong(), before + 1);
        QCOMPARE(numbers.value(1).toLongLong(), before + expected.size());
    }

    void badInputNamesFileAndLineAndStoresNothing_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QString>("message");
        const QString cannot = "Cannot import bad.vcf: ";
        QTest::newRow("truncated") << QByteArray("truncated")
                                   << cannot
                + "line 7: the card begun on line 5 has no END:VCARD; the file is cut short";
        QTest::newRow("50 MB line") << QByteArray("long line")
                                    << cannot + "line 4: the line is longer than 8 MB";
        // The same bytes give two messages. With no CHARSET the error adds a hint about another
        // character set; with CHARSET=UTF-8 declared it does not.
        QTest::newRow("Latin-1 text in a UTF-8 file")
            << QByteArray("wrong charset")
            << cannot + "line 3: the text is not valid UTF-8 (is the file in another character set?)";
        QTest::newRow("UTF-8 said, Latin-1 written")
            << QByteArray("charset lies") << cannot + "line 3: the text is not valid UTF-8";
        QTest::newRow("unknown charset") << QByteArray("unknown charset")
                                         << cannot + "line 3: the character set 'X-NO-SUCH-SET' is unknown";
        QTest::newRow("10,000 properties")
            << QByteArray("many properties")
            << cannot + "line 1003: the card begun on line 1 has more than 1000 properties";
        QTest::newRow("binary file") << QByteArray("binary")
                                     << cannot + "line 1: the line holds binary data, not text";
        QTest::newRow("not a vCard") << QByteArray("text")
                                     << cannot + "line 1: this is not the start of a card (BEGIN:VCARD)";
        QTest::newRow("damaged base64")
            << QByteArray("base64") << cannot + "line 7: the base64 value of PHOTO is damaged";
        QTest::newRow("card inside a card")
            << QByteArray("nested") << cannot + "line 3: a card begins inside the card begun on line 1";
        QTest::newRow("empty file") << QByteArray("empty") << cannot + "line 1: the file holds no cards";
    }

    void badInputNamesFileAndLineAndStoresNothing()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QString, message);
        // A good card first: nothing of it may be stored when a later one is bad.
        QByteArray bytes = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Good;Gail;;;\r\nEND:VCARD\r\n";
        // Only the truncated and base64 rows append to the good card. Every other row replaces the
        // bytes entirely, and the binary row clears them first.
        if (kind == "truncated")
            bytes += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Cut;Carl;;;\r\n";
        else if (kind == "long line")
            bytes = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Long;Lisa;;;\r\nNOTE:"
                + QByteArray(50 * 1024 * 1024, 'x') + "\r\nEND:VCARD\r\n";
        else if (kind == "wrong charset")
            bytes = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:M\xfcller;J\xfcrgen;;;\r\nEND:VCARD\r\n";
        else if (kind == "charset lies")
            bytes = "BEGIN:VCARD\r\nVERSION:3.0\r\nN;CHARSET=UTF-8:M\xfcller;J\xfcrgen;;;\r\nEND:VCARD\r\n";
        else if (kind == "unknown charset")
            bytes = "BEGIN:VCARD\r\nVERSION:3.0\r\nN;CHARSET=X-NO-SUCH-SET:M\xfcller;;;;\r\nEND:VCARD\r\n";
        else if (kind == "many properties") {
            bytes = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Many;Max;;;\r\n";
            for (int i = 0; i < 10000; ++i)
                bytes += "X-FIELD-" + QByteArray::number(i) + ":value\r\n";
            bytes += "END:VCARD\r\n";
        } else if (kind == "binary") {
            bytes.clear();
            for (int i = 0; i < 4096; ++i)
                bytes += char((i * 7919) % 256);
        } else if (kind == "text")
            bytes = "Dear all,\nplease find my address below.\n";
        else if (kind == "base64")
            bytes += "BEGIN:VCARD\r\nN:Pic;Pia;;;\r\nPHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQ*&^%not "
                     "base64\r\nEND:VCARD\r\n";
        else if (kind == "nested")
            bytes = "BEGIN:VCARD\r\nN:Outer;Olga;;;\r\nBEGIN:VCARD\r\nN:Inner;Ida;;;\r\nEND:VCARD\r\nEND:"
                    "VCARD\r\n";
        else if (kind == "empty")
            bytes = "\r\n\r\n";
        const qint64 before = counter();
        const TransferResult result = importFile(write("bad.vcf", bytes));
        QCOMPARE(result.outcome, TransferResult::Outcome::Failed);
        QCOMPARE(result.message, message);
        QCOMPARE(stored(), QList<Contact>());
        // Both the empty table and the unchanged counter are required. A failed import may neither
        // keep earlier cards nor use up contact numbers.
        QCOMPARE(counter(), before);
    }

    void duplicatesAreSkippedOrKeptAsTheUserAnswers_data()
    {
        QTest::addColumn<QList<Prompter::Button>>("answers");
        QTest::addColumn<int>("questions");
        QTest::addColumn<QStringList>("firstNames"); // the Okafors in the book afterwards
        QTest::addColumn<int>("skipped");
        using B = Prompter::Button;
        // The file holds Chidi (already in the book), Chidi again, and Ada with Chidi's address twice.
        QTest::newRow("keep the first, skip the copy, keep Ada's copy")
            << QList<B>{B::Yes, B::No, B::Yes} << 3 << QStringList{"Ada", "Ada", "Chidi", "Chidi"} << 1;
        QTest::newRow("skip every copy")
            << QList<B>{B::No, B::No, B::No} << 3 << QStringList{"Ada", "Chidi"} << 3;
        // YesToAll answers the first question and every later one. All three copies are kept and
        // nothing is counted as skipped.
        QTest::newRow("keep all, asked once")
            << QList<B>{B::YesToAll} << 1 << QStringList{"Ada", "Ada", "Chidi", "Chidi", "Chidi"} << 0;
        QTest::newRow("skip all, asked once")
            << QList<B>{B::NoToAll} << 1 << QStringList{"Ada", "Chidi"} << 3;
    }

    void duplicatesAreSkippedOrKeptAsTheUserAnswers()
    {
        QFETCH(QList<Prompter::Button>, answers);
        QFETCH(int, questions);
        QFETCH(QStringList, firstNames);
        QFETCH(int, skipped);
        // The book's own Chidi has lower-case spelling and phone 0803. The file's cards differ in
        // letter case and phone, yet are still asked about as duplicates.
        addContact({{"LastName", "Okafor"},
                    {"FirstName", "Chidi"},
                    {"EMailAddress", "chidi@example.org"},
                    {"PhoneNumber", "0803"}});
        const QByteArray chidi =
            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:OKAFOR;Chidi;;;\r\nEMAIL:Chidi@Example.org\r\n"
            "TEL:+234 1\r\nEND:VCARD\r\n";
        const QString path = write("friends.vcf",
                                   chidi + chidi
                                       + "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Okafor;Ada;;;\r\n"
                                         "EMAIL:chidi@example.org\r\nEND:VCARD\r\n"
                                         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Okafor;Ada;;;\r\n"
                                         "EMAIL:chidi@example.org\r\nEND:VCARD\r\n");
        for (const Prompter::Button answer : answers)
            m_prompter.answers.enqueue(answer);
        const TransferResult result = importFile(path);
        QCOMPARE(result.outcome, TransferResult::Outcome::Done);
        QCOMPARE(m_prompter.log.size(), questions);
        QCOMPARE(
            m_prompter.shown.first(),
            "Chidi OKAFOR <Chidi@Example.org> (the card on line 1 of friends.vcf) is already in the contact "
            "book.\r\nKeep both? Yes keeps both contacts, No skips this card; nothing is merged.");
        if (questions == 3) {
            // The copy in the file is a duplicate of the book's contact too; Ada's of her first card.
            QVERIFY(
                m_prompter.shown.at(1).startsWith("Chidi OKAFOR <Chidi@Example.org> (the card on line 7 of "
                                                  "friends.vcf) is already in the contact book."));
            QCOMPARE(m_prompter.shown.at(2),
                     "Ada Okafor <chidi@example.org> (the card on line 18 of friends.vcf) is "
                     "the same as the card on line 13.\r\nKeep both? Yes keeps both "
                     "contacts, No skips this card; nothing is merged.");
        }
        // Every question offers five buttons: Yes, YesToAll, No, NoToAll and Cancel.
        QCOMPARE(m_prompter.log.first().buttons,
                 Prompter::Button::Yes | Prompter::Button::YesToAll | Prompter::Button::No
                     | Prompter::Button::NoToAll | Prompter::Button::Cancel);
        QStringList names;
        for (const Contact &row : stored()) {
            names << row.value("FirstName");
            // Never merged: the book's own row keeps its own phone number.
            if (row.value("PhoneNumber") == "0803")
                QCOMPARE(row.value("LastName"), "Okafor");
        }
        names.sort();
        QCOMPARE(names, firstNames);
        // The summary mentions skipped duplicates only when at least one was skipped. With
        // YesToAll the count is 0 and the line is absent.
        QCOMPARE(result.message.contains(QStringLiteral("Duplicates skipped: %1").arg(skipped)), skipped > 0);
    }

    void cancelOrAnErrorStoresNothing_data()
    {
        QTest::addColumn<bool>("cancelJob"); // Cancel on the progress window, or on the question
        QTest::newRow("Cancel in the question") << false;
        QTest::newRow("Cancel on the progress window while asked") << true;
    }

    void cancelOrAnErrorStoresNothing()
    {
        QFETCH(bool, cancelJob);
        addContact({{"LastName", "Okafor"}, {"FirstName", "Chidi"}, {"EMailAddress", "c@x.org"}});
        QByteArray bytes;
        // Two thousand plain cards come before the one duplicate, so the question is asked only
        // after many cards have been read. A cancel then has to drop all of them.
        for (int i = 0; i < 2000; ++i)
            bytes += "BEGIN:VCARD\r\nN:Person" + QByteArray::number(i) + ";P;;;\r\nEND:VCARD\r\n";
        bytes += "BEGIN:VCARD\r\nN:Okafor;Chidi;;;\r\nEMAIL:c@x.org\r\nEND:VCARD\r\n";
        const QString path = write("many.vcf", bytes);
        Platform::BackgroundJob *job = nullptr;
        if (cancelJob) {
            // The lambda captures job by reference, so it sees the pointer that importFile fills
            // in once the job has started. It cancels while the question is still open, and the
            // queued Yes that follows does not undo the cancel.
            m_prompter.whileOpen = [&job](const QString &) { job->cancel(); };
            m_prompter.answers.enqueue(Prompter::Button::Yes);
        } else {
            m_prompter.answers.enqueue(Prompter::Button::Cancel);
        }
        const TransferResult result = importFile(path, &job);
        QCOMPARE(result.outcome, TransferResult::Outcome::Cancelled);
        // Only the contact added before the import remains.
        QCOMPARE(stored().size(), 1);
    }

    void exportIsReadBackByUsAndByVobject_data()
    {
        QTest::addColumn<bool>("onlyChosen");
        QTest::newRow("all contacts") << false;
        QTest::newRow("the chosen contacts") << true;
    }

    void exportIsReadBackByUsAndByVobject()
    {
        QFETCH(bool, onlyChosen);
        // The values hold semicolons, commas and a backslash, which vCard text has to escape.
        // Reading the file back checks that each one survives.
        const qint64 smith = addContact({{"LastName", "Smith; Jr"},
                                         {"FirstName", "Ann, B."},
                                         {"Greeting", "Dr."},
                                         {"CompanyName", "Acme\\Tools, Inc."},
                                         {"Address1", "1 Main St, Apt 5"},
                                         {"Address2", "Springfield"},
                                         {"Address3", "USA"},
                                         {"PhoneNumber", "555-1234 ext. 2"},
                                         {"FaxNumber", "555-9999"},
                                         {"EMailAddress", "ann@smith.example"},
                                         {"PGPIdentity", "Ann Smith <ann@smith.example>"},
                                         {"Category", "Friends"},
                                         {"Notes", "Met at the fair; likes tea"}});
        addNote(smith, "First dated note, with a comma");
        addNote(
            smith,
            QString("A long note in Ελληνικά and 日本語 that goes on past the seventy-five bytes of a line, "
                    "so it is folded without a character cut in two."));
        addContact({{"LastName", "Zed"}});
        const qint64 unal =
            addContact({{"LastName", "Ünal"}, {"FirstName", "Çağla"}, {"EMailAddress", "c@u.example"}});
        const QList<Contact> all = stored();
        // The chosen list is given as Ünal, then Smith, and the cards are still compared in
        // stored() order. An empty list means every contact is exported.
        const QList<qint64> chosen = onlyChosen ? QList<qint64>{unal, smith} : QList<qint64>{};
        const QString path = m_dir.filePath("out.vcf");
        const TransferResult result = run([&](Platform::JobControl &control) {
            return ContactTransfer::exportFile(m_data, path, chosen, control);
        });
        QCOMPARE(result.outcome, TransferResult::Outcome::Done);
        // In stored() order, Smith is at index 0 and Ünal at index 2, with Zed between them. Zed
        // is the one left out when only the chosen contacts are written.
        const QList<Contact> expected = onlyChosen ? QList<Contact>{all.at(0), all.at(2)} : all;
        QCOMPARE(result.count, expected.size());

        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // Splitting on LF leaves each line's CR at its end. The limit of 76 is therefore 75 bytes
        // of content plus the CR.
        for (const QByteArray &line : written.readAll().split('\n'))
            QVERIFY2(line.size() <= 76, line.constData()); // 75 bytes and the CR

        // vobject, which is not ours, reads every field back.
        QProcess python;
        python.start("/usr/bin/python3", {ORVO_SOURCE_DIR "/tests/organizer/vcard_fields.py", path});
        QVERIFY(python.waitForFinished(60000));
        // A non-zero exit fails the check, with the script's stderr as the failure message.
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
        const QJsonArray cards = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
        QCOMPARE(cards.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const QJsonObject card = cards.at(i).toObject();
            QCOMPARE(card.value("version").toString(), "4.0");
            Contact read;
            for (const QString &field : Fields)
                if (!card.value(field).toString().isEmpty())
                    read.insert(field, card.value(field).toString());
            QStringList notes;
            for (const QJsonValue &note : card.value("notes").toArray())
                notes << note.toString();
            // The one-line note comes first, the dated notes after it.
            const Contact &want = expected.at(i);
            // Among the NOTE values, the contact's one-line Notes field is written first. The
            // remaining values are the dated notes, joined as stored() joins them.
            if (want.contains("Notes"))
                read.insert("Notes", notes.takeFirst());
            if (!notes.isEmpty())
                read.insert("notes", notes.join(" | "));
            QCOMPARE(read, want);
        }

        // And we read our own file back into an empty book with every field as it was.
        m_db.reset();
        init();
        const TransferResult back = importFile(path);
        QCOMPARE(back.outcome, TransferResult::Outcome::Done);
        // Round trip: importing our own export reproduces exactly the contacts and dated notes
        // that were written.
        QCOMPARE(stored(), expected);
    }
};

// Only the GUI-less application object is created here, since nothing in this test opens a window.
QTEST_GUILESS_MAIN(TestContactTransfer)
#include "tst_contacttransfer.moc"
