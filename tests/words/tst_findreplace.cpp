/*
 * Checks FindReplace against a ScriptedPrompter, writing each case as text with a caret or
 * selection marked in it. parse turns such a string into a QTextDocument and cursor, buttons
 * presses findNext, replace and replaceAll in the order a letter string gives, with a FindRequest
 * built from checkbox letters, and render writes the final cursor back in the same notation so it
 * can be compared with the expected text together with the messages shown. Two further tests check
 * that replaceAll is undone in one step and that it changes nothing when the result would pass
 * DocumentFile::MaxLength.
 */
#include "core/words/DocumentFile.h"
#include "core/words/FindReplace.h"
#include "support/ScriptedPrompter.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

using namespace Orvo;
using Words::FindReplace;
using Words::FindRequest;

namespace {

// Texts are written with the selection marked: "|" is the caret, "[...]" a selection.
void parse(const QString &marked, QTextDocument &document, QTextCursor &cursor)
{
    // The marks are removed from a copy; the document receives the bare text.
    QString text = marked;
    int anchor = int(text.indexOf(QLatin1Char('|')));
    int position = anchor;
    // A caret gives anchor and position the same value, so the cursor has no selection.
    if (anchor >= 0) {
        text.remove(anchor, 1);
    } else {
        // The "[" is removed before "]" is searched, so the index of "]" already counts in
        // unmarked text: "a [cat] b" gives anchor 2 and, in "a cat] b", position 5, selecting
        // "cat". Each case must contain one of the two marks.
        anchor = int(text.indexOf(QLatin1Char('[')));
        text.remove(anchor, 1);
        position = int(text.indexOf(QLatin1Char(']')));
        text.remove(position, 1);
    }
    document.setPlainText(text);
    cursor = QTextCursor(&document);
    cursor.setPosition(anchor);
    // Setting the anchor first and then moving with KeepAnchor keeps the selection's direction
    // from anchor to position, though render shows both directions alike.
    cursor.setPosition(position, QTextCursor::KeepAnchor);
}

QString render(const QTextCursor &cursor)
{
    QString text = cursor.document()->toPlainText();
    if (!cursor.hasSelection())
        return text.insert(cursor.position(), QLatin1Char('|'));
    // "]" goes in first at selectionEnd so the selectionStart index stays valid: "cat" at 2 to 5
    // in "a cat b" gives "a cat] b", then "a [cat] b".
    text.insert(cursor.selectionEnd(), QLatin1Char(']'));
    return text.insert(cursor.selectionStart(), QLatin1Char('['));
}

} // namespace

/// The find-and-replace rules on a document, as the dialog's three buttons drive them.
class TestFindReplace : public QObject {
    Q_OBJECT
private slots:
    void buttons_data();
    void buttons();
    void replaceAllIsOneUndoStep();
    void replaceAllRefusesToPassTheLengthLimit();
};

void TestFindReplace::buttons_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replace");
    QTest::addColumn<QString>("boxes");   // w whole word, c match case, t start at top, u search up
    QTest::addColumn<QString>("presses"); // f Find Next, r Replace, a Replace All, in order
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("messages");
    // In these rows a forward search that runs out reports "cannot be found", an upward one "not
    // found".
    const QString cannot = QStringLiteral("\"cat\" cannot be found");
    const QString notFound = QStringLiteral("\"cat\" not found");

    QTest::newRow("find next twice selects each and changes nothing")
        << "|the word and the word"
        << "word"
        << ""
        << ""
        << "ff"
        << "the word and the [word]" << QStringList();
    // Find Next from a selection with no further match reports it and collapses to a caret at the
    // end of the former selection.
    QTest::newRow("find next past the last match")
        << "the [word] and"
        << "word"
        << ""
        << ""
        << "f"
        << "the word| and" << QStringList{"\"word\" cannot be found"};
    QTest::newRow("replace first selects, second replaces and selects the next")
        << "|a cat and a cat"
        << "cat"
        << "dog"
        << ""
        << "rr"
        << "a dog and a [cat]" << QStringList();
    QTest::newRow("case ignored: Word and WORD match, Text goes in as typed, message lowered")
        << "|Word and WORD"
        << "WoRd"
        << "Text"
        << ""
        << "a"
        << "Text and Text|" << QStringList{"\"word\" cannot be found"};
    // The match before the caret is left; the three after it are replaced, case ignored, and the
    // caret ends after the last replacement.
    QTest::newRow("replace all, case ignored, only after the caret")
        << "cat |Cat CAT cat"
        << "cat"
        << "dog"
        << ""
        << "a"
        << "cat dog dog dog|" << QStringList{cannot};
    QTest::newRow("match case finds only the same case") << "|Cat cAt cat"
                                                         << "cat"
                                                         << ""
                                                         << "c"
                                                         << "f"
                                                         << "Cat cAt [cat]" << QStringList();
    QTest::newRow("match case: message keeps the case") << "|Cat"
                                                        << "CAT"
                                                        << ""
                                                        << "c"
                                                        << "f"
                                                        << "|Cat" << QStringList{"\"CAT\" cannot be found"};
    QTest::newRow("replace step ignores match case") << "[Word] word"
                                                     << "word"
                                                     << "Text"
                                                     << "c"
                                                     << "r"
                                                     << "Text [word]" << QStringList();
    // Of the six "cat"s, the one in "cats", the one before the comma and the one after the tab
    // fail; the three bounded by spaces, line breaks or the document's end are replaced.
    QTest::newRow("whole word: spaces and line ends are boundaries; comma, tab and letters are not")
        << "|cats cat, \tcat x\ncat food and a cat\ncat"
        << "cat"
        << "dog"
        << "w"
        << "a"
        << "cats cat, \tcat x\ndog food and a dog\ndog|" << QStringList{cannot};
    QTest::newRow("whole word: the caret inside tomcat before cat is a boundary")
        << "tom|cat is here"
        << "cat"
        << ""
        << "w"
        << "f"
        << "tom[cat] is here" << QStringList();
    QTest::newRow("whole word: tomcat from before it is no match")
        << "|tomcat is here"
        << "cat"
        << ""
        << "w"
        << "f"
        << "|tomcat is here" << QStringList{cannot};
    QTest::newRow("whole word upward: the caret after cat is a boundary") << "cat|s x"
                                                                          << "cat"
                                                                          << ""
                                                                          << "wu"
                                                                          << "f"
                                                                          << "[cat]s x" << QStringList();
    QTest::newRow("across paragraphs") << "first line\nsecond c|at\ncat third"
                                       << "cat"
                                       << ""
                                       << ""
                                       << "f"
                                       << "first line\nsecond cat\n[cat] third" << QStringList();
    QTest::newRow("search up finds the nearest match before the selection")
        << "cat a cat [cat]"
        << "cat"
        << ""
        << "u"
        << "f"
        << "cat a [cat] cat" << QStringList();
    QTest::newRow("search up at the start reports at once") << "|a cat"
                                                            << "cat"
                                                            << ""
                                                            << "u"
                                                            << "f"
                                                            << "|a cat" << QStringList{notFound};
    // Start at Top moves the caret to 0 before searching up, so nothing lies above it.
    QTest::newRow("start at top with search up never finds") << "a cat |cat"
                                                             << "cat"
                                                             << ""
                                                             << "tu"
                                                             << "f"
                                                             << "|a cat cat" << QStringList{notFound};
    // The first press searches from position 0 and unticks the box, so the second press continues
    // after the first match to the second "cat".
    QTest::newRow("start at top works once") << "cat cat |x"
                                             << "cat"
                                             << ""
                                             << "t"
                                             << "ff"
                                             << "cat [cat] x" << QStringList();
    QTest::newRow("a match across the old 250-character windows")
        << "|" + QString(223, QLatin1Char('x')) + " abcdefghijklmnopqrstuvwxyz0123 tail"
        << "abcdefghijklmnopqrstuvwxyz0123"
        << ""
        << ""
        << "f" << QString(223, QLatin1Char('x')) + " [abcdefghijklmnopqrstuvwxyz0123] tail" << QStringList();
    QTest::newRow("whole word: an old window's edge is no boundary")
        << "|" + QString(225, QLatin1Char('x')) + "cat x"
        << "cat"
        << ""
        << "w"
        << "f"
        << "|" + QString(225, QLatin1Char('x')) + "cat x" << QStringList{cannot};
    // Upward, each replacement continues before the inserted text, so the "cat" inside "a cat" is
    // not found again: three replacements, then the report.
    QTest::newRow("replace all upward with the search text in the replacement ends")
        << "cat cat cat|"
        << "cat"
        << "a cat"
        << "u"
        << "a"
        << "a cat| a cat a cat" << QStringList{notFound};
    QTest::newRow("replace upward goes on before the inserted text") << "cat [cat] x"
                                                                     << "cat"
                                                                     << "cat!"
                                                                     << "u"
                                                                     << "r"
                                                                     << "[cat] cat! x" << QStringList();
    // Forward, the search continues after each inserted "cats", so two replacements and then the
    // report.
    QTest::newRow("replace all forward with the search text in the replacement ends")
        << "[cat] cat"
        << "cat"
        << "cats"
        << ""
        << "a"
        << "cats cats|" << QStringList{cannot};
    QTest::newRow("replace all with nothing to replace only reports") << "a |dog"
                                                                      << "cat"
                                                                      << "x"
                                                                      << ""
                                                                      << "a"
                                                                      << "a |dog" << QStringList{cannot};
    // Deleting both "cat " leaves "a b c", with the caret after the last deletion.
    QTest::newRow("replace all with empty replacement deletes")
        << "|a cat b cat c"
        << "cat "
        << ""
        << ""
        << "a"
        << "a b |c" << QStringList{"\"cat \" cannot be found"};
}

void TestFindReplace::buttons()
{
    QFETCH(QString, before);
    QFETCH(QString, find);
    QFETCH(QString, replace);
    QFETCH(QString, boxes);
    QFETCH(QString, presses);
    QFETCH(QString, after);
    QFETCH(QStringList, messages);

    QTextDocument document;
    QTextCursor cursor;
    parse(before, document, cursor);
    Test::ScriptedPrompter prompter;
    FindReplace tool(prompter);
    // The four flags follow the boxes letters w, c, t and u in that order.
    FindRequest request{find,
                        replace,
                        boxes.contains(u'w'),
                        boxes.contains(u'c'),
                        boxes.contains(u't'),
                        boxes.contains(u'u')};
    // Any letter other than f or r counts as Replace All.
    for (const QChar press : presses) {
        if (press == u'f')
            tool.findNext(cursor, request);
        else if (press == u'r')
            tool.replace(cursor, request);
        else
            tool.replaceAll(cursor, request);
    }
    QCOMPARE(render(cursor), after);
    // The shown messages must match in full, so an extra or missing report fails.
    QCOMPARE(prompter.shown, messages);
    // Every entry must be Plain, so no case may ask a question.
    for (const auto &shown : std::as_const(prompter.log))
        QCOMPARE(shown.kind, Platform::Prompter::Kind::Plain);
    // Checked on every row: the tool receives request by reference and must leave startAtTop
    // cleared.
    QVERIFY2(!request.startAtTop, "Start at Top unticks itself");
}

void TestFindReplace::replaceAllIsOneUndoStep()
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("one cat\ntwo cat\nthree cat"));
    QTextCursor cursor(&document);
    Test::ScriptedPrompter prompter;
    FindRequest request{QStringLiteral("cat"), QStringLiteral("dog")};
    // replaceAll returns the number of replacements, here 3, and a single undo restores all of
    // them.
    QCOMPARE(FindReplace(prompter).replaceAll(cursor, request), 3);
    QCOMPARE(document.toPlainText(), QStringLiteral("one dog\ntwo dog\nthree dog"));
    document.undo();
    QCOMPARE(document.toPlainText(), QStringLiteral("one cat\ntwo cat\nthree cat"));
}

void TestFindReplace::replaceAllRefusesToPassTheLengthLimit()
{
    QTextDocument document;
    // The text is MaxLength - 2 characters long; each "tiger" adds 2 over a "cat", so both would
    // make MaxLength + 2.
    document.setPlainText(QString(Words::DocumentFile::MaxLength - 10, QLatin1Char('x'))
                          + QStringLiteral(" cat cat"));
    QTextCursor cursor(&document);
    Test::ScriptedPrompter prompter;
    FindRequest request{QStringLiteral("cat"), QStringLiteral("tiger")};
    // Nothing is replaced rather than only the first: the count is 0 and both "cat"s remain.
    QCOMPARE(FindReplace(prompter).replaceAll(cursor, request), 0);
    QVERIFY(document.toPlainText().endsWith(QStringLiteral(" cat cat")));
    QCOMPARE(prompter.shown,
             QStringList{"Cannot replace: the document would hold more than 5,000,000 characters."});
}

// QTEST_MAIN supplies main, running every private slot in declaration order.
QTEST_MAIN(TestFindReplace)
#include "tst_findreplace.moc"
