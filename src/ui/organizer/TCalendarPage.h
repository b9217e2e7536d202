#pragma once

#include "ui/shell/AppContext.h"

#include <QWidget>
#include <functional>
#include <memory>

class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;

namespace Orvo::Platform {
class BackgroundJob;
class JobControl;
} // namespace Orvo::Platform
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
    void ClBtnImportClick();
    void ClBtnExportClick();

private:
    QWidget *buildToolbar();
    QWidget *buildNavigation();
    void showDate();
    void showSearchMode(bool on);
    /// Runs an import or export off the window's thread with the progress window, then says
    /// what it did (or why not) and shows the tables as they now are.
    void runFileJob(const QString &title,
                    std::function<bool(Platform::JobControl &, QString &, QString &)> work,
                    const QString &cancelled);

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
    QToolButton *m_import = nullptr, *m_export = nullptr;
    std::unique_ptr<Platform::BackgroundJob> m_fileJob;
};

} // namespace Orvo::Ui
