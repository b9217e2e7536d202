#pragma once

#include "core/AppContext.h"

#include <QWidget>

namespace Orvo::Ui {

/// The main window's page for the word processor.
class TWordsPage final : public QWidget {
    Q_OBJECT
public:
    TWordsPage(AppContext &context, QWidget *parent = nullptr);

    /// Closes every document tab in turn, asking to save changed ones; false when the
    /// user cancelled (the exit is then abandoned).
    bool closeAllDocuments();

public slots:
    void WpBtnFileNewClick();
    void WpBtnFileCloseClick();

private:
    AppContext &m_context;
};

} // namespace Orvo::Ui
