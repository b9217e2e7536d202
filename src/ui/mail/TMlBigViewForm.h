#pragma once

#include <QDialog>

class QMenu;
class QTextEdit;

namespace Orvo::Ui {

/// "The Big View": the message of the reading pane in a larger, read-only window with a
/// bigger font. The page's pop-up menu serves its editor too, offering only "Close" here;
/// a double-click on the window's own surface closes it as well.
class TMlBigViewForm final : public QDialog {
    Q_OBJECT
public:
    /// `paneFont`: the reading pane's font, which the window shows larger (13 to 11).
    TMlBigViewForm(const QString &text, const QFont &paneFont, QMenu *menu, QWidget *parent = nullptr);

    QTextEdit *editor() const { return m_editor; }

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void FormDblClick() { close(); }

    QTextEdit *m_editor;
};

} // namespace Orvo::Ui
