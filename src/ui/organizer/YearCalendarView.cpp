/*
 * Wraps a YearCalendarLayout in a widget. The layout is rebuilt from the year, today's date and
 * the font's digit width and line height, and the widget's fixed size follows it. A font change
 * rebuilds it for the same year.
 */
#include "ui/organizer/YearCalendarView.h"

#include <QEvent>
#include <QPainter>

namespace Orvo::Ui {

YearCalendarView::YearCalendarView(int year, QDate today, QWidget *parent)
    : QWidget(parent), m_today(today), m_layout(year, today, 1, 1)
{
    setObjectName(QStringLiteral("YearCal"));
    relayout(year);
}

void YearCalendarView::relayout(int year)
{
    const QFontMetrics metrics(font());
    m_layout = Organizer::YearCalendarLayout(year, m_today, metrics.horizontalAdvance(QLatin1Char('0')),
                                             metrics.height());
    setFixedSize(m_layout.size());
    update();
}

void YearCalendarView::setYear(int year) { relayout(year); }

void YearCalendarView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        relayout(m_layout.year());
}

void YearCalendarView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_layout.paint(painter, font());
}

} // namespace Orvo::Ui
