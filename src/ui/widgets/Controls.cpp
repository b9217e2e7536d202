/*
 * Small factories for the buttons and labels the windows share, plus a helper that reads a form's
 * edits. Each widget is created with the parent it is given.
 */
#include "ui/widgets/Controls.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace Orvo::Ui {

QToolButton *iconButton(const QString &objectName, const QIcon &icon, const QString &hint, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(icon);
    button->setAutoRaise(true);
    button->setToolTip(hint);
    // The hint is trimmed so that padding in the tooltip text does not reach the accessible name.
    button->setAccessibleName(hint.trimmed());
    button->setIconSize(QSize(20, 20));
    return button;
}

QPushButton *textButton(const QString &objectName, const QString &caption, QWidget *parent,
                        const QString &hint)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    // An empty hint leaves the button with no tooltip.
    if (!hint.isEmpty())
        button->setToolTip(hint);
    return button;
}

QLabel *buddyLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

QMap<QString, QString> textsOf(const QMap<QString, QLineEdit *> &edits)
{
    QMap<QString, QString> texts;
    // Every edit in the map is read, so no entry may be null.
    for (auto it = edits.cbegin(); it != edits.cend(); ++it)
        texts.insert(it.key(), it.value()->text());
    return texts;
}

} // namespace Orvo::Ui
