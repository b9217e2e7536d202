// The password scrambler: exact output for known inputs, round trips, key wrapping.
#include "core/mail/TVeilEncryption.h"

#include <QtTest>

using Orvo::Mail::TVeilEncryption;

// Checks the scrambler through its fields and Transform, and through the static scramble and
// unscramble helpers, with the start value fixed wherever exact output matters.
class TestVeilEncryption final : public QObject {
    Q_OBJECT

private slots:
    void knownVector()
    {
        // Start 0x10, key "5813": 'a'(97)+16=113 ^ '5'(53)=68 -> 44; 'b'(98)+68=166 ^ '8'(56)=158 -> 9E.
        TVeilEncryption veil;
        veil.Key = QStringLiteral("5813");
        // Replacing drawStart fixes the start value, which becomes the first output pair: 0x10
        // gives "10".
        veil.drawStart = [] { return 0x10; };
        veil.Input = QStringLiteral("ab");
        veil.Transform();
        // The output is that start pair followed by one upper-case hex pair per input character.
        QCOMPARE(veil.Output, QStringLiteral("10449E"));
        // Decryption reads the first pair back as the start, so it needs no drawStart.
        veil.Action = TVeilEncryption::TActionType::atDecryption;
        veil.Input = QStringLiteral("10449e"); // either case is accepted
        veil.Transform();
        QCOMPARE(veil.Output, QStringLiteral("ab"));
    }

    // Every character code from 1 to 254 is scrambled and unscrambled on its own, under start
    // values at both ends and the middle of a byte.
    void everyCodeRoundTrips()
    {
        for (int start : {0, 1, 127, 254, 255}) {
            TVeilEncryption veil;
            veil.Key = QStringLiteral("5813");
            veil.drawStart = [start] { return start; };
            for (int code = 1; code <= 254; ++code) {
                const QString plain = QString(QChar(code));
                // Action is set on each pass because the previous pass left it at decryption.
                veil.Action = TVeilEncryption::TActionType::atEncryption;
                veil.Input = plain;
                veil.Transform();
                const QString scrambled = veil.Output;
                veil.Action = TVeilEncryption::TActionType::atDecryption;
                veil.Input = scrambled;
                veil.Transform();
                QVERIFY2(veil.Output == plain,
                         qPrintable(QStringLiteral("code %1 start %2").arg(code).arg(start)));
            }
        }
    }

    void lengthAndLongPasswords()
    {
        const QString eight = QStringLiteral("Secret12");
        // Two characters for the start plus two per input character: 8 characters give 2 + 16 =
        // 18.
        QCOMPARE(TVeilEncryption::scramble(eight, QStringLiteral("5813")).size(), 18);
        const QString long32 = QStringLiteral("a much longer passphrase, 32 ch!");
        const QString scrambled = TVeilEncryption::scramble(long32, QStringLiteral("5813"));
        QCOMPARE(scrambled.size(), 2 + 2 * 32);
        QCOMPARE(TVeilEncryption::unscramble(scrambled, QStringLiteral("5813")), long32);
        // Characters beyond ASCII, including one above code 255, must also come back unchanged.
        QCOMPARE(TVeilEncryption::unscramble(
                     TVeilEncryption::scramble(QStringLiteral("pässwörd€"), QStringLiteral("5813")),
                     QStringLiteral("5813")),
                 QStringLiteral("pässwörd€"));
    }

    void keyPositionsWrap()
    {
        // With the same start and equal characters, output pairs differ only through the
        // key; characters 1 and 5 meet the same key character, so with a key "1111" every
        // pair follows one rule, and with "1234" pair 5 repeats the rule of pair 1.
        TVeilEncryption veil;
        veil.drawStart = [] { return 0; };
        veil.Key = QStringLiteral("1234");
        veil.Input = QStringLiteral("\x01\x01\x01\x01\x01");
        // Action is never set here, so the default must be encryption; the expected text is the
        // start pair 00 followed by the hex of t1 to t5: 30, 03, 37, 0C, 3C.
        veil.Transform();
        // t1 = (1+0)^'1'(49) = 48; t2 = (1+48)^'2'(50) = 3; t3 = (1+3)^'3'(51) = 55;
        // t4 = (1+55)^'4'(52) = 12; t5 = (1+12)^'1'(49) = 60.
        QCOMPARE(veil.Output,
                 QStringLiteral("00300337"
                                "0C3C"));
    }

    // Each scramble draws its own start, so 20 runs on the same password should give more than one
    // first pair, while every result still unscrambles.
    void firstPairIsDrawnAnew()
    {
        QSet<QString> starts;
        for (int i = 0; i < 20; ++i) {
            const QString scrambled = TVeilEncryption::scramble(QStringLiteral("pw"), QStringLiteral("5813"));
            QCOMPARE(TVeilEncryption::unscramble(scrambled, QStringLiteral("5813")), QStringLiteral("pw"));
            starts << scrambled.left(2);
        }
        QVERIFY(starts.size() > 1);
    }

    // Empty input gives empty output both ways, with no start pair written.
    void emptyStaysEmpty()
    {
        QCOMPARE(TVeilEncryption::scramble(QString(), QStringLiteral("5813")), QString());
        QCOMPARE(TVeilEncryption::unscramble(QString(), QStringLiteral("5813")), QString());
    }
};

QTEST_GUILESS_MAIN(TestVeilEncryption)
#include "tst_veilencryption.moc"
