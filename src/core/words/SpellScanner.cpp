/*
 * Runs on the worker thread. begin opens the dictionary and starts a scan. scan walks the text
 * copy word by word with nextWord and caches each lookup in m_known. It turns words listed in
 * m_changes into corrections and stops at the first other unknown word, emitting found with the
 * corrections gathered so far. The next scan call, given the position after that word, resumes;
 * ignore and change add to the sets that later scans consult.
 */
#include "core/words/SpellScanner.h"

#include "core/words/SpellDictionary.h"

namespace Orvo::Words {

namespace {

// Hunspell's own limit; longer runs are no words anyone could check.
constexpr qsizetype LongestWord = 100;
// How often, in characters, a long scan says how far it is.
constexpr qsizetype ProgressStep = 256 * 1024;

bool isApostrophe(QChar c) { return c == u'\'' || c == u'\u2019'; }

} // namespace

SpellScanner::SpellScanner(Files files, QString text) : m_files(std::move(files)), m_text(std::move(text))
{
    // Registered so that the corrections list can be queued across threads in found and finished.
    qRegisterMetaType<QList<SpellCorrection>>();
}

SpellScanner::~SpellScanner() = default;

// Example: in "don't 3rd well-known" from 0 the first word is "don't" (length 5), since an
// apostrophe followed by a letter stays inside. "3rd" holds a digit and is passed over, and the
// hyphen then splits "well" from "known". A trailing apostrophe, as in "dogs'", ends the word
// before it.
qsizetype SpellScanner::nextWord(QStringView text, qsizetype from, qsizetype &length)
{
    const qsizetype size = text.size();
    qsizetype at = from;
    while (at < size) {
        while (at < size && !text[at].isLetterOrNumber())
            ++at;
        qsizetype end = at;
        bool digits = false;
        while (end < size) {
            const QChar c = text[end];
            if (c.isLetterOrNumber() || c.isMark()) {
                digits = digits || c.isDigit();
                ++end;
            } else if (isApostrophe(c) && end + 1 < size && text[end + 1].isLetter()) {
                ++end;
            } else {
                break;
            }
        }
        if (end > at && !digits && end - at <= LongestWord) {
            length = end - at;
            return at;
        }
        // end lies past at whenever a run was read, so each pass moves forward.
        at = end;
    }
    return -1;
}

void SpellScanner::begin()
{
    QString error;
    m_dictionary = SpellDictionary::open(m_files.dictionary, m_files.affix, m_files.user, error);
    if (!m_dictionary) {
        emit failed(error);
        return;
    }
    scan(0);
}

bool SpellScanner::isKnown(QStringView word)
{
    const auto cached = m_known.constFind(word);
    if (cached != m_known.constEnd())
        return *cached;
    const bool known = m_dictionary->isKnown(word.toString());
    m_known.insert(word, known);
    return known;
}

void SpellScanner::scan(qint64 from)
{
    QList<SpellCorrection> automatic;
    qsizetype length = 0;
    qsizetype reported = from;
    for (qsizetype at = nextWord(m_text, from, length); at >= 0; at = nextWord(m_text, at + length, length)) {
        // Progress and the cancel check both come once per ProgressStep characters; e.g. 262144
        // characters into a 1048576-character text gives 25.
        if (at - reported >= ProgressStep) {
            if (m_cancelled)
                return;
            reported = at;
            emit progress(int(at * 100 / m_text.size()));
        }
        const QStringView word = QStringView(m_text).mid(at, length);
        if (isKnown(word))
            continue;
        const QString unknown = word.toString();
        const auto change = m_changes.constFind(unknown);
        if (change != m_changes.constEnd()) {
            automatic << SpellCorrection{at, length, *change};
            continue;
        }
        const QStringList suggestions = m_dictionary->suggestions(unknown, SuggestionLimit);
        // Checked again after the suggestions, which can take long to build.
        if (m_cancelled)
            return;
        emit found(automatic, at, unknown, suggestions);
        return;
    }
    if (!m_cancelled)
        emit finished(automatic);
}

void SpellScanner::ignore(const QString &word)
{
    m_accepted << word;
    // insert replaces a false already cached for the word. The view points into m_accepted rather
    // than into the argument, which need not outlive this call.
    m_known.insert(QStringView(m_accepted.last()), true);
}

void SpellScanner::change(const QString &word, const QString &replacement)
{
    m_changes.insert(word, replacement);
}

} // namespace Orvo::Words
