#pragma once

#include <QHash>
#include <QString>

namespace Orvo::Install {

/// The setup's numbered text tables, one per language (0 English, 1 French, 2 German,
/// 3 Italian, 4 Spanish), every table with the same numbers. Every page takes its texts from
/// here by number, so switching the language switches every page at once.
class InstallTexts final {
public:
    static constexpr int LanguageCount = 5;

    explicit InstallTexts(int language = 0);

    int language() const { return m_language; }
    /// An index outside 0 to 4 is refused and changes nothing.
    bool setLanguage(int language);

    /// The text of `number` in the language in force; English where a table lacks it.
    QString text(int number) const;
    static QString text(int language, int number);

    /// The language's short code ("en", "fr", "de", "it", "es"), and back (-1 if unknown).
    static QString code(int language);
    static int fromCode(const QString &code);
    /// The number of the language's own name in the tables (63 English ... 70 Spanish).
    static int nameNumber(int language);

private:
    int m_language;
};

} // namespace Orvo::Install
