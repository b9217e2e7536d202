/*
 * Chooses a date format, a time format and a locale for each Place, then formats QDate and QTime
 * values with them. Prose and Stamp dates use fixed English patterns. Grid, Print and Entry dates
 * take the locale's short date with a two-digit year widened. Prose and Entry times take the
 * locale's short time with the seconds stripped.
 */
#include "core/platform/DateTexts.h"

#include <QRegularExpression>

namespace Orvo::Platform {

namespace {

const QLocale English(QLocale::English, QLocale::UnitedStates);

// A two-digit year is ambiguous across the centuries the calendar spans.
QString withFullYear(QString format)
{
    // The lookarounds match only a lone "yy", so "M/d/yy" becomes "M/d/yyyy" and an existing
    // "yyyy" is left as it is.
    static const QRegularExpression shortYear(QStringLiteral("(?<!y)yy(?!y)"));
    return format.replace(shortYear, QStringLiteral("yyyy"));
}

// Appointments are kept to the minute: seconds (and the separator before them) only add noise.
QString withoutSeconds(QString format)
{
    // This also takes one non-letter before the run of s, so "h:mm:ss AP" becomes "h:mm AP";
    // trimmed() removes a separator left at either end.
    static const QRegularExpression seconds(QStringLiteral("[^A-Za-z]?s+"));
    return format.remove(seconds).trimmed();
}

} // namespace

DateTexts::DateTexts(const QLocale &locale) : m_locale(locale) {}

QString DateTexts::dateFormat(Place place) const
{
    switch (place) {
    case Place::Prose:
        return QStringLiteral("MMMM d, yyyy");
    case Place::Stamp:
        return QStringLiteral("MM/dd/yyyy");
    case Place::Grid:
    case Place::Print:
    case Place::Entry:
        break;
    }
    return withFullYear(m_locale.dateFormat(QLocale::ShortFormat));
}

QString DateTexts::timeFormat(Place place) const
{
    switch (place) {
    case Place::Grid:
    case Place::Stamp:
        return QStringLiteral("hh:mm ap");
    case Place::Print:
        return QStringLiteral("hh:mm AP");
    case Place::Prose:
    case Place::Entry:
        break;
    }
    return withoutSeconds(m_locale.timeFormat(QLocale::ShortFormat));
}

QLocale DateTexts::localeFor(Place place) const
{
    return place == Place::Prose || place == Place::Stamp ? English : m_locale;
}

QString DateTexts::date(QDate date, Place place) const
{
    return date.isValid() ? localeFor(place).toString(date, dateFormat(place)) : QString();
}

QString DateTexts::time(QTime time, Place place) const
{
    // The fixed "am"/"pm" formats are English whatever the locale.
    const QLocale &locale = place == Place::Grid || place == Place::Print ? English : localeFor(place);
    return time.isValid() ? locale.toString(time, timeFormat(place)) : QString();
}

QString DateTexts::dateTime(const QDateTime &when, Place place) const
{
    // An invalid date or time gives an empty side, but the space is still added.
    return date(when.date(), place) + QLatin1Char(' ') + time(when.time(), place);
}

} // namespace Orvo::Platform
