#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace Orvo::Ui {

/// "Comments": a text in a framed box with OK and Cancel. The zip tool edits archive and
/// entry comments in it; read-only, it shows any long text (such as a fax history log) with
/// the end in view and a single button that closes it.
class TZipCommentForm final : public QDialog {
    Q_OBJECT
public:
    TZipCommentForm(const QString &caption, const QString &text, bool readOnly, QWidget *parent = nullptr);

    QString text() const;

public slots:
    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPlainTextEdit *m_memo;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

} // namespace Orvo::Ui
