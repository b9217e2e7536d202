#pragma once

#include "core/utilities/AmortizationSchedule.h"

#include <QLocale>
#include <QStringList>
#include <functional>

namespace Orvo::Utilities {

/// Turns schedule lines into tab-separated text whose fields are padded with blanks on the
/// left until they are as wide as their column wants, so that with tab stops at the
/// columns' left edges the figures stand right-aligned under the header sections.
class ScheduleText final {
public:
    /// Pixel widths of the six header sections: number, date, payment, principal, interest,
    /// balance.
    static constexpr int SectionWidths[6] = {60, 70, 100, 100, 100, 110};
    /// The left edges of sections 2 to 6, where the tab stops go.
    [[nodiscard]] static QList<int> sectionLefts();
    /// How wide each field is padded: a number is padded two blanks at a time.
    [[nodiscard]] static QList<int> fieldWidths();

    using WidthOf = std::function<int(const QString &)>;

    /// `widthOf` measures a text in the window's font; dates use `dateFormat`.
    ScheduleText(WidthOf widthOf, const QLocale &locale, const QString &dateFormat);

    /// "#,###,##0.00" with the locale's separators; a value that rounds to zero shows no sign.
    [[nodiscard]] QString money(double value) const;
    [[nodiscard]] QString dateText(QDate date) const { return m_locale.toString(date, m_dateFormat); }

    /// number, tab, date, tab, payment, tab, principal, tab, interest, tab, balance.
    [[nodiscard]] QString paymentLine(int number, const QString &dateText, double payment, double principal,
                                      double interest, double balance) const;
    /// tab, caption, tab, payments, tab, principal, tab, interest.
    [[nodiscard]] QString totalsLine(const QString &caption, double payments, double principal,
                                     double interest) const;
    [[nodiscard]] QStringList lines(const QList<ScheduleLine> &schedule) const;

private:
    [[nodiscard]] QString padded(QString text, int width, int blanksAtATime = 1) const;

    WidthOf m_widthOf;
    QLocale m_locale;
    QString m_dateFormat;
};

} // namespace Orvo::Utilities
