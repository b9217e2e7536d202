#pragma once

#include <QDate>
#include <QDialog>

class QComboBox;

namespace Orvo::Ui {

class YearCalendarView;

/// The year view: a whole year at a glance, another year picked from the list below it.
class TYearCalForm final : public QDialog {
    Q_OBJECT
public:
    TYearCalForm(const QStringList &years, QDate today, QWidget *parent = nullptr);

    YearCalendarView *yearCal() const { return m_yearCal; }
    QComboBox *years() const { return m_years; }

public slots:
    void CmBxYearsChange();

private:
    YearCalendarView *m_yearCal;
    QComboBox *m_years;
};

} // namespace Orvo::Ui
