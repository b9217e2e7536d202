/*
 * Builds the calendar page: a fixed-width left column holding the navigation row, the month
 * calendar and the task grid, the appointment grid to its right, and a toolbar above. The
 * CalendarNavigator holds the date. Every navigation control calls into it, and its dateChanged
 * signal drives showDate. showDate writes the date back into the calendar and combos with the
 * calendar's signals blocked. The CalendarBook supplies the tables the grids show and carries out
 * add, delete, search, print and reload. Imports and exports run on a BackgroundJob and report
 * their result when it finishes.
 */
#include "ui/widgets/Glyphs.h"
#include "ui/organizer/TCalendarPage.h"

#include "core/organizer/CalendarBook.h"
#include "core/organizer/CalendarExchange.h"
#include "core/platform/BackgroundJob.h"
#include "core/platform/Prompter.h"
#include "core/organizer/CalendarNavigator.h"
#include "core/platform/Clock.h"
#include "core/store/TDataMod.h"
#include "ui/organizer/TClApptsForm.h"
#include "ui/organizer/TClTasksForm.h"
#include "ui/organizer/TYearCalForm.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/DbGrid.h"
#include "ui/widgets/JobProgress.h"
#include "ui/desktop/ReportPrinter.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include "core/platform/DateTexts.h"

#include <QLocale>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

namespace Orvo::Ui {

namespace {

/// Appointment cells on the selected day: beige, and written from the left edge.
class SelectedDayDelegate final : public QStyledItemDelegate {
public:
    // Keeps only a reference to the book and asks it, row by row, whether a row falls on the
    // selected day.
    SelectedDayDelegate(Organizer::CalendarBook &book, QObject *parent)
        : QStyledItemDelegate(parent), m_book(book)
    {
    }

protected:
    // Runs for each cell as it is painted. For rows the book reports on the selected day, it
    // replaces the column's alignment with left and top. Other rows keep the alignment the grid
    // gave their column.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (m_book.isOnSelectedDay(index.row()))
            option->displayAlignment = Qt::AlignLeft | Qt::AlignTop;
    }

private:
    Organizer::CalendarBook &m_book;
};

QIcon icon(const char *name) { return glyph(name); }

} // namespace

// The book is built from *m_navigator in this list, so m_navigator must stay declared before
// m_book in the class. Member declaration order, not the order written here, decides which is
// built first.
TCalendarPage::TCalendarPage(AppContext &context, QWidget *parent)
    : QWidget(parent), m_context(context),
      m_navigator(std::make_unique<Organizer::CalendarNavigator>(context.clock.today())),
      m_book(std::make_unique<Organizer::CalendarBook>(*context.data, context.prompter, *m_navigator))
{
    setObjectName(QStringLiteral("ClTabSheet"));

    // The task grid has a single left-aligned column over the book's tasks table.
    m_tasksGrid = new DbGrid(
        m_book->tasks(),
        {{QStringLiteral("Task"), QStringLiteral("Task"), Qt::AlignLeft | Qt::AlignVCenter, QString()}},
        this);
    m_tasksGrid->setObjectName(QStringLiteral("ClDBGridTasks"));
    m_apptsGrid = new DbGrid(m_book->appointments(),
                             {{QStringLiteral("CalDate"), QStringLiteral("Date"), Qt::AlignCenter, QString()},
                              {QStringLiteral("CalTime"), QStringLiteral("Time"), Qt::AlignCenter, QString()},
                              {QStringLiteral("Appt"), QStringLiteral("  Appointment"),
                               Qt::AlignLeft | Qt::AlignVCenter, QString()}},
                             this);
    m_apptsGrid->setObjectName(QStringLiteral("ClDBGridAppts"));
    // Created here, before any button exists, because the import and export slots test isRunning
    // on it.
    m_fileJob = std::make_unique<Platform::BackgroundJob>();
    // The delegate sets the alignment of selected-day rows and the model's highlight gives them
    // the beige background. Both ask the book the same per-row question, so they agree on which
    // rows count.
    m_apptsGrid->setItemDelegate(new SelectedDayDelegate(*m_book, m_apptsGrid));
    m_apptsGrid->model().setHighlight([this](int row) { return m_book->isOnSelectedDay(row); }, Beige);
    // The columns fit the widest date and time the grids write.
    const Platform::DateTexts texts;
    using Place = Platform::DateTexts::Place;
    // The sample date, 28 December, has a two-digit day and month, and the sample time 12:58 has a
    // two-digit hour. Each column is the text width plus 12, but never below 54: a 60-pixel text
    // gives 72, a 30-pixel text still gives 54.
    m_apptsGrid->horizontalHeader()->resizeSection(
        0, std::max(54, fontMetrics().horizontalAdvance(texts.date(QDate(2000, 12, 28), Place::Grid)) + 12));
    m_apptsGrid->horizontalHeader()->resizeSection(
        1, std::max(54, fontMetrics().horizontalAdvance(texts.time(QTime(12, 58), Place::Grid)) + 12));

    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("ClCalendar"));
    m_calendar->setFirstDayOfWeek(Qt::Sunday);
    m_calendar->setNavigationBarVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Limits picking to the navigator's first and last date, the same range the import and export
    // are given.
    m_calendar->setDateRange(m_navigator->firstDate(), m_navigator->lastDate());
    QFont bold = m_calendar->font();
    bold.setBold(true);
    m_calendar->setFont(bold);
    // The style sheet reaches only the day view inside the calendar: pale yellow cells with a blue
    // selection.
    m_calendar->setStyleSheet(
        QStringLiteral("QCalendarWidget QAbstractItemView { background-color: rgb(254,254,218); "
                       "selection-background-color: rgb(128,128,255); border: none; }"));
    // Saturdays as plain days; Sundays keep the widget's red.
    QTextCharFormat plain;
    plain.setForeground(Qt::black);
    m_calendar->setWeekdayTextFormat(Qt::Saturday, plain);

    auto *left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(buildNavigation());
    left->addWidget(m_calendar);
    left->addWidget(m_tasksGrid, 1);
    auto *leftColumn = new QWidget(this);
    leftColumn->setLayout(left);
    // The column is fixed at 281, so extra window width goes to the appointment grid, which has
    // the stretch factor in the body row.
    leftColumn->setFixedWidth(281);

    auto *body = new QHBoxLayout;
    body->addWidget(leftColumn);
    body->addWidget(m_apptsGrid, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildToolbar());
    layout->addLayout(body, 1);

    // Every way of changing the date ends here: the navigator's dateChanged refreshes the
    // calendar, both combos and the grid.
    connect(m_navigator.get(), &Organizer::CalendarNavigator::dateChanged, this, &TCalendarPage::showDate);
    // Only clicks on the calendar reach this handler. showDate blocks the calendar's signals while
    // it sets the selection.
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, &TCalendarPage::ClCalendarChange);
    // The wheel and paging keys turn the widget's page on their own: keep it on the selected
    // month, which only the combos and arrows change.
    connect(m_calendar, &QCalendarWidget::currentPageChanged, this, [this](int year, int month) {
        // Scrolling the wheel from March to April while 10 March is selected snaps the page
        // straight back to March.
        const QDate date = m_navigator->date();
        if (year != date.year() || month != date.month())
            m_calendar->setCurrentPage(date.year(), date.month());
    });
    // A double-click on a row deletes it, just as the Delete key and the toolbar's delete buttons
    // do.
    connect(m_tasksGrid, &DbGrid::rowDoubleClicked, this, &TCalendarPage::ClBtnTaskDeleteClick);
    connect(m_tasksGrid, &DbGrid::deletePressed, this, &TCalendarPage::ClBtnTaskDeleteClick);
    connect(m_apptsGrid, &DbGrid::rowDoubleClicked, this, &TCalendarPage::ClBtnApptDeleteClick);
    connect(m_apptsGrid, &DbGrid::deletePressed, this, &TCalendarPage::ClBtnApptDeleteClick);
    // Fills the controls with the navigator's starting date, because no dateChanged has been
    // emitted yet.
    showDate();
}

TCalendarPage::~TCalendarPage() = default;

// Builds the toolbar left to right: the task label and its buttons, the appointment label and
// buttons, Import and Export, a stretch, then the search controls. It must run after both grids
// exist, since the labels take them as buddies. It also creates m_searchBox, which
// ClBtnApptAddClick reads later.
QWidget *TCalendarPage::buildToolbar()
{
    auto *bar = new QWidget(this);
    bar->setFixedHeight(30);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 4, 0);
    // Makes an icon button with a tooltip, connects its click to a page slot and appends it to the
    // row. It returns the button so callers can keep a pointer to it.
    auto add = [&](const char *name, const char *pixmap, const char *hint, void (TCalendarPage::*slot)()) {
        QToolButton *button =
            iconButton(QString::fromLatin1(name), icon(pixmap), QString::fromLatin1(hint), bar);
        connect(button, &QToolButton::clicked, this, slot);
        row->addWidget(button);
        return button;
    };
    auto *tasksLabel = new QLabel(QStringLiteral("&Tasks:"), bar);
    tasksLabel->setObjectName(QStringLiteral("ClLabelTasks"));
    tasksLabel->setBuddy(m_tasksGrid); // its Alt+letter goes to the list it names
    row->addWidget(tasksLabel);
    add("ClBtnTaskAdd", Glyph::Add, "Add a Task", &TCalendarPage::ClBtnTaskAddClick);
    add("ClBtnTaskDelete", Glyph::Delete, "Delete a Task", &TCalendarPage::ClBtnTaskDeleteClick);
    add("BtnYearCal", Glyph::YearCalendar, "View Yearly Calendar", &TCalendarPage::BtnYearCalClick);
    add("ClBtnPrint", Glyph::Print, "Print tasks and appointments", &TCalendarPage::ClBtnPrintClick);
    row->addSpacing(24);
    auto *apptsLabel = new QLabel(QStringLiteral("A&ppointments:"), bar);
    apptsLabel->setObjectName(QStringLiteral("ClLabelAppts"));
    apptsLabel->setBuddy(m_apptsGrid);
    row->addWidget(apptsLabel);
    m_apptAdd = add("ClBtnApptAdd", Glyph::Add, "Add an Appointment", &TCalendarPage::ClBtnApptAddClick);
    m_apptDelete = add("ClBtnApptDelete", Glyph::Delete, "Delete this Appointment",
                       &TCalendarPage::ClBtnApptDeleteClick);
    // Captioned, so Alt and a letter reach them as well as the mouse; words alone, so the
    // toolbar still fits the narrowest main window.
    auto captioned = [&](const char *name, const char *pixmap, const char *caption, const char *hint,
                         void (TCalendarPage::*slot)()) {
        QToolButton *button = add(name, pixmap, hint, slot);
        button->setText(QString::fromUtf8(caption));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return button;
    };
    m_import =
        captioned("ClBtnImport", Glyph::Open, "I&mport...",
                  "Import appointments and tasks from an iCalendar file", &TCalendarPage::ClBtnImportClick);
    m_export =
        captioned("ClBtnExport", Glyph::Save, "E&xport...",
                  "Export the appointments and tasks as an iCalendar file", &TCalendarPage::ClBtnExportClick);
    row->addStretch();

    // The check box switches search mode on and off. The edit and its button stay disabled until
    // the box is checked, and Enter in the edit runs the search.
    m_searchBox = new QCheckBox(QStringLiteral("&Search for:"), bar);
    m_searchBox->setObjectName(QStringLiteral("ClCheckBoxSearch"));
    m_searchEdit = new QLineEdit(bar);
    m_searchEdit->setObjectName(QStringLiteral("ClEditSearch"));
    m_searchEdit->setAccessibleName(QStringLiteral("Search for:"));
    // Narrower when the window is, down to a usable width, so the toolbar never runs over.
    m_searchEdit->setMinimumWidth(90);
    m_searchEdit->setMaximumWidth(160);
    m_searchEdit->setEnabled(false);
    row->addWidget(m_searchBox);
    row->addWidget(m_searchEdit);
    m_searchButton = add("ClBtnSearch", Glyph::Search, "Begin search", &TCalendarPage::ClBtnSearchClick);
    m_searchButton->setEnabled(false);
    // Connected through toggled rather than clicked, so a setChecked from code also changes mode.
    // ClBtnApptAddClick relies on this to leave search mode.
    connect(m_searchBox, &QCheckBox::toggled, this, &TCalendarPage::ClCheckBoxSearchClick);
    connect(m_searchEdit, &QLineEdit::returnPressed, this, &TCalendarPage::ClBtnSearchClick);
    return bar;
}

// Builds the row: previous-year and previous-month arrows, the month and year combos, then
// next-month and next-year arrows. It reads the year list from m_navigator, so it can only run
// once the navigator exists.
QWidget *TCalendarPage::buildNavigation()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    auto arrow = [&](const char *name, const char *pixmap, const char *hint, void (TCalendarPage::*slot)()) {
        QToolButton *button =
            iconButton(QString::fromLatin1(name), icon(pixmap), QString::fromLatin1(hint), bar);
        // Small and of one size, so the month list keeps room for the longest month name in
        // every language.
        button->setIconSize(QSize(16, 16));
        button->setFixedSize(22, 24);
        connect(button, &QToolButton::clicked, this, slot);
        return button;
    };
    m_yearDown =
        arrow("ClBtnYearDown", Glyph::PreviousYear, "Previous year", &TCalendarPage::ClBtnYearDownClick);
    m_monthDown =
        arrow("ClBtnMonthDown", Glyph::Previous, "Previous month", &TCalendarPage::ClBtnMonthDownClick);
    m_monthUp = arrow("ClBtnMonthUp", Glyph::Next, "Next month", &TCalendarPage::ClBtnMonthUpClick);
    m_yearUp = arrow("ClBtnYearUp", Glyph::NextYear, "Next year", &TCalendarPage::ClBtnYearUpClick);

    m_month = new QComboBox(bar);
    m_month->setObjectName(QStringLiteral("ClComboBoxMonth"));
    m_month->setAccessibleName(QStringLiteral("Month"));
    // Items are English month names in calendar order, so index 0 is January and 11 is December.
    // These are the positions monthIndex and setMonthIndex exchange with the combo.
    for (int month = 1; month <= 12; ++month)
        m_month->addItem(QLocale(QLocale::English).monthName(month));
    m_month->setMaxVisibleItems(12);
    // Wide enough for the longest month name of every interface language, so switching the
    // language never clips it, however narrow the column around it is.
    int widest = 0;
    for (const QLocale::Language language :
         {QLocale::English, QLocale::French, QLocale::German, QLocale::Italian, QLocale::Spanish}) {
        for (int month = 1; month <= 12; ++month) {
            // Each standalone month name has its first letter raised before it is measured, so the
            // width is taken for the form a capitalised entry would show.
            QString name = QLocale(language).standaloneMonthName(month);
            name[0] = name[0].toUpper();
            widest = std::max(widest, m_month->fontMetrics().horizontalAdvance(name));
        }
    }
    // Asks the style how wide a combo must be to hold text of the widest width, including its
    // frame and arrow. Four pixels are added to that result for the minimum width.
    QStyleOptionComboBox option;
    option.initFrom(m_month);
    m_month->setMinimumWidth(m_month->style()
                                 ->sizeFromContents(QStyle::CT_ComboBox, &option,
                                                    QSize(widest, m_month->fontMetrics().height()), m_month)
                                 .width()
                             + 4);
    m_year = new QComboBox(bar);
    m_year->setObjectName(QStringLiteral("ClComboBoxYear"));
    m_year->setAccessibleName(QStringLiteral("Year"));
    // The year items come from the navigator, so combo positions match what yearIndex and
    // setYearIndex use.
    m_year->addItems(m_navigator->yearItems());

    row->addWidget(m_yearDown);
    row->addWidget(m_monthDown);
    // Only the month combo gets the row's spare width. The arrows have a fixed size and the year
    // combo keeps its size hint.
    row->addWidget(m_month, 1);
    row->addWidget(m_year);
    row->addWidget(m_monthUp);
    row->addWidget(m_yearUp);
    // activated fires on user choices only, not on the setCurrentIndex calls in showDate. So
    // refreshing the combos never sends the navigator its own date back.
    connect(m_month, &QComboBox::activated, this, &TCalendarPage::ClComboBoxMonthChange);
    connect(m_year, &QComboBox::activated, this, &TCalendarPage::ClComboBoxYearChange);
    return bar;
}

// Writes the navigator's date into the calendar and both combos. The blocker keeps
// selectionChanged and currentPageChanged from firing while the calendar is set. The combos need
// no blocker, since they are connected through activated. The appointment grid is only repainted,
// because its selected-day highlight and alignment are worked out per row when it paints.
void TCalendarPage::showDate()
{
    const QDate date = m_navigator->date();
    const QSignalBlocker calendarBlocker(m_calendar);
    m_calendar->setSelectedDate(date);
    m_month->setCurrentIndex(m_navigator->monthIndex());
    m_year->setCurrentIndex(m_navigator->yearIndex());
    m_apptsGrid->viewport()->update();
}

// Each navigation slot only changes the navigator; the controls catch up through dateChanged.
void TCalendarPage::ClComboBoxMonthChange() { m_navigator->setMonthIndex(m_month->currentIndex()); }
void TCalendarPage::ClComboBoxYearChange() { m_navigator->setYearIndex(m_year->currentIndex()); }
void TCalendarPage::ClBtnMonthDownClick() { m_navigator->monthDown(); }
void TCalendarPage::ClBtnMonthUpClick() { m_navigator->monthUp(); }
void TCalendarPage::ClBtnYearDownClick() { m_navigator->yearDown(); }
void TCalendarPage::ClBtnYearUpClick() { m_navigator->yearUp(); }

// A false return from setDate means the navigator kept its own date, so showDate moves the
// calendar's selection back to it.
void TCalendarPage::ClCalendarChange()
{
    if (!m_navigator->setDate(m_calendar->selectedDate()))
        showDate();
}

// Nothing is shown unless the book agrees to begin a task. If the form closes any way other than
// OK, the book is told to cancel the task it began.
void TCalendarPage::ClBtnTaskAddClick()
{
    if (!m_book->beginTask())
        return;
    TClTasksForm form(*m_book, window());
    if (form.exec() != QDialog::Accepted)
        m_book->cancelTask();
}

void TCalendarPage::ClBtnTaskDeleteClick() { m_book->deleteTask(); }

void TCalendarPage::ClBtnApptAddClick()
{
    // The tray reaches this in search mode too: a new appointment belongs to the day list.
    if (m_searchBox->isChecked())
        m_searchBox->setChecked(false);
    // Same pattern as for tasks: the form opens only if the book begins an appointment, and
    // anything but OK cancels it. The form also gets the navigator.
    if (!m_book->beginAppointment())
        return;
    TClApptsForm form(*m_book, *m_navigator, window());
    if (form.exec() != QDialog::Accepted)
        m_book->cancelAppointment();
}

void TCalendarPage::ClBtnApptDeleteClick() { m_book->deleteAppointment(); }

// The book is switched first because showSearchMode then asks it for the appointment table to
// show. In the other order the grid would get the table of the mode being left.
void TCalendarPage::ClCheckBoxSearchClick()
{
    const bool on = m_searchBox->isChecked();
    m_book->setSearching(on);
    showSearchMode(on);
}

// Search mode disables the date controls, the calendar and the appointment add and delete buttons,
// and enables and focuses the search edit and its button. Leaving search mode clears the query
// text. In both directions the grid is pointed at whichever table the book now shows.
void TCalendarPage::showSearchMode(bool on)
{
    // The casts give the initializer list one element type, QWidget *.
    for (QWidget *control : {static_cast<QWidget *>(m_apptAdd), static_cast<QWidget *>(m_apptDelete),
                             static_cast<QWidget *>(m_yearDown), static_cast<QWidget *>(m_monthDown),
                             static_cast<QWidget *>(m_monthUp), static_cast<QWidget *>(m_yearUp),
                             static_cast<QWidget *>(m_month), static_cast<QWidget *>(m_year),
                             static_cast<QWidget *>(m_calendar)})
        control->setEnabled(!on);
    m_searchEdit->setEnabled(on);
    m_searchButton->setEnabled(on);
    m_apptsGrid->setTable(m_book->shownAppointments());
    if (on) {
        m_searchEdit->setFocus();
    } else {
        m_searchEdit->clear();
    }
}

void TCalendarPage::ClBtnSearchClick()
{
    // Does nothing unless the book is in search mode. After a search, focus goes back to the edit
    // for the next query.
    if (!m_book->isSearching())
        return;
    m_book->search(m_searchEdit->text());
    m_searchEdit->setFocus();
}

void TCalendarPage::ClBtnPrintClick()
{
    // With PrintHeadings, an empty report still prints its headings.
    ReportPrinter::print(m_book->report(), m_context, ReportPrinter::WhenEmpty::PrintHeadings);
}

void TCalendarPage::BtnYearCalClick()
{
    // The yearly view gets the same year list as the year combo, plus today's date from the app
    // clock.
    TYearCalForm form(m_navigator->yearItems(), m_context.clock.today(), window());
    form.exec();
}

namespace {
// One filter for both file dialogs: .ics files first, with all files as a fallback.
const QString CalendarFiles = QStringLiteral("iCalendar files (*.ics);;All files (*)");
} // namespace

void TCalendarPage::ClBtnImportClick()
{
    // Only one file job runs at a time. A second import or export started while one is running is
    // ignored, and runFileJob also disables both buttons.
    if (m_fileJob->isRunning())
        return;
    const std::optional<QString> path =
        m_context.prompter.openFile(QStringLiteral("Import Calendar"), QString(), CalendarFiles);
    if (!path)
        return;
    // The exchange is built here from the database folder and the navigator's range, then copied
    // into the job's closure. The worker therefore uses its own copy rather than reading the
    // navigator.
    const Organizer::CalendarExchange exchange(m_context.data->db().folder(), m_navigator->firstDate(),
                                               m_navigator->lastDate());
    runFileJob(
        QStringLiteral("Importing Calendar"),
        [exchange, file = *path](Platform::JobControl &job, QString &summary, QString &error) {
            return exchange.importFile(file, job, summary, error);
        },
        QStringLiteral("The import was cancelled: nothing was stored."));
}

void TCalendarPage::ClBtnExportClick()
{
    if (m_fileJob->isRunning())
        return;
    // The trailing "ics" is passed to saveFile along with the filter.
    const std::optional<QString> path = m_context.prompter.saveFile(
        QStringLiteral("Export Calendar"), QString(), CalendarFiles, QStringLiteral("ics"));
    if (!path)
        return;
    const Organizer::CalendarExchange exchange(m_context.data->db().folder(), m_navigator->firstDate(),
                                               m_navigator->lastDate());
    runFileJob(
        QStringLiteral("Exporting Calendar"),
        [exchange, file = *path](Platform::JobControl &job, QString &summary, QString &error) {
            return exchange.exportFile(file, job, summary, error);
        },
        QStringLiteral("The export was cancelled: no file was written."));
}

// The worker and the finished handler share one Outcome through a shared_ptr, so it lives until
// both have run. The handler re-enables the buttons and reloads the book's tables. It then reports
// the summary on success, the cancelled text when the job was cancelled without an error, and
// otherwise the error.
void TCalendarPage::runFileJob(const QString &title,
                               std::function<bool(Platform::JobControl &, QString &, QString &)> work,
                               const QString &cancelled)
{
    struct Outcome {
        bool ok = false;
        QString summary, error;
    };
    auto outcome = std::make_shared<Outcome>();
    // These stay disabled for the whole run; only the finished handler turns them back on.
    m_import->setEnabled(false);
    m_export->setEnabled(false);
    // Connected before start, and single-shot, so each run adds exactly one handler, which drops
    // itself after firing. Otherwise handlers would pile up and one finish would report once for
    // every earlier run.
    connect(
        m_fileJob.get(), &Platform::BackgroundJob::finished, this,
        [this, outcome, cancelled] {
            m_import->setEnabled(true);
            m_export->setEnabled(true);
            m_book->reload();
            using Kind = Platform::Prompter::Kind;
            // Success is checked before cancellation, and a cancelled job that also set an error
            // is reported as that error.
            if (outcome->ok)
                m_context.prompter.show(Kind::Information, outcome->summary);
            else if (m_fileJob->wasCancelled() && outcome->error.isEmpty())
                m_context.prompter.show(Kind::Information, cancelled);
            else
                m_context.prompter.show(Kind::Error, outcome->error);
        },
        Qt::SingleShotConnection);
    // The work function is moved into the job's closure and writes its result and texts into the
    // shared Outcome.
    m_fileJob->start([outcome, work = std::move(work)](Platform::JobControl &job) {
        outcome->ok = work(job, outcome->summary, outcome->error);
    });
    // Shows the progress window for this job over the page's top-level window.
    showJobProgress(window(), *m_fileJob, title);
}

} // namespace Orvo::Ui
