#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace Orvo::Platform {

/// Dates and times as the suite writes them: one date format and one time format for each
/// kind of place, so a day reads the same in every grid, every editor and every letter. Where
/// the program's own texts fix a format (letters, the appointment grid's times, file lists) it
/// is kept, in English; elsewhere the user's locale decides, always with a four-digit year and
/// without seconds.
class DateTexts final {
public:
    enum class Place {
        Grid,  ///< grids and lists: locale's short date; times "08:00 am"
        Print, ///< printed lists: locale's short date; times "08:00 AM"
        Entry, ///< date and time editors: locale's short date; locale's short time ("8:00 AM")
        Prose, ///< letters and the status strip: "December 13, 2026"
        Stamp, ///< file lists: "12/13/2026" and "08:00 am"
    };

    explicit DateTexts(const QLocale &locale = QLocale::system());

    /// The QDate/QDateTimeEdit format of dates (and times) at `place`.
    QString dateFormat(Place place) const;
    QString timeFormat(Place place) const;
    /// The locale that reads and writes month names and am/pm at `place`.
    QLocale localeFor(Place place) const;

    QString date(QDate date, Place place) const;
    QString time(QTime time, Place place) const;
    /// Date, a space, time.
    QString dateTime(const QDateTime &when, Place place) const;

private:
    QLocale m_locale;
};

} // namespace Orvo::Platform
