#pragma once

#include <QString>

namespace Orvo::Words {

/// The spelling check in one of the five interface languages: the dictionary files it
/// reads in the program's "Dict" folder, the accent buttons its dialog offers and the
/// dialog's own texts, written in that language.
struct SpellLanguage {
    /// "english", "french", "german", "italian" or "spanish": the dictionary files' names.
    QString word;
    /// The characters of the dialog's accent buttons; empty where none are offered.
    QString accents;

    /// The window title and the dialog's texts. The captions of buttons and of labels for a
    /// field carry their Alt+letter ("&"), each letter once within the dialog of its language;
    /// "Cancel" needs none in English, where Escape is its key.
    QString caption;
    QString notInDictionary;
    QString changeTo;
    QString suggestions;
    QString noSuggestions;
    QString replace;
    QString replaceAll;
    QString skip;
    QString skipAll;
    QString add;
    QString cancel;
    QString checking;
    QString completed;
    /// The question before a word goes into the user dictionary; %1 is the word.
    QString addQuestion;

    /// The language of an interface language index (0 English ... 4 Spanish); English for
    /// any other index.
    static const SpellLanguage &of(int languageIndex);

    /// The dictionary, named as the user finds it: "english.dct".
    QString dictionaryName() const { return word + QStringLiteral(".dct"); }
    /// The affix file Hunspell reads beside it: "english.aff".
    QString affixName() const { return word + QStringLiteral(".aff"); }
    /// The user's own words, one a line: "english.usr".
    QString userDictionaryName() const { return word + QStringLiteral(".usr"); }
};

} // namespace Orvo::Words
