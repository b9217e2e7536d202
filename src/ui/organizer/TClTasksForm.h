#pragma once

#include <QDialog>

class QLineEdit;

namespace Orvo::Organizer {
class CalendarBook;
}

namespace Orvo::Ui {

/// The "Tasks" dialog: one line of text for the task row the page has appended.
class TClTasksForm final : public QDialog {
    Q_OBJECT
public:
    TClTasksForm(Organizer::CalendarBook &book, QWidget *parent = nullptr);

    QLineEdit *taskEdit() const { return m_task; }

public slots:
    void ClTasksBtnOkClick();
    void ClTasksBtnCancelClick();

private:
    Organizer::CalendarBook &m_book;
    QLineEdit *m_task;
};

} // namespace Orvo::Ui
