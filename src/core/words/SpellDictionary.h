#pragma once

#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>
#include <memory>

class Hunspell;

namespace Orvo::Words {

/// One language's spelling dictionary: a Hunspell dictionary (its word file, which the
/// program names "english.dct" and so on, with the affix file beside it) and the user's own
/// words, a plain list kept one word a line in "english.usr" and the like. Not shared
/// between threads: each check opens its own on the thread that checks.
class SpellDictionary final {
public:
    ~SpellDictionary();

    /// Opens the dictionary and the user's word list (which may not exist yet). Null, with
    /// a message naming the file, when the dictionary cannot be read.
    [[nodiscard]] static std::unique_ptr<SpellDictionary>
    open(const QString &dictionaryPath, const QString &affixPath, const QString &userPath, QString &error);

    [[nodiscard]] bool isKnown(const QString &word);
    /// Up to `limit` replacements for an unknown word, the likeliest first.
    QStringList suggestions(const QString &word, int limit);
    /// Takes a word for correct in this check, without keeping it.
    void accept(const QString &word);
    /// Adds a word to a user's list for good (written through a temporary file). False, with
    /// a message naming the file, when the list cannot be written.
    [[nodiscard]] static bool addToWordList(const QString &path, const QString &word, QString &error);

    /// The user's words, one a line, as a list file holds them.
    static QStringList readWordList(const QString &path);

private:
    explicit SpellDictionary(std::unique_ptr<Hunspell> hunspell);
    std::string encoded(const QString &word);

    std::unique_ptr<Hunspell> m_hunspell;
    QStringEncoder m_encoder;
    QStringDecoder m_decoder;
};

} // namespace Orvo::Words
