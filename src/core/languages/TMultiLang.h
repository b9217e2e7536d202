#pragma once

#include "core/languages/LanguageTable.h"

namespace Orvo::Platform {
class Prompter;
}

namespace Orvo::Languages {

class LanguageTarget;

/// A window's language table at work: it holds the table and the language shown now, and
/// applies a language to the window's controls by name. The window's design texts are
/// language 0; it applies them once when the window has been built (`loaded`).
class TMultiLang final {
public:
    static const QString RangeMessage; // "Value must not be higher than\rnumber of available languages."

    TMultiLang(LanguageTable table, LanguageTarget &target, Platform::Prompter &prompter);

    const LanguageTable &table() const { return m_table; }
    int languages() const { return m_table.languageCount(); }
    int activeLanguage() const { return m_active; }

    /// The window has been built: its texts become those of language 0.
    void loaded();

    /// Shows `language` (0-based). An index outside the table's languages, no selection (-1)
    /// included, is refused with RangeMessage and the texts stay as they are; returns false.
    bool setActiveLanguage(int language);

private:
    void apply(int language);
    /// Applies the records from `position` on to one control; false when a record it
    /// needed does not exist, which ends the walk.
    bool applyTo(const QString &name, int language, int &position);

    LanguageTable m_table;
    LanguageTarget &m_target;
    Platform::Prompter &m_prompter;
    int m_active = 0;
};

} // namespace Orvo::Languages
