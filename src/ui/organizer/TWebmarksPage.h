#pragma once

#include "core/AppContext.h"

#include <QWidget>

namespace Orvo::Ui {

/// The main window's page for the webmarks.
class TWebmarksPage final : public QWidget {
    Q_OBJECT
public:
    TWebmarksPage(AppContext &context, QWidget *parent = nullptr);

public slots:
    void WmBtnAddClick();

private:
    AppContext &m_context;
};

} // namespace Orvo::Ui
