/*
 * Reads the saved page-setup defaults from a QSettings through a local Reader, which turns each
 * control-named key into text, an integer, a checkbox, a number, a radio choice or font parts. A
 * reader writes to its target or returns a value only when the key exists and parses, so load
 * applies whatever is readable over the options the caller passed in and leaves every other field
 * as it was. Nothing is written back to the settings.
 */
#include "core/words/PageSetupDefaults.h"

#include "core/platform/Prompter.h"
#include "core/words/TPreviewPrinter.h"

#include <QLocale>
#include <QSettings>
#include <initializer_list>
#include <optional>
#include <utility>

namespace Orvo::Words {

namespace {

// Holds only a reference, so the settings must outlive the reader; load keeps it local to the
// call.
class Reader {
public:
    Reader(const QSettings &settings) : m_settings(settings) {}

    std::optional<QString> text(const char *name) const
    {
        // Each key is the values key plus the control name, for example
        // ".../PageSetupForm/Values/LeftEdit".
        const QString key = PageSetupDefaults::valuesKey() + QLatin1Char('/') + QLatin1String(name);
        // A missing key gives nullopt, while a key that holds empty text gives an empty string;
        // callers can therefore clear a text field but leave a missing one alone.
        if (!m_settings.contains(key))
            return std::nullopt;
        return m_settings.value(key).toString();
    }

    // Integers are decimal text, or hexadecimal after "0x".
    std::optional<qint64> integer(const char *name) const
    {
        const std::optional<QString> value = text(name);
        if (!value)
            return std::nullopt;
        const QString trimmed = value->trimmed();
        bool ok = false;
        // "0x1F" and "0X1f" both read as 31; anything else is parsed as decimal, so "-0x1" fails
        // and gives nullopt.
        const qint64 number = trimmed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
            ? trimmed.mid(2).toLongLong(&ok, 16)
            : trimmed.toLongLong(&ok);
        return ok ? std::optional<qint64>(number) : std::nullopt;
    }

    // A missing or unreadable value counts as unchecked; any nonzero value, such as "1" or "0xFF",
    // counts as checked.
    bool checked(const char *name) const { return integer(name).value_or(0) != 0; }

    // Margins were saved as the user's locale writes numbers; plain C numbers read as well.
    void number(const char *name, double &target) const
    {
        const std::optional<QString> value = text(name);
        if (!value)
            return;
        bool ok = false;
        // The number is first read in the current default locale (for example "2,5" under a
        // comma-decimal locale), then as a C-format number ("2.5"). A negative or unreadable value
        // leaves the target untouched.
        double read = QLocale().toDouble(value->trimmed(), &ok);
        if (!ok)
            read = value->trimmed().toDouble(&ok);
        if (ok && read >= 0)
            target = read;
    }

    // The button of a radio group that is checked; the rest of the group is left alone.
    template <typename T>
    void radio(std::initializer_list<std::pair<const char *, T>> buttons, T &target) const
    {
        // The first checked button in the list wins; if both "InchBut" and "CentBut" are set,
        // inches are used. If no button is checked, the target keeps its value.
        for (const auto &[name, value] : buttons)
            if (checked(name)) {
                target = value;
                return;
            }
    }

    void font(const QString &prefix, QFont &target) const
    {
        // Key names are built as Latin-1 bytes because text() takes a C string. Each temporary
        // byte array lives until the end of its initializer, which outlasts the call that reads
        // it.
        const auto part = [&](const char *suffix) { return (prefix + QLatin1String(suffix)).toLatin1(); };
        // A blank or whitespace-only name is ignored, so it never clears the font family.
        if (const auto name = text(part("_Name").constData()); name && !name->trimmed().isEmpty())
            target.setFamily(name->trimmed());
        // Only sizes from 1 to 1637 are applied; any other value leaves the point size unchanged.
        if (const auto size = integer(part("_Size").constData()); size && *size > 0 && *size < 1638)
            target.setPointSize(int(*size));
        // Each attribute is set only when its key reads as an integer, so a font saved with only
        // "_Bold" changes only its weight.
        if (const auto bold = integer(part("_Bold").constData()))
            target.setBold(*bold != 0);
        if (const auto italic = integer(part("_Italic").constData()))
            target.setItalic(*italic != 0);
        if (const auto underline = integer(part("_Underline").constData()))
            target.setUnderline(*underline != 0);
        if (const auto strike = integer(part("_StrikeOut").constData()))
            target.setStrikeOut(*strike != 0);
    }

private:
    const QSettings &m_settings;
};

} // namespace

QString PageSetupDefaults::valuesKey()
{
    return QStringLiteral("Software/%1/PageSetupForm/Values").arg(QLatin1String(Platform::ApplicationTitle));
}

QString PageSetupDefaults::settingsFile(const QString &configDir)
{
    return configDir + QStringLiteral("/registry.ini");
}

void PageSetupDefaults::load(const QSettings &settings, TTextOptions &options)
{
    const Reader read(settings);
    // T is given explicitly because it cannot be deduced from the nested braced pairs.
    read.radio<TUnits>({{"InchBut", TUnits::unInches}, {"CentBut", TUnits::unCentimeters}}, options.Units);
    read.number("LeftEdit", options.MarginLeft);
    read.number("RightEdit", options.MarginRight);
    read.number("TopEdit", options.MarginTop);
    read.number("BotEdit", options.MarginBottom);
    // The orientation stays as it was when neither "PortBut" nor "LandBut" is checked.
    read.radio<bool>({{"PortBut", false}, {"LandBut", true}}, options.Landscape);
    read.radio<TPrintPageNumber>({{"PageBotBut", TPrintPageNumber::pnBottom},
                                  {"PageTopBut", TPrintPageNumber::pnTop},
                                  {"PageNoneBut", TPrintPageNumber::pnNone}},
                                 options.PrintPageNumber);
    read.radio<TLineAlign>({{"PageLeftBut", TLineAlign::Left},
                            {"PageCenterBut", TLineAlign::Center},
                            {"PageRightBut", TLineAlign::Right}},
                           options.PageNumAlign);
    // The text is taken as stored, without trimming, and an empty stored value clears the
    // page-number text.
    if (const auto text = read.text("PageNumEdit"))
        options.PageNumText = *text;
    // The font keys are read as "PageNumFontDialog_Name", "PageNumFontDialog_Size" and so on.
    read.font(QStringLiteral("PageNumFontDialog"), options.PageNumFont);
    if (const auto text = read.text("HeaderEdit"))
        options.Header = *text;
    read.number("HdrMarginEdit", options.HeaderMargin);
    read.radio<TLineAlign>({{"HdrLeftBut", TLineAlign::Left},
                            {"HdrCenterBut", TLineAlign::Center},
                            {"HdrRightBut", TLineAlign::Right}},
                           options.HeaderAlign);
    read.font(QStringLiteral("HeaderFontDialog"), options.HeaderFont);
    if (const auto text = read.text("FooterEdit"))
        options.Footer = *text;
    read.number("FtrMarginEdit", options.FooterMargin);
    read.radio<TLineAlign>({{"FtrLeftBut", TLineAlign::Left},
                            {"FtrCenterBut", TLineAlign::Center},
                            {"FtrRightBut", TLineAlign::Right}},
                           options.FooterAlign);
    read.font(QStringLiteral("FooterFontDialog"), options.FooterFont);
}

} // namespace Orvo::Words
