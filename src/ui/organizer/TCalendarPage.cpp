#include "ui/organizer/TCalendarPage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace Orvo::Ui {

TCalendarPage::TCalendarPage(AppContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("ClTabSheet"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Calendar"), this), 0, Qt::AlignCenter);
}

void TCalendarPage::ClBtnTaskAddClick()
{
    // Not built yet: this command comes with the calendar.
}

void TCalendarPage::ClBtnApptAddClick()
{
    // Not built yet: this command comes with the calendar.
}

} // namespace Orvo::Ui
