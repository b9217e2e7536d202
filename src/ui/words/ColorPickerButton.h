#pragma once

#include <QColor>
#include <QToolButton>

class QMenu;

namespace Orvo::Ui {

/// A button that shows its colour and, pressed, drops down the font dialog's palette of
/// 4 by 5 colours with an "&Other" button for the system's colour chooser (whose custom
/// colours start white).
class ColorPickerButton final : public QToolButton {
    Q_OBJECT
public:
    explicit ColorPickerButton(const QString &objectName, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    /// The palette's drop-down, for keyboard users and tests.
    QMenu *palette() const { return m_menu; }

signals:
    void colorChanged(const QColor &color);

private:
    void chooseOther();
    void showColor();

    QColor m_color = Qt::black;
    QMenu *m_menu = nullptr;
};

} // namespace Orvo::Ui
