#pragma once

#include "core/AppContext.h"

#include <QWidget>

namespace Orvo::Ui {

/// The main window's page for the e-mail page.
class TEmailPage final : public QWidget {
    Q_OBJECT
public:
    TEmailPage(AppContext &context, QWidget *parent = nullptr);

public slots:
    void BtnNetConnectClick();

private:
    AppContext &m_context;
};

} // namespace Orvo::Ui
