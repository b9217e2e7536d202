/*
 * Drives one spelling check from the document's thread. A SpellScanner living on m_thread reads a
 * copy of the text and reports unknown words through queued signals. The answers (replace, skip
 * and the rest) go back to it as queued calls, and the next scan always starts after the word just
 * reported. Corrections, whether typed or from Replace All, are applied here to the live document,
 * with m_shift keeping their copy positions in line with the edited text. start must be called
 * before anything is reported, and answers are ignored once the check is no longer running.
 */
#include "core/words/SpellCheck.h"

#include "core/platform/Prompter.h"
#include "core/words/SpellDictionary.h"
#include "core/words/SpellLanguage.h"

#include <QFileInfo>
#include <QTextCursor>
#include <QTextDocument>

namespace Orvo::Words {

SpellCheck::SpellCheck(QTextDocument &document, SpellScanner::Files files, QObject *parent)
    : QObject(parent), m_document(document), m_userPath(files.user)
{
    m_thread.setObjectName(QStringLiteral("SpellCheck"));
    // The scanner is created without a parent so it can be moved to the worker thread; deleteLater
    // deletes it there once the thread finishes.
    m_scanner = new SpellScanner(std::move(files), document.toRawText());
    m_scanner->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_scanner, &QObject::deleteLater);
    connect(m_scanner, &SpellScanner::found, this, &SpellCheck::onFound);
    connect(m_scanner, &SpellScanner::finished, this, &SpellCheck::onFinished);
    connect(m_scanner, &SpellScanner::progress, this, &SpellCheck::progress);
    connect(m_scanner, &SpellScanner::failed, this, [this](const QString &error) {
        m_running = false;
        emit failed(error);
    });
    m_thread.start();
}

SpellCheck::~SpellCheck()
{
    // Setting the cancel flag first lets a scan under way return early, so wait does not block for
    // a whole long document.
    m_scanner->cancel();
    m_thread.quit();
    m_thread.wait();
}

std::optional<SpellScanner::Files>
SpellCheck::locate(const QString &dictFolder, const SpellLanguage &language, Platform::Prompter &prompter)
{
    // dictFolder is joined without a separator, so it must end with '/'.
    const QString dictionary = dictFolder + language.dictionaryName();
    if (!QFileInfo(dictionary).isFile()) {
        prompter.show(Platform::Prompter::Kind::Plain,
                      QStringLiteral("Can not find dictionary\r\n\"") + dictionary + QLatin1Char('"'));
        return std::nullopt;
    }
    return SpellScanner::Files{dictionary, dictFolder + language.affixName(),
                               dictFolder + language.userDictionaryName()};
}

void SpellCheck::start()
{
    m_running = true;
    // Queued, so the dictionary is opened and the scan runs on the worker thread, not here.
    QMetaObject::invokeMethod(m_scanner, &SpellScanner::begin, Qt::QueuedConnection);
}

void SpellCheck::onFound(const QList<SpellCorrection> &automatic, qint64 position, const QString &word,
                         const QStringList &suggestions)
{
    if (!m_running)
        return;
    apply(automatic);
    m_word = word;
    m_wordAt = position;
    emit wordFound(word, suggestions);
}

void SpellCheck::onFinished(const QList<SpellCorrection> &automatic)
{
    if (!m_running)
        return;
    apply(automatic);
    m_running = false;
    emit finished();
}

void SpellCheck::apply(const QList<SpellCorrection> &corrections)
{
    if (corrections.isEmpty())
        return;
    QTextCursor cursor(&m_document);
    cursor.beginEditBlock();
    for (const SpellCorrection &correction : corrections) {
        // Positions come from the copy, and m_shift moves them to where the text stands now.
        // Example: a 4-letter word replaced by 6 letters makes m_shift 2, so a later correction at
        // copy position 50 is applied at 52.
        const qint64 at = correction.position + m_shift;
        cursor.setPosition(int(at));
        cursor.setPosition(int(at + correction.length), QTextCursor::KeepAnchor);
        cursor.insertText(correction.replacement);
        m_shift += correction.replacement.size() - correction.length;
    }
    cursor.endEditBlock();
}

void SpellCheck::goOn()
{
    // In copy coordinates, as the scanner reads the unchanged copy.
    const qint64 after = m_wordAt + m_word.size();
    QMetaObject::invokeMethod(
        m_scanner, [scanner = m_scanner, after] { scanner->scan(after); }, Qt::QueuedConnection);
}

void SpellCheck::replace(const QString &replacement)
{
    if (!m_running)
        return;
    apply({SpellCorrection{m_wordAt, m_word.size(), replacement}});
    goOn();
}

void SpellCheck::replaceAll(const QString &replacement)
{
    if (!m_running)
        return;
    // Queued before the scan that replace then queues, so the scanner holds the change before it
    // reads on.
    QMetaObject::invokeMethod(
        m_scanner, [scanner = m_scanner, word = m_word, replacement] { scanner->change(word, replacement); },
        Qt::QueuedConnection);
    replace(replacement);
}

void SpellCheck::skip()
{
    if (m_running)
        goOn();
}

void SpellCheck::skipAll()
{
    if (!m_running)
        return;
    QMetaObject::invokeMethod(
        m_scanner, [scanner = m_scanner, word = m_word] { scanner->ignore(word); }, Qt::QueuedConnection);
    goOn();
}

bool SpellCheck::add(QString &error)
{
    if (!m_running)
        return true;
    // On failure nothing moves on, so the same word stays the one being answered.
    if (!SpellDictionary::addToWordList(m_userPath, m_word, error))
        return false;
    skipAll();
    return true;
}

void SpellCheck::cancel()
{
    m_running = false;
    m_scanner->cancel();
}

} // namespace Orvo::Words
