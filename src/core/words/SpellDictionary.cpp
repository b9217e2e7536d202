/*
 * Wraps a Hunspell instance for one language. open checks that both files can be read, builds
 * Hunspell from them and feeds it the user's word list. The constructor picks the byte encoding
 * that every word passes through on its way in and out. The user list is plain UTF-8 text, one
 * word a line; addToWordList rewrites it whole, while accept only changes the loaded instance for
 * as long as it lives.
 */
#include "core/words/SpellDictionary.h"

#include "core/words/DocumentFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

#include <hunspell/hunspell.hxx>

namespace Orvo::Words {

namespace {

// Hunspell takes file names as bytes in the system's encoding.
QByteArray nativePath(const QString &path) { return QFile::encodeName(path); }

// Only the file's name, not its folder, goes into the message.
QString cannotRead(const QString &path, const QString &cause)
{
    return QStringLiteral("Cannot read the dictionary %1: %2").arg(QFileInfo(path).fileName(), cause);
}

} // namespace

SpellDictionary::SpellDictionary(std::unique_ptr<Hunspell> hunspell) : m_hunspell(std::move(hunspell))
{
    // Dictionaries name their own encoding; the ones Debian ships are UTF-8, older ones
    // ISO 8859 code pages.
    const QString encoding = QString::fromLatin1(m_hunspell->get_dict_encoding());
    // A name Qt knows is used directly and any other is tried as given. If neither yields a
    // working encoder and decoder, the dictionary is read as UTF-8.
    const auto known = QStringConverter::encodingForName(encoding.toLatin1().constData());
    if (known) {
        m_encoder = QStringEncoder(*known);
        m_decoder = QStringDecoder(*known);
    } else {
        m_encoder = QStringEncoder(encoding.toLatin1().constData());
        m_decoder = QStringDecoder(encoding.toLatin1().constData());
    }
    if (!m_encoder.isValid() || !m_decoder.isValid()) {
        m_encoder = QStringEncoder(QStringConverter::Utf8);
        m_decoder = QStringDecoder(QStringConverter::Utf8);
    }
}

SpellDictionary::~SpellDictionary() = default;

std::unique_ptr<SpellDictionary> SpellDictionary::open(const QString &dictionaryPath,
                                                       const QString &affixPath, const QString &userPath,
                                                       QString &error)
{
    // Hunspell reads what it can and says nothing of a file it could not open.
    for (const QString &path : {dictionaryPath, affixPath}) {
        QFile file(path);
        // Cleared so that causeOf sees only the errno this open sets.
        errno = 0;
        if (!file.open(QIODevice::ReadOnly)) {
            error = cannotRead(path, DocumentFile::causeOf(file, errno));
            return nullptr;
        }
    }
    auto hunspell =
        std::make_unique<Hunspell>(nativePath(affixPath).constData(), nativePath(dictionaryPath).constData());
    std::unique_ptr<SpellDictionary> dictionary(new SpellDictionary(std::move(hunspell)));
    // A missing user list reads as empty, so a first check works before any word was ever added.
    for (const QString &word : readWordList(userPath))
        dictionary->accept(word);
    return dictionary;
}

std::string SpellDictionary::encoded(const QString &word)
{
    const QByteArray bytes = m_encoder.encode(word);
    return std::string(bytes.constData(), size_t(bytes.size()));
}

bool SpellDictionary::isKnown(const QString &word) { return m_hunspell->spell(encoded(word)); }

QStringList SpellDictionary::suggestions(const QString &word, int limit)
{
    QStringList found;
    // A limit of 0 or less returns an empty list, because the size check runs before each
    // suggestion is kept.
    for (const std::string &suggestion : m_hunspell->suggest(encoded(word))) {
        if (found.size() >= limit)
            break;
        found << m_decoder.decode(QByteArrayView(suggestion.data(), qsizetype(suggestion.size())));
    }
    return found;
}

void SpellDictionary::accept(const QString &word)
{
    if (!word.isEmpty())
        m_hunspell->add(encoded(word));
}

bool SpellDictionary::addToWordList(const QString &path, const QString &word, QString &error)
{
    QStringList words = readWordList(path);
    // A word already on the list counts as added, and the file is left untouched.
    if (words.contains(word))
        return true;
    words << word;
    QSaveFile file(path);
    // The whole list is written anew, ending in a newline.
    const QByteArray bytes = words.join(QLatin1Char('\n')).toUtf8() + '\n';
    errno = 0;
    // QSaveFile writes to a temporary file and replaces the list only on commit, so a failed write
    // leaves the old list as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = QStringLiteral("Cannot save the user dictionary %1: %2")
                    .arg(QFileInfo(path).fileName(), DocumentFile::causeOf(file, errno));
        return false;
    }
    return true;
}

QStringList SpellDictionary::readWordList(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList words;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // Trimming drops surrounding spaces and the '\r' of lines ended by "\r\n"; blank lines are
        // skipped.
        const QString word = line.trimmed();
        if (!word.isEmpty())
            words << word;
    }
    return words;
}

} // namespace Orvo::Words
