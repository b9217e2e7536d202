#pragma once

#include "core/AppContext.h"

#include <QDialog>

namespace Orvo::Ui {

/// The settings editor, created once at start; its controls are the in-memory copy of the
/// settings that other pages read.
class TSetupForm final : public QDialog {
    Q_OBJECT
public:
    TSetupForm(AppContext &context, QWidget *parent = nullptr);

private:
    AppContext &m_context;
};

} // namespace Orvo::Ui
