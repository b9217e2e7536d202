#pragma once

#include "core/organizer/YearCalendarLayout.h"

#include <QWidget>

namespace Orvo::Ui {

/// Draws one year at a glance; its size follows from its font through the layout.
class YearCalendarView final : public QWidget {
    Q_OBJECT
public:
    YearCalendarView(int year, QDate today, QWidget *parent = nullptr);

    int year() const { return m_layout.year(); }
    void setYear(int year);
    QSize sizeHint() const override { return m_layout.size(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void relayout(int year);

    QDate m_today;
    Organizer::YearCalendarLayout m_layout;
};

} // namespace Orvo::Ui
