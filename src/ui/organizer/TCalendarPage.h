#pragma once

#include "ui/shell/AppContext.h"

#include <QWidget>
#include <memory>

class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;

namespace Orvo::Organizer {
class CalendarBook;
class CalendarNavigator;
} // namespace Orvo::Organizer

namespace Orvo::Ui {

class DbGrid;

/// The main window's calendar page: a month calendar with month and year controls, the task
/// list, and the appointments from the selected day on (or a search's rows over all dates).
class TCalendarPage final : public QWidget {
    Q_OBJECT
public:
    TCalendarPage(AppContext &context, QWidget *parent = nullptr);
    ~TCalendarPage() override;

    Organizer::CalendarNavigator &navigator() const { return *m_navigator; }
    Organizer::CalendarBook &book() const { return *m_book; }

public slots:
    void ClComboBoxMonthChange();
    void ClComboBoxYearChange();
    void ClBtnMonthDownClick();
    void ClBtnMonthUpClick();
    void ClBtnYearDownClick();
    void ClBtnYearUpClick();
    void ClCalendarChange();
    void ClBtnTaskAddClick();
    void ClBtnTaskDeleteClick();
    void ClBtnApptAddClick();
    void ClBtnApptDeleteClick();
    void ClCheckBoxSearchClick();
    void ClBtnSearchClick();
    void ClBtnPrintClick();
    void BtnYearCalClick();

private:
    QWidget *buildToolbar();
    QWidget *buildNavigation();
    void showDate();
    void showSearchMode(bool on);

    AppContext &m_context;
    std::unique_ptr<Organizer::CalendarNavigator> m_navigator;
    std::unique_ptr<Organizer::CalendarBook> m_book;
    QToolButton *m_apptAdd = nullptr, *m_apptDelete = nullptr;
    QToolButton *m_yearDown = nullptr, *m_monthDown = nullptr, *m_monthUp = nullptr, *m_yearUp = nullptr;
    QComboBox *m_month = nullptr, *m_year = nullptr;
    QCalendarWidget *m_calendar = nullptr;
    QCheckBox *m_searchBox = nullptr;
    QLineEdit *m_searchEdit = nullptr;
    QToolButton *m_searchButton = nullptr;
    DbGrid *m_tasksGrid = nullptr, *m_apptsGrid = nullptr;
};

} // namespace Orvo::Ui
