#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;

namespace Orvo::Ui {

class TCharMap;

/// The insert-character dialog "Insert Character": the character grid over a panel with the
/// character-set combo, OK and Cancel. OK or a double-click on the grid closes it with OK;
/// the caller inserts chosenCharacter().
class TCharMapForm final : public QDialog {
    Q_OBJECT
public:
    /// The grid takes the editor's font (name and size) in the default character set.
    explicit TCharMapForm(const QFont &editorFont, QWidget *parent = nullptr);

    /// The selected cell's character in the chosen character set; empty for a cell that
    /// shows none (code 0).
    QString chosenCharacter() const;

    TCharMap *CharMap = nullptr;
    QComboBox *CmBxCharset = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;

public slots:
    void CmBxCharsetChange(int index);
    void BtnOKClick();
    void CharMapDblClick();
};

} // namespace Orvo::Ui
