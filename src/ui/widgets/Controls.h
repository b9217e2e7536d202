#pragma once

#include <QColor>
#include <QIcon>
#include <QMap>
#include <QString>

class QLabel;
class QLineEdit;
class QToolButton;
class QPushButton;
class QWidget;

namespace Orvo::Ui {

/// The beige of active tabs, highlighted rows and the splash window.
inline const QColor Beige(221, 215, 176);
/// The light yellow of read-only value labels and selected panels.
inline const QColor LightYellow(254, 254, 218);

/// A flat icon button whose hint is also its accessible name, for screen readers.
QToolButton *iconButton(const QString &objectName, const QIcon &icon, const QString &hint, QWidget *parent);
/// A push button with a caption, named as the window's controls are.
QPushButton *textButton(const QString &objectName, const QString &caption, QWidget *parent,
                        const QString &hint = {});
/// A label tied to the edit it describes, so the edit has a name for assistive tools.
QLabel *buddyLabel(const QString &text, QWidget *buddy, QWidget *parent);
/// The text of each edit of a form, by the field it edits.
QMap<QString, QString> textsOf(const QMap<QString, QLineEdit *> &edits);

} // namespace Orvo::Ui
