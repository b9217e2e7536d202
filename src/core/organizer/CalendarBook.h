#pragma once

#include "core/organizer/ListReport.h"

#include <QDate>
#include <QObject>
#include <QTime>
#include <memory>

namespace Orvo::Store {
class TDataMod;
class Table;
} // namespace Orvo::Store
namespace Orvo::Platform {
class Prompter;
}

namespace Orvo::Organizer {

class CalendarNavigator;

/// The calendar's tasks and appointments: the appointment table shows the selected day and
/// every later one (re-read on each change of date), search mode swaps in a query over all
/// dates, and the add and delete commands carry their checks and questions.
class CalendarBook final : public QObject {
    Q_OBJECT
public:
    CalendarBook(Store::TDataMod &data, Platform::Prompter &prompter, CalendarNavigator &navigator,
                 QObject *parent = nullptr);
    ~CalendarBook() override;

    Store::Table &tasks() const;
    Store::Table &appointments() const;
    /// The rows of the last search; empty until a search has run.
    Store::Table &searchResults() const { return *m_query; }
    /// What the appointment grid shows: the search results in search mode, else the table.
    Store::Table &shownAppointments() const;
    /// Whether a row of the shown appointments falls on the selected day (it is highlighted).
    bool isOnSelectedDay(int position) const;

    bool isSearching() const { return m_searching; }
    void setSearching(bool on);
    /// Lists every appointment of any date whose text contains `text`, ignoring case.
    bool search(const QString &text);

    /// Appointments of every date (for printing) or only from the selected day on.
    void setFilterOn(bool on);
    bool isFilterOn() const { return m_filterOn; }
    /// "Calendar Tasks & Appointments": every task, then every appointment, past ones too;
    /// the appointment list is back on the selected day afterwards.
    ListReport report();

    // A new row stays in insert state until it is saved or cancelled.
    bool beginTask();
    bool saveTask(const QString &text);
    void cancelTask();
    bool beginAppointment();
    bool saveAppointment(QDate date, QTime time, const QString &text);
    void cancelAppointment();

    /// Asks first; refuses when nothing is selected. Deleting appointments is off while searching.
    bool deleteTask();
    bool deleteAppointment();

    /// Reads both tables again, after another connection changed them (an import).
    void reload();

    static QString timeText(const QVariant &time);
    static QString dateText(const QVariant &date);

signals:
    void searchingChanged(bool on);

private:
    void reread();
    bool failed(Store::Table &table);

    Store::TDataMod &m_data;
    Platform::Prompter &m_prompter;
    CalendarNavigator &m_navigator;
    std::unique_ptr<Store::Table> m_query;
    bool m_searching = false;
    bool m_filterOn = true;
};

} // namespace Orvo::Organizer
