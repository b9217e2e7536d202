// Fax sessions over the emulated line against a real efax at the other end: sending,
// receiving, the failures a user meets and Cancel.
#include "core/fax/EfaxEngine.h"
#include "core/fax/FaxFolder.h"
#include "core/fax/FaxImage.h"
#include "core/fax/FaxSendCommand.h"
#include "core/fax/FaxStation.h"
#include "core/fax/TextFaxRenderer.h"
#include "support/FaxLine.h"
#include "support/ProgramFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

using namespace Orvo;
using namespace Orvo::Fax;

namespace {

// efax puts a strip of rows above every page it sends and writes its header line there,
// reaching a few rows into the page; everything below must arrive row for row.
constexpr int HeaderRows = 64;

// Cuts off the top rows rows and keeps the rest at full width; rows must not exceed the height.
QImage below(const QImage &page, int rows) { return page.copy(0, rows, page.width(), page.height() - rows); }

// Looks at whole bytes only, up to (width + 7) / 8 per row, so the padding at the end of a Qt scan
// line is never read; a nonzero byte means black because index 0 is white.
bool hasInk(const QImage &page, int fromRow, int rows)
{
    const qsizetype bytes = (page.width() + 7) / 8;
    for (int row = fromRow; row < fromRow + rows; ++row) {
        const uchar *line = page.constScanLine(row);
        if (std::any_of(line, line + bytes, [](uchar bits) { return bits != 0; }))
            return true;
    }
    return false;
}

// Holds the three arguments of FaxStation::ended: success, the message shown to the user and the
// path of the saved file.
struct Ended {
    bool ok = false;
    QString message;
    QString saved;
};

// Whether efax has begun page `page` of the reception under way: it writes each page into
// the station's private folder beside the faxes as the page arrives.
bool receptionHasPage(const QString &receivedFolder, int page)
{
    // Page numbers are padded to three digits, so page 3 looks for page.003.
    const QString name = QStringLiteral("page.%1").arg(page, 3, 10, QLatin1Char('0'));
    // Each reception writes into a hidden .incoming-* directory; only directories are listed, and
    // the hidden flag is needed because their names begin with a dot.
    const QStringList incoming =
        QDir(receivedFolder).entryList({QStringLiteral(".incoming-*")}, QDir::Dirs | QDir::Hidden);
    return std::any_of(incoming.cbegin(), incoming.cend(), [&](const QString &folder) {
        // receivedFolder has to end in a separator, as the callers' folders do, because names are
        // appended straight to it.
        return QFileInfo::exists(receivedFolder + folder + QLatin1Char('/') + name);
    });
}

// Looks only at the first argument of each recorded progress signal, the status text.
bool saw(const QSignalSpy &progress, const QString &status)
{
    return std::any_of(progress.cbegin(), progress.cend(), [&status](const QList<QVariant> &signal) {
        return signal.at(0).toString() == status;
    });
}

// The spy exists only from this call on, so it must be made while the session is still running; an
// end signalled before that is missed and reported as "<no end>".
Ended waitForEnd(FaxStation &station, int timeoutMs = 90000)
{
    QSignalSpy spy(&station, &FaxStation::ended);
    if (!spy.wait(timeoutMs))
        return {false, QStringLiteral("<no end>"), {}};
    // Takes the first ended signal only; a later one would go unseen.
    const QList<QVariant> arguments = spy.takeFirst();
    return {arguments.at(0).toBool(), arguments.at(1).toString(), arguments.at(2).toString()};
}

} // namespace

class TestFaxLine final : public QObject {
    Q_OBJECT

private slots:
    // Each test gets a fresh emulated line, program folder and station, so no modem or file is
    // carried over from the test before.
    void init()
    {
        QString error;
        m_line = std::make_unique<Test::FaxLine>();
        QVERIFY2(m_line->start(error), qPrintable(error));
        m_fixture = std::make_unique<Test::ProgramFixture>(false);
        // Both fax folders are created up front because the tests write there directly and check
        // what is left there.
        QVERIFY(QDir().mkpath(m_fixture->folder() + QLatin1String(FaxFolder::SentFolder)));
        QVERIFY(QDir().mkpath(m_fixture->folder() + QLatin1String(FaxFolder::ReceivedFolder)));
        // The station works in the fixture's folder, on the engine shared by all tests, with the
        // fixture's clock.
        m_station = std::make_unique<FaxStation>(m_fixture->folder(), m_engine, m_fixture->clock);
    }
    // Tears down in the order of dependence: the station first, then the line whose modem it may
    // hold, then the fixture whose folder and clock it was given.
    void cleanup()
    {
        m_station.reset();
        m_line.reset();
        m_fixture.reset();
    }

    // The peer efax answers on modem B while the station dials out on modem A of the same line.
    void aDocumentReachesAnEfaxReceiver()
    {
        const QString inbox = m_fixture->folder() + QStringLiteral("peer");
        QVERIFY(QDir().mkpath(inbox));
        Test::EfaxPeer receiver;
        receiver.receive(m_line->modemB(), inbox + QStringLiteral("/in"));
        // The peer has to be ready to answer before the station dials, or the call goes
        // unanswered.
        QVERIFY2(receiver.waitUntilAnswering(), qPrintable(receiver.output()));

        FaxSendCommand command(m_fixture->folder(), m_fixture->prompter, m_fixture->clock);
        FaxSendCommand::Settings settings;
        settings.sender = QStringLiteral("Orvo Tester");
        settings.stationId = QStringLiteral("5551111");
        QStringList temporaries;
        QString error;
        const QStringList lines{QStringLiteral("Dear reader,"), QString(),
                                QStringLiteral("This page came over the line.")};
        // prepare renders the lines into the named fax and builds the request; any files it leaves
        // for later cleanup are added to temporaries.
        const auto request =
            command.prepare(lines, QStringLiteral("letter.APF"), QLatin1String(Test::FaxLine::AnswerNumber),
                            settings, m_line->modemA(), temporaries, &error);
        QVERIFY2(request, qPrintable(error));
        // The text file prepare writes along the way must be gone once prepare returns.
        QVERIFY(!QFile::exists(m_fixture->folder() + QLatin1String(FaxSendCommand::TemporaryText)));

        QSignalSpy progress(m_station.get(), &FaxStation::progress);
        QVERIFY(m_station->send(*request, QStringLiteral("letter.APF"),
                                QLatin1String(Test::FaxLine::AnswerNumber)));
        QVERIFY(m_station->isRunning());
        // A second session cannot start while the modem is taken.
        QVERIFY(!m_station->send(*request, QStringLiteral("letter.APF"), QStringLiteral("1")));
        const Ended ended = waitForEnd(*m_station);
        QVERIFY2(ended.ok, qPrintable(ended.message));
        QCOMPARE(ended.message, QStringLiteral("OK"));
        QCOMPARE(receiver.wait(), 0);

        QStringList statuses;
        for (const QList<QVariant> &signal : progress)
            statuses << signal.at(0).toString();
        // The statuses are joined with '|' in the failure message so the whole sequence shows if
        // one is missing.
        QVERIFY2(statuses.contains(QStringLiteral("Dialing T5551234")), qPrintable(statuses.join(u'|')));
        QVERIFY(statuses.contains(QStringLiteral("Connected")));
        QVERIFY(statuses.contains(QStringLiteral("Sending page 1 of 1")));

        // The station keeps a sent fax under the sent folder, where it is read back to compare
        // with what arrived.
        const QList<QImage> sent =
            FaxImage::readAll(m_fixture->folder() + QStringLiteral("Fax-Sent/letter.APF"));
        const QList<QImage> arrived = FaxImage::readAll(inbox + QStringLiteral("/in.001"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(arrived.size(), 1);
        // The page follows efax's header strip row for row, to its last row: nothing is cut
        // and nothing is sent after it.
        const int added = arrived.first().height() - sent.first().height();
        QVERIFY2(added >= 0 && added < HeaderRows, qPrintable(QString::number(added)));
        // The header text lies somewhere within the added rows plus the strip it may reach into.
        QVERIFY(hasInk(arrived.first(), 0, added + HeaderRows)); // the header line
        // Checks that the sent page has ink below the strip, so the row-for-row comparison cannot
        // pass on two blank areas.
        QVERIFY(hasInk(sent.first(), HeaderRows, sent.first().height() - HeaderRows));
        // Lines up the two pages past the header: if 40 rows were added, row 104 of the arrived
        // page must equal row 64 of the sent page, and so on to the last row.
        QCOMPARE(below(arrived.first(), added + HeaderRows), below(sent.first(), HeaderRows));
        QVERIFY(receiver.output().contains(QStringLiteral("remote ID -> ")));
        // The station identifier from the settings reached the far machine.
        QVERIFY(receiver.output().contains(QStringLiteral("5551111")));

        QFile log(m_fixture->folder() + QLatin1String(FaxFolder::SentLog));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString history = QString::fromUtf8(log.readAll());
        QVERIFY(history.contains(QStringLiteral("Fax started: letter.APF to 5551234")));
        QVERIFY2(history.contains(QStringLiteral("Fax sent: letter.APF to 5551234, 1 page\n")),
                 qPrintable(history));
    }

    void aFaxFromEfaxIsKeptUnderTheLowestFreeNumber()
    {
        // The received folder path ends in a separator, so file names are appended to it directly.
        const QString folder = m_fixture->folder() + QLatin1String(FaxFolder::ReceivedFolder);
        // FAX0001 is taken and must survive; FAX0002 is free.
        QVERIFY(FaxImage::write(folder + QStringLiteral("FAX0001.APF"), {FaxImage::blankPage(50)}));
        // FAX0001 and FAX0003 are taken and FAX0002 is free, so the new fax must fill the gap and
        // not go past the highest number.
        QVERIFY(FaxImage::write(folder + QStringLiteral("FAX0003.APF"), {FaxImage::blankPage(50)}));
        const QString outgoing = m_fixture->folder() + QStringLiteral("out.APF");
        // Two blank lines lead the page, so its text starts below the rows efax's header can
        // reach; the ink check further down relies on this.
        const QList<QImage> pages = TextFaxRenderer().render(
            {QString(), QString(), QStringLiteral("Sent by efax"), QStringLiteral("to the suite")});
        QVERIFY(FaxImage::write(outgoing, pages));
        // A second page, so the log's page count is the pages that came and not one per call.
        const QString second = m_fixture->folder() + QStringLiteral("second.APF");
        QVERIFY(FaxImage::write(second, TextFaxRenderer().render({QStringLiteral("Page two")})));

        QSignalSpy progress(m_station.get(), &FaxStation::progress);
        // The station waits for a call on modem A; the efax peer will call from modem B.
        QVERIFY(m_station->receive(m_line->modemA()));
        QVERIFY(m_station->isReceiving());
        // efax sets the modem up before it waits for the call; a call before that meets a
        // modem that is not ready to answer.
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(progress.cbegin(), progress.cend(),
                                             [](const QList<QVariant> &signal) {
                                                 return signal.at(0).toString()
                                                     == QLatin1String("Waiting for a call");
                                             }),
                                 20000);
        Test::EfaxPeer sender;
        sender.send(m_line->modemB(), QLatin1String(Test::FaxLine::AnswerNumber), {outgoing, second});
        const Ended ended = waitForEnd(*m_station);
        // The sender's output is added to the failure message, so the station's end and the
        // sender's exit are both collected first.
        const int senderExit = sender.wait();
        QVERIFY2(ended.ok, qPrintable(ended.message + QLatin1Char('\n') + sender.output()));
        QCOMPARE(senderExit, 0);
        QCOMPARE(ended.message, QStringLiteral("OK"));
        QCOMPARE(ended.saved, folder + QStringLiteral("FAX0002.APF"));
        // The earlier fax under FAX0001 still holds its one page of height 50 and was not
        // overwritten.
        QCOMPARE(FaxImage::pageCount(folder + QStringLiteral("FAX0001.APF")), 1);
        QCOMPARE(FaxImage::readPage(folder + QStringLiteral("FAX0001.APF"), 0).height(), 50);
        // efax sent its header strip above the page; the page itself arrived whole.
        const QList<QImage> received = FaxImage::readAll(ended.saved);
        QCOMPARE(received.size(), 2);
        // The same header arithmetic as in the sending test, now with the peer as the sender.
        const int added = received.first().height() - pages.first().height();
        QVERIFY2(added >= 0 && added < HeaderRows, qPrintable(QString::number(added)));
        QVERIFY(hasInk(pages.first(), HeaderRows, pages.first().height() - HeaderRows));
        QCOMPARE(below(received.first(), added + HeaderRows), below(pages.first(), HeaderRows));
        // Nothing of the reception is left beside the faxes.
        QCOMPARE(
            QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).size(), 4);
        QFile log(m_fixture->folder() + QLatin1String(FaxFolder::ReceivedLog));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The log names the pages that came and the caller by the identifier its efax gave.
        const QString history = QString::fromUtf8(log.readAll());
        // 5559876 is the identifier the sending efax gave; the page count is 2, for the two files
        // it sent.
        QVERIFY2(history.contains(QStringLiteral("Fax received: FAX0002.APF, 2 pages, from 5559876\n")),
                 qPrintable(history));
    }

    void receptionShowsEachPageAsItArrives()
    {
        // At the line's own speed efax holds its messages from answering until the call is
        // over; the status must follow the pages all the same.
        m_line = std::make_unique<Test::FaxLine>();
        QString error;
        QVERIFY2(m_line->start(error, 1.0), qPrintable(error));
        const QString folder = m_fixture->folder() + QLatin1String(FaxFolder::ReceivedFolder);
        QStringList files;
        for (int page = 1; page <= 3; ++page) {
            // Short pages keep the call short; the text shows which page came.
            const QImage full = TextFaxRenderer().render({QStringLiteral("Page %1 of 3").arg(page)}).first();
            files << m_fixture->folder() + QStringLiteral("short%1.APF").arg(page);
            QVERIFY(FaxImage::write(files.last(), {full.copy(0, 0, full.width(), 240)}));
        }

        QStringList earlyStatuses;
        QSignalSpy progress(m_station.get(), &FaxStation::progress);
        // Records only the statuses that arrive before page 3 has started, which shows whether
        // page 1 was reported while the call went on.
        connect(m_station.get(), &FaxStation::progress, this, [&](const QString &status) {
            if (!receptionHasPage(folder, 3))
                earlyStatuses << status;
        });
        QVERIFY(m_station->receive(m_line->modemA()));
        // Dialing before the station reports it is waiting would meet a modem not ready to answer.
        QTRY_VERIFY_WITH_TIMEOUT(saw(progress, QStringLiteral("Waiting for a call")), 20000);
        Test::EfaxPeer sender;
        sender.send(m_line->modemB(), QLatin1String(Test::FaxLine::AnswerNumber), files);
        // The timeout is longer than the 90 seconds used elsewhere, because this line runs at a
        // different speed.
        const Ended ended = waitForEnd(*m_station, 180000);
        QVERIFY2(ended.ok, qPrintable(ended.message + QLatin1Char('\n') + sender.output()));
        QCOMPARE(FaxImage::pageCount(ended.saved), 3);
        // Page 1 was on view while the third page had not begun.
        QVERIFY2(earlyStatuses.contains(QStringLiteral("Receiving page 1")),
                 qPrintable(earlyStatuses.join(u'|')));
        // The last page must be reported as well.
        QVERIFY(saw(progress, QStringLiteral("Receiving page 3")));
    }

    void aCallerCutOffMidPageLeavesTheWholePages()
    {
        const QString folder = m_fixture->folder() + QLatin1String(FaxFolder::ReceivedFolder);
        QStringList text;
        for (int i = 0; i < 3 * TextFaxRenderer::LinesPerPage; ++i)
            text << QStringLiteral("Page %1, line %2 of a fax cut short")
                        .arg(i / TextFaxRenderer::LinesPerPage + 1)
                        .arg(i);
        const QString outgoing = m_fixture->folder() + QStringLiteral("three.APF");
        QVERIFY(FaxImage::write(outgoing, TextFaxRenderer().render(text)));

        QSignalSpy progress(m_station.get(), &FaxStation::progress);
        QVERIFY(m_station->receive(m_line->modemA()));
        QTRY_VERIFY_WITH_TIMEOUT(saw(progress, QStringLiteral("Waiting for a call")), 20000);
        Test::EfaxPeer sender;
        sender.send(m_line->modemB(), QLatin1String(Test::FaxLine::AnswerNumber), {outgoing});
        // The far machine goes dead while page 2 comes in.
        QTRY_VERIFY_WITH_TIMEOUT(receptionHasPage(folder, 2), 90000);
        // Killing the peer process leaves the station with a call that stops mid-page.
        sender.process().kill();
        const Ended ended = waitForEnd(*m_station);

        const QString reason = QStringLiteral("The sending fax machine hung up after page 1");
        QVERIFY(!ended.ok);
        QVERIFY2(ended.message.startsWith(QStringLiteral("Fax error: ") + reason), qPrintable(ended.message));
        // The received folder is empty, so the partial fax takes the lowest number, FAX0001.
        QCOMPARE(ended.saved, folder + QStringLiteral("FAX0001.APF"));
        QVERIFY2(ended.message.contains(QStringLiteral("FAX0001.APF, marked incomplete")),
                 qPrintable(ended.message));
        QVERIFY(!m_station->isRunning());
        // Page 1 is kept whole and says why the rest is missing; the cut page is not kept.
        QCOMPARE(FaxImage::pageCount(ended.saved), 1);
        QVERIFY(!FaxImage::readPage(ended.saved, 0).isNull());
        // The reason is stored with the file and matches the one in the message.
        QCOMPARE(FaxImage::incompleteReason(ended.saved), reason);
        QFile log(m_fixture->folder() + QLatin1String(FaxFolder::ReceivedLog));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString history = QString::fromUtf8(log.readAll());
        QVERIFY2(history.contains(
                     QStringLiteral("Fax received incomplete: FAX0001.APF, 1 page, from 5559876: %1\n")
                         .arg(reason)),
                 qPrintable(history));
        // Nothing of the reception is left beside the fax and its log.
        QCOMPARE(
            QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);
    }

    void failedCallsTellTheReason_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("message");
        // The emulated line gives a busy signal or no answer for these numbers, and each must be
        // told apart in the message.
        QTest::newRow("busy") << QString::fromLatin1(Test::FaxLine::BusyNumber)
                              << QStringLiteral("Fax error: Called fax number was busy");
        QTest::newRow("no answer") << QString::fromLatin1(Test::FaxLine::NoAnswerNumber)
                                   << QStringLiteral("Fax error: No answer");
    }
    void failedCallsTellTheReason()
    {
        QFETCH(QString, number);
        QFETCH(QString, message);
        const QString fax = m_fixture->folder() + QStringLiteral("Fax-Sent/short.APF");
        QVERIFY(FaxImage::write(fax, TextFaxRenderer().render({QStringLiteral("x")})));
        // The request is built by hand with "T" before the number as the dial string, skipping
        // prepare.
        SendRequest request{m_line->modemA(), {fax}, QStringLiteral("T") + number, {}, {}};
        QVERIFY(m_station->send(request, QStringLiteral("short.APF"), number));
        const Ended ended = waitForEnd(*m_station);
        QVERIFY(!ended.ok);
        QCOMPARE(ended.message, message);
        QVERIFY(!m_station->isRunning());
        // The log entry below names this file, and it must still be there after the failure.
        QVERIFY(QFile::exists(fax)); // a failed fax stays to be viewed or sent again
        QFile log(m_fixture->folder() + QLatin1String(FaxFolder::SentLog));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString history = QString::fromUtf8(log.readAll());
        // Takes off the "Fax error: " prefix, so "Fax error: No answer" leaves "No answer" to find
        // in the log.
        const QString reason = message.mid(QStringLiteral("Fax error: ").size());
        QVERIFY2(history.contains(
                     QStringLiteral("Fax failed: short.APF to %1: %2, 0 pages sent\n").arg(number, reason)),
                 qPrintable(history));
    }

    void cancelHangsUpMidPage()
    {
        const QString inbox = m_fixture->folder() + QStringLiteral("peer");
        QVERIFY(QDir().mkpath(inbox));
        Test::EfaxPeer receiver;
        receiver.receive(m_line->modemB(), inbox + QStringLiteral("/in"));
        QVERIFY2(receiver.waitUntilAnswering(), qPrintable(receiver.output()));
        const QString fax = m_fixture->folder() + QStringLiteral("Fax-Sent/long.APF");
        QStringList text;
        // 55 long lines, a full page, which keeps the transfer going long enough to cancel it
        // mid-page.
        for (int i = 0; i < 55; ++i)
            text << QStringLiteral("A full line of text to keep the modem busy for a while, line %1").arg(i);
        QVERIFY(FaxImage::write(fax, TextFaxRenderer().render(text)));
        SendRequest request{
            m_line->modemA(), {fax}, QStringLiteral("T5551234"), {}, QStringLiteral("%d of %d")};
        QSignalSpy progress(m_station.get(), &FaxStation::progress);
        QVERIFY(m_station->send(request, QStringLiteral("long.APF"), QStringLiteral("5551234")));
        // Cancels only once a page has begun to go out, so the hang-up falls in the middle of the
        // page.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&progress] {
                for (const QList<QVariant> &signal : progress)
                    if (signal.at(0).toString().startsWith(QLatin1String("Sending page")))
                        return true;
                return false;
            }(),
            60000);
        // Cancel has to end the session within 15 seconds, inside the 20 seconds that waitForEnd
        // allows.
        QElapsedTimer timer;
        timer.start();
        m_station->cancel();
        const Ended ended = waitForEnd(*m_station, 20000);
        QVERIFY(timer.elapsed() < 15000);
        QVERIFY(!ended.ok);
        QCOMPARE(ended.message, QStringLiteral("Fax error: Fax cancelled"));
        // The far end never saw a whole page.
        QVERIFY(receiver.wait() != 0 || !receiver.output().contains(QStringLiteral("received -> ")));
    }

    // The modem path names nothing, so the failure can only show up once the session runs.
    void aMissingModemFails()
    {
        const QString fax = m_fixture->folder() + QStringLiteral("Fax-Sent/short.APF");
        QVERIFY(FaxImage::write(fax, TextFaxRenderer().render({QStringLiteral("x")})));
        SendRequest request{
            m_fixture->folder() + QStringLiteral("no-such-tty"), {fax}, QStringLiteral("T5551234"), {}, {}};
        // send still accepts the request; the missing device is reported through ended.
        QVERIFY(m_station->send(request, QStringLiteral("short.APF"), QStringLiteral("5551234")));
        const Ended ended = waitForEnd(*m_station, 30000);
        QVERIFY(!ended.ok);
        // Only the prefix is checked, since the rest of the message depends on how opening the
        // device fails.
        QVERIFY2(ended.message.startsWith(QLatin1String("Fax error: ")), qPrintable(ended.message));
    }

private:
    // The line, the fixture and the station are rebuilt for every test by init and freed by
    // cleanup.
    std::unique_ptr<Test::FaxLine> m_line;
    std::unique_ptr<Test::ProgramFixture> m_fixture;
    // Constructed once with the test object and shared by every station that init creates.
    EfaxEngine m_engine;
    std::unique_ptr<FaxStation> m_station;
};

// Builds the main function that creates one TestFaxLine and runs its private slots, with init
// before and cleanup after each.
QTEST_MAIN(TestFaxLine)
#include "tst_faxline.moc"
