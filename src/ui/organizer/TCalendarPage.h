#pragma once

#include "core/AppContext.h"

#include <QWidget>

namespace Orvo::Ui {

/// The main window's page for the calendar.
class TCalendarPage final : public QWidget {
    Q_OBJECT
public:
    TCalendarPage(AppContext &context, QWidget *parent = nullptr);

public slots:
    void ClBtnTaskAddClick();
    void ClBtnApptAddClick();

private:
    AppContext &m_context;
};

} // namespace Orvo::Ui
