/*
 * Builds the modal dialog that fills in the appointment row the calendar page has appended. It
 * offers a date edit bounded by the navigator's first and last dates, a time edit and one line of
 * text. Date and time use the locale and formats DateTexts gives for entry, and an EnterMovesFocus
 * filter on all three editors makes Enter step to the next field. FormShow copies the row's
 * CalDate, CalTime and Appt values into the editors during construction. OK passes the three
 * values to CalendarBook::saveAppointment and closes only when it returns true.
 */
#include "ui/organizer/TClApptsForm.h"

#include "ui/widgets/EnterMovesFocus.h"

#include "core/organizer/CalendarBook.h"
#include "core/organizer/CalendarNavigator.h"
#include "core/platform/DateTexts.h"
#include "core/store/Table.h"
#include "ui/widgets/Controls.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace Orvo::Ui {

TClApptsForm::TClApptsForm(Organizer::CalendarBook &book, const Organizer::CalendarNavigator &navigator,
                           QWidget *parent)
    : QDialog(parent), m_book(book), m_date(new QDateEdit(this)), m_time(new QTimeEdit(this)),
      m_appt(new QLineEdit(this))
{
    setObjectName(QStringLiteral("TClApptsForm"));
    setWindowTitle(QStringLiteral("Add Appointments"));

    m_date->setObjectName(QStringLiteral("ClApptsDate"));
    m_date->setCalendarPopup(true);
    // The popup calendar starts its weeks on Sunday.
    m_date->calendarWidget()->setFirstDayOfWeek(Qt::Sunday);
    // Dates and times are typed as the user's locale writes them, with a four-digit year.
    const Platform::DateTexts texts;
    using Place = Platform::DateTexts::Place;
    m_date->setLocale(texts.localeFor(Place::Entry));
    m_date->setDisplayFormat(texts.dateFormat(Place::Entry));
    // The picker offers only days inside the navigator's range.
    m_date->setDateRange(navigator.firstDate(), navigator.lastDate());
    m_time->setObjectName(QStringLiteral("ClApptsTime"));
    m_time->setLocale(texts.localeFor(Place::Entry));
    m_time->setDisplayFormat(texts.timeFormat(Place::Entry));
    m_appt->setObjectName(QStringLiteral("ClApptsEditAppt"));
    // The text is capped at a fixed 50 characters, unlike the tasks and notes forms, which read
    // their caps from the table.
    m_appt->setMaxLength(50);
    m_appt->setMinimumWidth(320);
    // A single filter, parented to the dialog, serves all three editors and is freed with it.
    auto *enterMovesOn = new EnterMovesFocus(this);
    for (QWidget *editor :
         {static_cast<QWidget *>(m_date), static_cast<QWidget *>(m_time), static_cast<QWidget *>(m_appt)})
        editor->installEventFilter(enterMovesOn);

    auto *ok = textButton(QStringLiteral("ClApptsBtnOk"), QStringLiteral("OK"), this);
    auto *cancel = textButton(QStringLiteral("ClApptsBtnCancel"), QStringLiteral("Cancel"), this);
    auto *form = new QFormLayout;
    form->addRow(buddyLabel(QStringLiteral("&Date:"), m_date, this), m_date);
    form->addRow(buddyLabel(QStringLiteral("&Time:"), m_time, this), m_time);
    form->addRow(buddyLabel(QStringLiteral("&Appointment:"), m_appt, this), m_appt);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &TClApptsForm::ClApptsBtnOkClick);
    connect(cancel, &QPushButton::clicked, this, &TClApptsForm::ClApptsBtnCancelClick);
    // FormShow runs once here. As a public slot it can be called again to reload the editors from
    // the row.
    FormShow();
}

void TClApptsForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus is set after the base showEvent, so every showing starts on the date.
    m_date->setFocus();
}

void TClApptsForm::FormShow()
{
    // The page's new row already holds the selected day and 8:00 AM.
    const Store::Table &table = m_book.appointments();
    // The values come from the appointments table's current row, the one the page appended.
    m_date->setDate(table.value(QStringLiteral("CalDate")).toDate());
    m_time->setTime(table.value(QStringLiteral("CalTime")).toTime());
    m_appt->setText(table.text(QStringLiteral("Appt")));
}

void TClApptsForm::ClApptsBtnOkClick()
{
    // When the book refuses, the dialog stays open with focus on the text for correction.
    if (m_book.saveAppointment(m_date->date(), m_time->time(), m_appt->text()))
        accept();
    else
        m_appt->setFocus();
}

// The caller decides what happens to the appended row after a rejection.
void TClApptsForm::ClApptsBtnCancelClick() { reject(); }

} // namespace Orvo::Ui
