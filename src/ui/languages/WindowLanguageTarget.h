#pragma once

#include "core/languages/LanguageTarget.h"

class QWidget;

namespace Orvo::Ui {

/// The controls of one window as its language table sees them: found by objectName among
/// the widgets of that window (not of the dialogs it owns), each given the kind that
/// decides which records it takes.
class WindowLanguageTarget final : public Languages::LanguageTarget {
public:
    explicit WindowLanguageTarget(QWidget &window) : m_window(window) {}

    Control find(const QString &name) const override;
    void setWindowCaption(const QString &text) override;
    void setCaption(const QString &name, const QString &text) override;
    void setText(const QString &name, const QString &text) override;
    void setItems(const QString &name, const QStringList &texts) override;
    void setHint(const QString &name, const QString &text) override;

private:
    QWidget *control(const QString &name) const;

    QWidget &m_window;
};

} // namespace Orvo::Ui
