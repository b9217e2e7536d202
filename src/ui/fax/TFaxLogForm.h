#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace Orvo::Ui {

/// A fax history file shown read-only, scrolled to its newest entries.
class TFaxLogForm final : public QDialog {
    Q_OBJECT
public:
    TFaxLogForm(const QString &title, const QString &text, QWidget *parent = nullptr);
    QPlainTextEdit *CommentMemo() const { return m_memo; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPlainTextEdit *m_memo = nullptr;
};

} // namespace Orvo::Ui
