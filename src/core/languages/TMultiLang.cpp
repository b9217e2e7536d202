#include "core/languages/TMultiLang.h"

#include "core/languages/LanguageTarget.h"
#include "core/platform/Prompter.h"

namespace Orvo::Languages {

using Kind = LanguageTarget::Kind;
using Platform::Prompter;

const QString TMultiLang::RangeMessage =
    QStringLiteral("Value must not be higher than\rnumber of available languages.");

TMultiLang::TMultiLang(LanguageTable table, LanguageTarget &target, Prompter &prompter)
    : m_table(std::move(table)), m_target(target), m_prompter(prompter)
{
}

void TMultiLang::loaded() { apply(0); }

bool TMultiLang::setActiveLanguage(int language)
{
    if (language < 0 || language >= languages()) {
        (void)m_prompter.ask(Prompter::Kind::Information, RangeMessage, Prompter::Button::Cancel);
        return false;
    }
    apply(language);
    return true;
}

void TMultiLang::apply(int language)
{
    m_active = language;
    int position = 0;
    while (position < m_table.size()) {
        const QString &key = m_table.key(position);
        if (key == LanguageTable::FormKey) {
            const QString caption = m_table.text(position, language);
            if (!caption.isEmpty())
                m_target.setWindowCaption(caption);
            ++position;
            continue;
        }
        // Ditto and hint records left over after a name that matched nothing, or after a
        // control with fewer items than records, are passed one at a time.
        if (LanguageTable::isDitto(key) || LanguageTable::isHint(key)
            || m_target.find(key).kind == Kind::Missing) {
            ++position;
            continue;
        }
        if (!applyTo(key, language, position))
            break;
    }
}

bool TMultiLang::applyTo(const QString &name, int language, int &position)
{
    const LanguageTarget::Control control = m_target.find(name);
    const int start = position;
    bool failed = false;
    auto take = [&]() -> QString {
        if (position >= m_table.size()) {
            failed = true;
            return {};
        }
        return m_table.text(position++, language);
    };
    auto nextIsDitto = [&] {
        return position < m_table.size() && LanguageTable::isDitto(m_table.key(position));
    };
    // The control's own record, then ditto records while it has items left for them.
    auto takeItems = [&](int limit) {
        QStringList texts{take()};
        while (texts.size() < limit && nextIsDitto())
            texts << take();
        return texts;
    };

    switch (control.kind) {
    case Kind::Missing:
        break;
    case Kind::List:
    case Kind::Combo: {
        QStringList texts = takeItems(control.items);
        // The items past the last one covered have no text in this language.
        while (texts.size() < control.items)
            texts << QString();
        texts = texts.mid(0, control.items);
        m_target.setItems(name, texts);
        break;
    }
    case Kind::Grid:
    case Kind::Tree:
        m_target.setItems(name, takeItems(control.items).mid(0, control.items));
        break;
    case Kind::StatusBar: {
        const QString simple = take();
        QStringList panels;
        while (panels.size() < control.items && nextIsDitto())
            panels << take();
        m_target.setText(name, simple);
        m_target.setItems(name, panels);
        break;
    }
    case Kind::Plain:
        // A record without text in this language (a button without caption) leaves the
        // control's own caption as it is rather than blanking it.
        if (control.hasCaption) {
            const QString caption = take();
            if (!failed && !caption.isEmpty())
                m_target.setCaption(name, caption);
        }
        if (control.hasText && !failed) {
            const QString text = take();
            if (!failed && !text.isEmpty())
                m_target.setText(name, text);
        }
        break;
    }
    if (failed)
        return false;
    if (control.hasHint) {
        if (position == start)
            ++position; // the own record holds nothing this control shows
        if (position < m_table.size() && LanguageTable::isHint(m_table.key(position))) {
            const QString hint = m_table.text(position, language);
            if (!hint.isEmpty()) {
                m_target.setHint(name, hint);
                ++position;
            }
        }
    }
    if (position == start)
        ++position; // a control that takes nothing still moves the walk on
    return true;
}

} // namespace Orvo::Languages
