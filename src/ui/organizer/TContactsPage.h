#pragma once

#include "core/AppContext.h"

#include <QWidget>

namespace Orvo::Ui {

/// The main window's page for the contact book.
class TContactsPage final : public QWidget {
    Q_OBJECT
public:
    TContactsPage(AppContext &context, QWidget *parent = nullptr);

public slots:
    void CbBtnAddClick();

private:
    AppContext &m_context;
};

} // namespace Orvo::Ui
