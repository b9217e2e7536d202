#pragma once

#include <QDialog>

class QDateEdit;
class QLineEdit;
class QTimeEdit;

namespace Orvo::Organizer {
class CalendarBook;
class CalendarNavigator;
} // namespace Orvo::Organizer

namespace Orvo::Ui {

/// The "Add Appointments" dialog for the appointment row the page has appended: it starts
/// on the selected day at 8:00 AM, and Enter moves on to the next field.
class TClApptsForm final : public QDialog {
    Q_OBJECT
public:
    TClApptsForm(Organizer::CalendarBook &book, const Organizer::CalendarNavigator &navigator,
                 QWidget *parent = nullptr);

    QDateEdit *dateEdit() const { return m_date; }
    QTimeEdit *timeEdit() const { return m_time; }
    QLineEdit *apptEdit() const { return m_appt; }

public slots:
    void FormShow();
    void ClApptsBtnOkClick();
    void ClApptsBtnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Organizer::CalendarBook &m_book;
    QDateEdit *m_date;
    QTimeEdit *m_time;
    QLineEdit *m_appt;
};

} // namespace Orvo::Ui
