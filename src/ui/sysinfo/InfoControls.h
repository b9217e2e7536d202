#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace Orvo::Ui {

/// A read-only value of the information windows: centred, on the highlight-text colour.
QLabel *infoValue(const QString &objectName, QWidget *parent, int minimumWidth = 180);
/// "&Exit" with the main window's exit glyph.
QPushButton *infoExitButton(QWidget *parent);
/// The pie colours every information window uses.
void stylePie(QWidget *pie);

} // namespace Orvo::Ui
