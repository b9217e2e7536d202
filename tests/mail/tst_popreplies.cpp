// Reading POP3 replies out of what the server sent, however the bytes were split on the way:
// the end of a multi-line reply, lines the server stuffed with a dot, and replies that follow
// one another without a pause (pipelining).
#include "core/mail/PopReplies.h"

#include <QTest>

using namespace Orvo::Mail;

// Feeds a PopReplies buffer with server bytes in pieces and checks which replies it hands out, in
// what order and with what body.
class TestPopReplies final : public QObject {
    Q_OBJECT

private slots:
    // Each row lists, for every reply in order, whether the caller asks for a multi-line reply,
    // whether its status is positive, and the body expected once the closing dot line is removed
    // and each line's one leading stuffing dot is dropped.
    void repliesAreReadWholeWhateverTheSplit_data()
    {
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<QList<bool>>("multiline");
        QTest::addColumn<QList<bool>>("ok");
        QTest::addColumn<QList<QByteArray>>("bodies");

        QTest::newRow("one message") << QByteArray("+OK 12 octets\r\nSubject: a\r\n\r\nbody\r\n.\r\n")
                                     << QList<bool>{true} << QList<bool>{true}
                                     << QList<QByteArray>{"Subject: a\r\n\r\nbody\r\n"};
        QTest::newRow("stuffed dots come back as one")
            << QByteArray("+OK\r\n..hidden\r\n.\r\n") << QList<bool>{true} << QList<bool>{true}
            << QList<QByteArray>{".hidden\r\n"};
        // Only one dot is removed from the front: the line "..", which is not the lone-dot
        // terminator, becomes ".", and "...y" becomes "..y".
        QTest::newRow("stuffed first line, and a line of two dots")
            << QByteArray("+OK\r\n..\r\nx\r\n...y\r\n.\r\n") << QList<bool>{true} << QList<bool>{true}
            << QList<QByteArray>{".\r\nx\r\n..y\r\n"};
        QTest::newRow("empty body") << QByteArray("+OK\r\n.\r\n") << QList<bool>{true} << QList<bool>{true}
                                    << QList<QByteArray>{""};
        // A lone line feed also ends a line, and the body keeps the line ends as they were sent.
        QTest::newRow("bare line feeds") << QByteArray("+OK\nline\n..dot\n.\n") << QList<bool>{true}
                                         << QList<bool>{true} << QList<QByteArray>{"line\n.dot\n"};
        // Though a body is asked for, -ERR ends at its status line; the +OK that follows then
        // reads its own body.
        QTest::newRow("a refusal has no body, even where one was asked for")
            << QByteArray("-ERR no such message\r\n+OK\r\nnext\r\n.\r\n") << QList<bool>{true, true}
            << QList<bool>{false, true} << QList<QByteArray>{"", "next\r\n"};
        // The last three are taken with multiline false, so each ends at its first line and has an
        // empty body even while more bytes are already buffered.
        QTest::newRow("pipelined: two messages, deletion marks, quit")
            << QByteArray("+OK\r\none\r\n.\r\n+OK\r\ntwo\r\n.\r\n+OK marked\r\n+OK marked\r\n+OK bye\r\n")
            << QList<bool>{true, true, false, false, false} << QList<bool>{true, true, true, true, true}
            << QList<QByteArray>{"one\r\n", "two\r\n", "", "", ""};
        // Only a line that is a single dot ends the body; the dot at the end of "a." stays.
        QTest::newRow("a dot inside a line is text")
            << QByteArray("+OK\r\na.\r\nb\r\n.\r\n") << QList<bool>{true} << QList<bool>{true}
            << QList<QByteArray>{"a.\r\nb\r\n"};
    }
    void repliesAreReadWholeWhateverTheSplit()
    {
        QFETCH(QByteArray, wire);
        QFETCH(QList<bool>, multiline);
        QFETCH(QList<bool>, ok);
        QFETCH(QList<QByteArray>, bodies);
        // Every split point, byte by byte, and all at once: a reply is handed out only
        // when all of it has arrived, and always the same.
        for (int chunk : {1, 2, 3, 7, int(wire.size())}) {
            PopReplies replies;
            QList<PopReplies::Reply> read;
            qsizetype fed = 0;
            // take is tried before any feed, so a reply handed out before its last byte would
            // surface here with a short body, and one that never ends fails the check below once
            // every byte has been fed.
            while (read.size() < multiline.size()) {
                // The count of replies already read picks which multiline flag applies to the next
                // one.
                std::optional<PopReplies::Reply> reply = replies.take(multiline.at(read.size()));
                if (reply) {
                    read << *reply;
                    continue;
                }
                QVERIFY2(fed < wire.size(),
                         qPrintable(QStringLiteral("chunk %1: a reply never ended").arg(chunk)));
                // The last piece may be shorter: a 40-byte wire fed in sevens goes 7, 7, 7, 7, 7,
                // 5.
                const qsizetype size = qMin<qsizetype>(chunk, wire.size() - fed);
                replies.append(wire.constData() + fed, size);
                fed += size;
            }
            // The last reply ends on the last byte, so if a reply had been read whole too early
            // the loop would stop before the wire was used up.
            QCOMPARE(fed, wire.size());
            // Nothing may stay buffered after the last reply.
            QVERIFY(replies.isEmpty());
            for (qsizetype i = 0; i < read.size(); ++i) {
                QCOMPARE(read.at(i).ok, ok.at(i));
                QCOMPARE(read.at(i).body, bodies.at(i));
            }
        }
    }

    void aReplyCutShortIsNeverHandedOut()
    {
        PopReplies replies;
        const QByteArray cut = "+OK\r\nline one\r\n.";
        replies.append(cut.constData(), cut.size());
        // The dot lacks its line end, so it may still begin a longer line and must not end the
        // reply.
        QVERIFY(!replies.take(true));
        // A take that returns nothing leaves every buffered byte in place.
        QCOMPARE(replies.pending(), cut.size());
        // The held dot and "x" now form the line ".x", whose leading dot is dropped, and the new
        // lone-dot line ends the reply.
        replies.append("x\r\n.\r\n", 6);
        const std::optional<PopReplies::Reply> whole = replies.take(true);
        QVERIFY(whole);
        QCOMPARE(whole->body, QByteArray("line one\r\nx\r\n"));
    }
};

QTEST_MAIN(TestPopReplies)
#include "tst_popreplies.moc"
