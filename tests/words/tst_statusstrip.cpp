/*
 * Checks the pure helpers behind the status strip: the line-and-column text for a caret offset,
 * the line count, the Go to Line prompt and its answers, the keyboard lock toggles and their
 * labels, and the date text. Each helper is called directly on a QTextDocument or cursor, with a
 * ScriptedPrompter in place of dialogs; its queued entries are consumed in order and its log
 * records every prompt shown. MemoryLocks stands in for the desktop's lock keys, so a toggle can
 * be seen both to succeed and to be refused.
 */
#include "core/words/StatusStrip.h"
#include "support/ScriptedPrompter.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

using namespace Orvo;
using Words::StatusStrip;
using Lock = Platform::KeyboardLocks::Lock;

namespace {

/// Locks held in memory; `settable` false stands for a desktop that only lets them be read.
class MemoryLocks final : public Platform::KeyboardLocks {
public:
    // Caps starts off and Num on, so the first toggles must turn them on and off respectively.
    std::optional<bool> caps = false, num = true;
    bool settable = true;
    // Any lock other than Caps reads and writes num.
    std::optional<bool> isOn(Lock lock) const override { return lock == Lock::Caps ? caps : num; }
    bool set(Lock lock, bool on) override
    {
        // A refused set leaves both values untouched and returns false.
        if (!settable)
            return false;
        (lock == Lock::Caps ? caps : num) = on;
        return true;
    }
};

} // namespace

/// The status strip's arithmetic: the position shown, the line count and Go to Line.
class TestStatusStrip : public QObject {
    Q_OBJECT
private slots:
    void position_data();
    void position();
    void lineCount_data();
    void lineCount();
    void goToLine_data();
    void goToLine();
    void lockToggles();
    void dateIsEnglish();
};

void TestStatusStrip::position_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("shown");
    // Offsets: "first line\n" covers 0 to 10, "second\n" 11 to 17, the empty line is 18, and
    // "fourth" starts at 19, so offset 22 is column 4. Lines and columns count from 1, and the two
    // fields are joined by two spaces.
    const QString text = QStringLiteral("first line\nsecond\n\nfourth");
    QTest::newRow("start") << text << 0 << "Line 1  Col 1";
    QTest::newRow("end of the first line") << text << 10 << "Line 1  Col 11";
    QTest::newRow("start of the second") << text << 11 << "Line 2  Col 1";
    QTest::newRow("empty third line") << text << 18 << "Line 3  Col 1";
    QTest::newRow("inside the fourth") << text << 22 << "Line 4  Col 4";
    QTest::newRow("empty document") << "" << 0 << "Line 1  Col 1";
}

void TestStatusStrip::position()
{
    QFETCH(QString, text);
    QFETCH(int, at);
    QFETCH(QString, shown);
    QTextDocument document;
    document.setPlainText(text);
    QCOMPARE(StatusStrip::positionText(document, at), shown);
}

void TestStatusStrip::lineCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    // Only a final empty block, the one after a trailing newline, goes uncounted: "one\n\n" has
    // three blocks and counts 2, and an empty document counts 0.
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("one line") << "one" << 1;
    QTest::newRow("a final empty line does not count") << "one\ntwo\n" << 2;
    QTest::newRow("empty lines inside count") << "one\n\n\nfour" << 4;
    QTest::newRow("two final empty lines: one counts") << "one\n\n" << 2;
}

void TestStatusStrip::lineCount()
{
    QFETCH(QString, text);
    QFETCH(int, lines);
    QTextDocument document;
    document.setPlainText(text);
    QCOMPARE(StatusStrip::lineCount(document), lines);
}

void TestStatusStrip::goToLine_data()
{
    QTest::addColumn<std::optional<QString>>("entry");
    QTest::addColumn<int>("position"); // where the caret ends; it starts at 5
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("line 2") << std::optional<QString>("2") << 4 << QStringList();
    QTest::newRow("the line count itself goes to the last line")
        << std::optional<QString>("3") << 8 << QStringList();
    QTest::newRow("spaces around the number") << std::optional<QString>(" 3 ") << 8 << QStringList();
    QTest::newRow("line count + 1 reports the count")
        << std::optional<QString>("4") << 5 << QStringList{"Only 3 lines in this document"};
    QTest::newRow("not a whole number")
        << std::optional<QString>("2.5") << 5 << QStringList{"\"2.5\"\r\nis not a valid Line Number"};
    QTest::newRow("empty entry") << std::optional<QString>("") << 5
                                 << QStringList{"\"\"\r\nis not a valid Line Number"};
    QTest::newRow("zero goes to the first line") << std::optional<QString>("0") << 0 << QStringList();
    QTest::newRow("negative goes to the first line") << std::optional<QString>("-7") << 0 << QStringList();
    // A null entry is a cancelled prompt: no message and no move.
    QTest::newRow("cancel") << std::optional<QString>() << 5 << QStringList();
}

void TestStatusStrip::goToLine()
{
    QFETCH(std::optional<QString>, entry);
    QFETCH(int, position);
    QFETCH(QStringList, messages);
    QTextDocument document;
    document.setPlainText(QStringLiteral("one\ntwo\nthree\n"));
    QTextCursor cursor(&document);
    cursor.setPosition(5);
    Test::ScriptedPrompter prompter;
    prompter.inputs.enqueue(entry);
    // The result is true exactly when the caret moved, which each row expresses as a final
    // position other than the starting 5.
    QCOMPARE(StatusStrip::goToLine(cursor, prompter), position != 5);
    QCOMPARE(cursor.position(), position);
    // The first logged prompt must be the question, with an empty caption; any later entries are
    // the messages.
    QCOMPARE(prompter.log.first().text, QStringLiteral("Go to Line Number:"));
    QCOMPARE(prompter.log.first().caption, QString());
    QCOMPARE(prompter.shown.mid(1), messages);
    // A number beyond the count is reported as a plain message, an invalid entry as an information
    // message.
    if (!messages.isEmpty())
        QCOMPARE(prompter.log.at(1).kind,
                 messages.first().startsWith(u"Only") ? Platform::Prompter::Kind::Plain
                                                      : Platform::Prompter::Kind::Information);
}

void TestStatusStrip::lockToggles()
{
    MemoryLocks locks;
    // toggle returns the state it set when the set succeeds.
    QCOMPARE(StatusStrip::toggle(locks, Lock::Caps), std::optional<bool>(true));
    QCOMPARE(locks.caps, std::optional<bool>(true));
    QCOMPARE(StatusStrip::toggle(locks, Lock::Num), std::optional<bool>(false));
    QCOMPARE(locks.num, std::optional<bool>(false));
    // A desktop that does not let a program set them: nothing changes, nothing is claimed.
    locks.settable = false;
    // A refused set gives an empty optional, and caps keeps its earlier true.
    QCOMPARE(StatusStrip::toggle(locks, Lock::Caps), std::optional<bool>());
    QCOMPARE(locks.caps, std::optional<bool>(true));
    Platform::NoKeyboardLocks none;
    // A desktop without lock support gives the same empty result.
    QCOMPARE(StatusStrip::toggle(none, Lock::Num), std::optional<bool>());
    // Labels are upper case when on; off, they read "caps" and "nonum".
    QCOMPARE(StatusStrip::capsLockText(true) + StatusStrip::capsLockText(false), QStringLiteral("CAPScaps"));
    QCOMPARE(StatusStrip::numLockText(true) + StatusStrip::numLockText(false), QStringLiteral("NUMnonum"));
}

void TestStatusStrip::dateIsEnglish()
{
    // With a French default locale, month names would come out in French if dateText followed it;
    // the default is reset to the C locale afterwards so later test functions are not affected.
    QLocale::setDefault(QLocale(QLocale::French));
    QCOMPARE(StatusStrip::dateText(QDate(2000, 9, 30)), QStringLiteral("September 30, 2000"));
    QCOMPARE(StatusStrip::dateText(QDate(2026, 1, 5)), QStringLiteral("January 5, 2026"));
    QLocale::setDefault(QLocale::c());
}

QTEST_MAIN(TestStatusStrip)
#include "tst_statusstrip.moc"
