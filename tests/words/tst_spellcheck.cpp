/*
 * Drives the spelling checker against the dictionary files the build ships, with each language's
 * user word list kept in a temporary folder. The word scanner is tested alone as a pure splitter
 * of text into words. Every other test builds a QTextDocument, starts a SpellCheck on it and steps
 * it with next(), which waits for one of the wordFound, finished or failed signals. Between steps
 * a test answers with replace, replaceAll, skip, skipAll, add or cancel, then compares positions,
 * suggestions and the edited text. files() joins the shipped folder with the file names
 * SpellLanguage gives for one language.
 */
#include "core/platform/InterfaceLanguage.h"
#include "core/words/SpellCheck.h"
#include "core/words/SpellLanguage.h"
#include "support/ScriptedPrompter.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

using namespace Orvo;
using Words::SpellCheck;
using Words::SpellLanguage;
using Words::SpellScanner;

namespace {

// The dictionaries as the build lays them for the program's "Dict" folder.
const QString ShippedDict = QStringLiteral(ORVO_BINARY_DIR "/ship/Dict/");

} // namespace

/// Spelling checks through the real Hunspell dictionaries, as the program ships them.
class TestSpellCheck : public QObject {
    Q_OBJECT
private slots:
    void init();
    void words_data();
    void words();
    void fiveLanguages_data();
    void fiveLanguages();
    void answers();
    void addedWordsStayInTheUserDictionary();
    void cancelStopsTheCheck();
    void longTextIsReadOffTheWindowThread();
    void missingDictionaryIsNamed();

private:
    // Builds the three paths a SpellScanner needs: dictionary and affix from the shipped folder,
    // and the user list inside m_user. The user path is only composed here; no file is created.
    SpellScanner::Files files(int language) const;
    /// Waits for the next word or the end; the word, or "" at the end.
    QString next(SpellCheck &check);

    // Holds the user word lists. It lives as long as the test object, so a word added in one test
    // function stays known to later ones in the same run.
    QTemporaryDir m_user;
    // Suggestions from the most recent wordFound seen by next(), for the caller to inspect.
    QStringList m_suggestions;
};

void TestSpellCheck::init()
{
    // Runs before every test function; without the shipped English dictionary every later check
    // would fail for a reason unrelated to the checker, so the run stops here with a message
    // saying where the files belong.
    QVERIFY2(QFile::exists(ShippedDict + QStringLiteral("english.dct")),
             "the build lays the Hunspell dictionaries into ship/Dict");
}

SpellScanner::Files TestSpellCheck::files(int language) const
{
    const SpellLanguage &spell = SpellLanguage::of(language);
    return {ShippedDict + spell.dictionaryName(), ShippedDict + spell.affixName(),
            m_user.filePath(spell.userDictionaryName())};
}

QString TestSpellCheck::next(SpellCheck &check)
{
    // All three are filled by the lambdas below, which capture them by reference.
    QString found;
    bool ended = false;
    QString error;
    QMetaObject::Connection a = connect(&check, &SpellCheck::wordFound, this,
                                        [&](const QString &word, const QStringList &suggestions) {
                                            found = word;
                                            m_suggestions = suggestions;
                                        });
    QMetaObject::Connection b = connect(&check, &SpellCheck::finished, this, [&] { ended = true; });
    QMetaObject::Connection c =
        connect(&check, &SpellCheck::failed, this, [&](const QString &why) { error = why; });
    // Polls every 5 ms for at most 20 s; qWait runs the event loop, which lets the checker's
    // signals arrive.
    QDeadlineTimer deadline(20000);
    while (found.isEmpty() && !ended && error.isEmpty() && !deadline.hasExpired())
        QTest::qWait(5);
    // The lambdas hold references to locals of this call, so the connections must go before it
    // returns; a later signal would otherwise write into a dead frame.
    disconnect(a);
    disconnect(b);
    disconnect(c);
    // A failed signal, or neither a word nor the end before the deadline, fails the test; a normal
    // end returns an empty string.
    if (!error.isEmpty() || (found.isEmpty() && !ended))
        Test::failTest(error.isEmpty() ? QStringLiteral("the check neither found a word nor ended") : error);
    return found;
}

void TestSpellCheck::words_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    // Each row lists exactly the words the scanner must yield, in order: apostrophes between
    // letters, straight or curly, stay inside a word; quotes at a word's edge do not; hyphens,
    // dashes and the paragraph separator U+2029 split words; and a run holding a digit yields
    // nothing.
    QTest::newRow("apostrophes inside words")
        << "I don't know l'homme l’été" << QStringList{"I", "don't", "know", "l'homme", "l’été"};
    QTest::newRow("quotes around words are not part of them")
        << "'quoted' ‘curly’ rock'n'roll" << QStringList{"quoted", "curly", "rock'n'roll"};
    QTest::newRow("hyphens and dashes part words")
        << "well-known peut-être—so" << QStringList{"well", "known", "peut", "être", "so"};
    QTest::newRow("runs with digits are no words")
        << "A4 paper, the 2nd of 10 cats" << QStringList{"paper", "the", "of", "cats"};
    QTest::newRow("letters of any script")
        << "Straße Привет naïve" << QStringList{"Straße", "Привет", "naïve"};
    QTest::newRow("paragraph breaks part words") << "one\u2029two" << QStringList{"one", "two"};
}

void TestSpellCheck::words()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QStringList found;
    qsizetype length = 0;
    // nextWord returns the start of the first word at or after the given offset and writes its
    // length, or a negative index when none is left; each step resumes right after the previous
    // word. In "A4 paper", the run "A4" is passed over and "paper" starts at 3.
    for (qsizetype at = SpellScanner::nextWord(text, 0, length); at >= 0;
         at = SpellScanner::nextWord(text, at + length, length))
        found << text.mid(at, length);
    QCOMPARE(found, words);
}

void TestSpellCheck::fiveLanguages_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("unknown");
    QTest::addColumn<QString>("correction");
    using L = Platform::InterfaceLanguage;
    // Each sentence holds exactly one unknown word, whose correction the suggestions must include;
    // every other word, accents and apostrophes included, must pass that language's dictionary.
    QTest::newRow("English") << int(L::English) << "I will recieve the letter today, and I don't mind it."
                             << "recieve"
                             << "receive";
    QTest::newRow("French") << int(L::French) << "Aujourd'hui le chat de l'homme est trés mignon."
                            << "trés"
                            << "très";
    QTest::newRow("German") << int(L::German) << "Der Hund läuft schnel über die Straße nach Hause."
                            << "schnel"
                            << "schnell";
    QTest::newRow("Italian") << int(L::Italian) << "La casa è moltto bella e perché no."
                             << "moltto"
                             << "molto";
    QTest::newRow("Spanish") << int(L::Spanish) << "El perro es muy bonitto y pequeño, ¿verdad?"
                             << "bonitto"
                             << "bonito";
}

void TestSpellCheck::fiveLanguages()
{
    QFETCH(int, language);
    QFETCH(QString, text);
    QFETCH(QString, unknown);
    QFETCH(QString, correction);
    QTextDocument document;
    document.setPlainText(text);
    SpellCheck check(document, files(language));
    check.start();
    QCOMPARE(next(check), unknown);
    // position() is a character offset into the document, so it equals the word's index in the
    // plain text.
    QCOMPARE(check.position(), text.indexOf(unknown));
    QVERIFY2(m_suggestions.contains(correction), qPrintable(m_suggestions.join(u", ")));
    QVERIFY(m_suggestions.size() <= 10);
    check.replace(correction);
    QCOMPARE(next(check), QString()); // the rest of the sentence is known
    // replace changes only the found occurrence; QString::replace here swaps every occurrence,
    // which gives the same text because the word appears once.
    QCOMPARE(document.toPlainText(), QString(text).replace(unknown, correction));
}

void TestSpellCheck::answers()
{
    QTextDocument document;
    // "Teh" and "teh" differ only in case, which shows that replaceAll matches case exactly.
    document.setPlainText(QStringLiteral("Teh cat and teh dog.\nTeh end: zorp, zorp and teh zorp. Teh"));
    SpellCheck check(document, files(Platform::InterfaceLanguage::English));
    check.start();
    QCOMPARE(next(check), QStringLiteral("Teh"));
    check.replaceAll(QStringLiteral("The")); // this one and every later "Teh", not "teh"
    QCOMPARE(next(check), QStringLiteral("teh"));
    // 12 is the length of "The cat and ", the text before the first lowercase "teh".
    QCOMPARE(check.position(), 12);
    check.replace(QStringLiteral("that"));
    // The second paragraph's "Teh" was replaced without asking; the word found next is
    // where the corrections moved it.
    QCOMPARE(next(check), QStringLiteral("zorp"));
    // The first paragraph grew from 21 to 22 characters when "teh" became "that", and "The end: "
    // adds 9, so the first "zorp" starts at 31.
    QCOMPARE(check.position(), 31);
    QCOMPARE(document.toPlainText().mid(int(check.position()), 4), QStringLiteral("zorp"));
    // skipAll passes every later "zorp" too, so the next stop is the lowercase "teh".
    check.skipAll();
    QCOMPARE(next(check), QStringLiteral("teh"));
    check.skip();
    // After that skip nothing is left: the trailing "Teh" was already replaced by replaceAll.
    QCOMPARE(next(check), QString());
    QCOMPARE(document.toPlainText(),
             QStringLiteral("The cat and that dog.\nThe end: zorp, zorp and teh zorp. The"));
}

void TestSpellCheck::addedWordsStayInTheUserDictionary()
{
    const SpellScanner::Files french = files(Platform::InterfaceLanguage::French);
    QTextDocument document;
    // The unknown word occurs twice; once added, its second occurrence must not be reported.
    document.setPlainText(QStringLiteral("Le blorfic et le blorfic."));
    {
        SpellCheck check(document, french);
        check.start();
        QCOMPARE(next(check), QStringLiteral("blorfic"));
        QString error;
        QVERIFY2(check.add(error), qPrintable(error));
        QCOMPARE(next(check), QString());
    }
    // The inner block has ended that check before its user list is read back; the list must hold
    // the word and a newline.
    QFile list(french.user);
    QVERIFY(list.open(QIODevice::ReadOnly));
    QCOMPARE(list.readAll(), QByteArray("blorfic\n"));
    // A later check reads the list: the word is known from the start.
    SpellCheck again(document, french);
    again.start();
    QCOMPARE(next(again), QString());
}

void TestSpellCheck::cancelStopsTheCheck()
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("one wrongg two wrongg"));
    SpellCheck check(document, files(Platform::InterfaceLanguage::English));
    QSignalSpy ended(&check, &SpellCheck::finished);
    QSignalSpy found(&check, &SpellCheck::wordFound);
    check.start();
    // Waits for the first "wrongg".
    QVERIFY(found.wait(20000));
    check.cancel();
    // A skip after cancel must not resume the scan: within 200 ms neither the second "wrongg" nor
    // finished arrives.
    check.skip();
    QTest::qWait(200);
    QCOMPARE(found.size(), 1);
    QCOMPARE(ended.size(), 0);
}

void TestSpellCheck::longTextIsReadOffTheWindowThread()
{
    // About a million words the dictionary knows: the window's event loop keeps running.
    QString text;
    const QString sentence =
        QStringLiteral("The quick brown fox jumps over the lazy dog near the river bank. ");
    // The 65-character sentence is repeated until the text reaches five million characters, 76,924
    // times, and one unknown word is placed at the very end so the whole text must be read before
    // it is found.
    while (text.size() < 5'000'000)
        text += sentence;
    QTextDocument document;
    document.setPlainText(text + QStringLiteral("Finall"));
    SpellCheck check(document, files(Platform::InterfaceLanguage::English));
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
    // A 1 ms timer counts event-loop turns; any tick while next() waits shows that reading the
    // text did not block the thread the test runs on.
    timer.start(1);
    QSignalSpy progress(&check, &SpellCheck::progress);
    check.start();
    QCOMPARE(next(check), QStringLiteral("Finall"));
    QVERIFY2(ticks > 0, "the event loop ran while the text was read");
    // The check also reported progress at least once on the way.
    QVERIFY(!progress.isEmpty());
}

void TestSpellCheck::missingDictionaryIsNamed()
{
    QTemporaryDir program;
    // Only a path inside an empty temporary folder, so no dictionary exists there.
    const QString dict = program.filePath(QStringLiteral("Dict/"));
    Test::ScriptedPrompter prompter;
    QVERIFY(!SpellCheck::locate(dict, SpellLanguage::of(Platform::InterfaceLanguage::German), prompter));
    // The message names the dictionary file that was looked for, with CR LF between the text and
    // the quoted full path.
    QCOMPARE(prompter.shown, QStringList{"Can not find dictionary\r\n\"" + dict + "german.dct\""});
    QCOMPARE(prompter.log.first().kind, Platform::Prompter::Kind::Plain);
}

QTEST_MAIN(TestSpellCheck)
#include "tst_spellcheck.moc"
