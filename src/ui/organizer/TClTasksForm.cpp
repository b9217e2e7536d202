/*
 * Builds the modal dialog holding one line of text for the task row the calendar page has
 * appended. The edit is capped at the tasks table's Task field width when that width is positive.
 * OK passes the text to CalendarBook::saveTask and accepts only when it returns true; otherwise
 * focus returns to the edit. Cancel rejects.
 */
#include "ui/organizer/TClTasksForm.h"

#include "core/organizer/CalendarBook.h"
#include "core/store/Table.h"
#include "ui/widgets/Controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Orvo::Ui {

TClTasksForm::TClTasksForm(Organizer::CalendarBook &book, QWidget *parent)
    : QDialog(parent), m_book(book), m_task(new QLineEdit(this))
{
    setObjectName(QStringLiteral("TClTasksForm"));
    setWindowTitle(QStringLiteral("Tasks"));
    m_task->setObjectName(QStringLiteral("DBEditTask"));
    const auto &info = book.tasks().info();
    // value() is used rather than [], so a missing Task field (index -1) yields a
    // default-constructed entry instead of an out-of-range read.
    const int width = info.fields.value(info.fieldIndex(QStringLiteral("Task"))).width;
    if (width > 0)
        m_task->setMaxLength(width);
    m_task->setMinimumWidth(360);

    auto *ok = textButton(QStringLiteral("ClTasksBtnOk"), QStringLiteral("OK"), this);
    // As the default button, OK is pressed by Enter in the edit.
    ok->setDefault(true);
    auto *cancel = textButton(QStringLiteral("ClTasksBtnCancel"), QStringLiteral("Cancel"), this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buddyLabel(QStringLiteral("&Enter new Task:"), m_task, this));
    layout->addWidget(m_task);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &TClTasksForm::ClTasksBtnOkClick);
    connect(cancel, &QPushButton::clicked, this, &TClTasksForm::ClTasksBtnCancelClick);
}

void TClTasksForm::ClTasksBtnOkClick()
{
    if (m_book.saveTask(m_task->text()))
        accept();
    else
        m_task->setFocus();
}

void TClTasksForm::ClTasksBtnCancelClick() { reject(); }

} // namespace Orvo::Ui
