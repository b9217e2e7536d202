/*
 * Runs the calendar page's tasks and appointments on the shared tables of TDataMod, plus a private
 * query on calappts used only for searching. The constructor puts a record filter on the shared
 * appointment table that hides days before the navigator's date while the filter is on. Each date
 * change, and each filter switch, re-reads that table so the filter is applied again. Leaving
 * search mode sets the query back to matching nothing. Each begin call leaves a row that the
 * matching save posts or the cancel drops, and failures are shown through the prompter as errors.
 */
#include "core/organizer/CalendarBook.h"

#include "core/organizer/CalendarNavigator.h"
#include "core/platform/DateTexts.h"
#include "core/platform/Prompter.h"
#include "core/store/TDataMod.h"
#include "core/store/TableModel.h"

namespace Orvo::Organizer {

using Store::Filter;
using Store::Table;
using Kind = Platform::Prompter::Kind;
using Button = Platform::Prompter::Button;

namespace {
// Column names of calappts (date, time, text) and of caltasks, shared by all the commands below.
const QString CalDate = QStringLiteral("CalDate");
const QString CalTime = QStringLiteral("CalTime");
const QString Appt = QStringLiteral("Appt");
const QString Task = QStringLiteral("Task");

// Matches no row: the query shows nothing until the first search.
Filter nothingFilter() { return Filter::where(QStringLiteral("RecordNumber"), Filter::Op::Less, 0); }
} // namespace

CalendarBook::CalendarBook(Store::TDataMod &data, Platform::Prompter &prompter, CalendarNavigator &navigator,
                           QObject *parent)
    : QObject(parent), m_data(data), m_prompter(prompter), m_navigator(navigator),
      m_query(std::make_unique<Table>(data.db(), QStringLiteral("calappts")))
{
    (void)m_query->setIndexName(QStringLiteral("datetimeidx"));
    // With a filter no row can pass (RecordNumber below 0), searchResults stays empty until search
    // sets a real one.
    m_query->setFilter(nothingFilter());
    m_query->setFiltered(true);

    // The filter reads m_filterOn and the navigator's date each time the table applies it, so
    // after changing either one reread must run. For example, with 10 March selected, a 9 March
    // row is hidden and rows from 10 March on are shown; with the filter off, every row passes.
    appointments().setRecordFilter([this](const Store::Row &row) {
        return !m_filterOn || row.value(CalDate).toDate() >= m_navigator.date();
    });
    appointments().first();
    // Each date change re-reads the filtered table and moves it to its first row.
    connect(&m_navigator, &CalendarNavigator::dateChanged, this, &CalendarBook::reread);
}

CalendarBook::~CalendarBook()
{
    // The shared table outlives this page's logic: it must not call back into it.
    appointments().setRecordFilter({});
}

Table &CalendarBook::tasks() const { return m_data.ClTasksTbl(); }
Table &CalendarBook::appointments() const { return m_data.ClApptsTbl(); }
// Search mode swaps the query in, so the grid and isOnSelectedDay read the search rows instead.
Table &CalendarBook::shownAppointments() const { return m_searching ? *m_query : appointments(); }

bool CalendarBook::isOnSelectedDay(int position) const
{
    const Table &shown = shownAppointments();
    // Reads CalDate at row `position` by column index from whichever table is shown, without
    // moving its cursor to that row.
    return shown.valueAt(position, shown.info().fieldIndex(CalDate)).toDate() == m_navigator.date();
}

void CalendarBook::reread()
{
    // A refresh applies the record filter again; a failed one is shown and the cursor is left
    // where it was.
    if (appointments().refresh())
        appointments().first();
    else
        failed(appointments());
}

void CalendarBook::reload()
{
    // A task failure is reported but does not stop the appointments from being re-read. The query
    // is refreshed only in search mode, and a failure there is not shown.
    if (!tasks().refresh())
        failed(tasks());
    reread();
    if (m_searching && m_query->refresh())
        m_query->first();
}

bool CalendarBook::failed(Table &table)
{
    m_prompter.show(Kind::Error, table.lastError());
    return false;
}

void CalendarBook::setSearching(bool on)
{
    // A repeated value returns early, so searchingChanged only fires on a real change.
    if (on == m_searching)
        return;
    m_searching = on;
    // Leaving search empties the query for the next time and re-reads the date-filtered table for
    // the grid.
    if (!on) {
        m_query->setFilter(nothingFilter());
        reread();
    }
    emit searchingChanged(on);
}

bool CalendarBook::search(const QString &text)
{
    // An empty text is refused before the query is touched, so the previous results stay.
    if (text.isEmpty()) {
        m_prompter.show(Kind::Information, QStringLiteral("Must enter something to search for!"));
        return false;
    }
    // The text is a bound value, and its % and _ are taken literally.
    m_query->setFilter(Filter::where(Appt, Filter::Op::LikeNoCase, Filter::containsPattern(text.toUpper())));
    // A failed refresh reports the error and returns false through failed().
    if (!m_query->refresh())
        return failed(*m_query);
    m_query->first();
    return true;
}

void CalendarBook::setFilterOn(bool on)
{
    if (on == m_filterOn)
        return;
    m_filterOn = on;
    reread();
}

ListReport CalendarBook::report()
{
    ListReport report(QStringLiteral("Calendar Tasks & Appointments"));
    report.setHeaderRule(true);
    report.setColumns(
        {{QString(), 1.1, Qt::AlignRight}, {QString(), 1.1, Qt::AlignCenter}, {QString(), 5.8}});

    Table &taskTable = tasks();
    // The loop below moves the task cursor, so the current row's id is kept to go back to it. A
    // negative id skips going back.
    const qint64 currentTask = taskTable.rowId();
    report.addHeading(QStringLiteral("Tasks"));
    for (bool more = taskTable.first(); more; more = taskTable.next())
        report.addRow({QString(), QString(), taskTable.text(Task)}); // under the appointment texts
    if (currentTask >= 0)
        taskTable.locate(currentTask);

    // Turning the filter off re-reads the table, so past appointments are listed too. Turning it
    // back on re-reads again and leaves the cursor on the first row.
    setFilterOn(false);
    Table &table = appointments();
    report.addHeading(QStringLiteral("Appointments"));
    for (bool more = table.first(); more; more = table.next())
        report.addRow(
            {dateText(table.value(CalDate)),
             Platform::DateTexts().time(table.value(CalTime).toTime(), Platform::DateTexts::Place::Print),
             table.text(Appt)});
    setFilterOn(true);
    return report;
}

// failed() always returns false, so the result is simply whether append succeeded, and a failure
// also shows its error.
bool CalendarBook::beginTask() { return tasks().append() || failed(tasks()); }

bool CalendarBook::saveTask(const QString &text)
{
    if (text.isEmpty()) {
        m_prompter.show(Kind::Information, QStringLiteral("No Task was entered!"));
        return false;
    }
    // Setting the value and posting stop at the first failure; the row then stays unsaved for the
    // caller to cancel.
    if (!tasks().setValue(Task, text) || !tasks().post())
        return failed(tasks());
    return true;
}

void CalendarBook::cancelTask()
{
    // The refresh result is ignored: a cancel has no error to report.
    tasks().cancel();
    (void)tasks().refresh();
}

bool CalendarBook::beginAppointment()
{
    Table &table = appointments();
    // A new appointment starts on the selected day at 08:00; saveAppointment overwrites both with
    // the user's choice.
    if (!table.append() || !table.setValue(CalDate, m_navigator.date())
        || !table.setValue(CalTime, QTime(8, 0)))
        return failed(table);
    return true;
}

bool CalendarBook::saveAppointment(QDate date, QTime time, const QString &text)
{
    if (text.isEmpty()) {
        m_prompter.show(Kind::Information, QStringLiteral("No Appointment was entered!"));
        return false;
    }
    Table &table = appointments();
    if (!table.setValue(CalDate, date) || !table.setValue(CalTime, time) || !table.setValue(Appt, text)
        || !table.post())
        return failed(table);
    // Re-reading after the post lets the filter decide whether the new row shows, and moves the
    // cursor to the first row.
    reread();
    return true;
}

void CalendarBook::cancelAppointment()
{
    appointments().cancel();
    reread();
}

bool CalendarBook::deleteTask()
{
    Table &table = tasks();
    const QString task = table.text(Task);
    if (task.isEmpty()) {
        m_prompter.show(Kind::Information, QStringLiteral("Must select a Task to delete!"));
        return false;
    }
    const QString question =
        QStringLiteral("Are you sure you want to delete the Task\r\n\r\n\"%1\" ?").arg(task);
    if (m_prompter.ask(Kind::Confirmation, question, Button::Yes | Button::Cancel) != Button::Yes)
        return false;
    if (!table.remove() || !table.refresh())
        return failed(table);
    return true;
}

bool CalendarBook::deleteAppointment()
{
    // Returns false quietly, with no message, while the search results are shown.
    if (m_searching)
        return false;
    Table &table = appointments();
    // A null CalTime gives empty text, which is taken to mean no appointment is selected.
    const QString time = timeText(table.value(CalTime));
    if (time.isEmpty()) {
        m_prompter.show(Kind::Information, QStringLiteral("Must select an Appointment to delete!"));
        return false;
    }
    const QString question =
        QStringLiteral("Are you sure you want to delete this Appointment\r\nfor %1, %2 ?")
            .arg(time, dateText(table.value(CalDate)));
    if (m_prompter.ask(Kind::Confirmation, question, Button::Yes | Button::Cancel) != Button::Yes)
        return false;
    if (!table.remove())
        return failed(table);
    reread();
    return true;
}

QString CalendarBook::timeText(const QVariant &time)
{
    // A null value becomes an empty string, not the model's display of null, so callers can test
    // for "nothing there".
    return time.isNull() ? QString() : Store::TableModel::displayText(time);
}

QString CalendarBook::dateText(const QVariant &date)
{
    return date.isNull() ? QString() : Store::TableModel::displayText(date);
}

} // namespace Orvo::Organizer
