#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace Orvo::Organizer {
class ContactBook;
}
namespace Orvo::Platform {
class Clock;
}

namespace Orvo::Ui {

/// "Contact Notes": a new dated note on the selected contact. Enter saves; an empty note is
/// refused; Cancel, Esc and the close box leave the note to be discarded.
class TCbNotesForm final : public QDialog {
    Q_OBJECT
public:
    TCbNotesForm(Organizer::ContactBook &book, Platform::Clock &clock, QWidget *parent = nullptr);

    QLineEdit *noteEdit() const { return m_note; }
    QLineEdit *dateEdit() const { return m_date; }

public slots:
    void CbNoteBtnOkClick();
    void CbNoteBtnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Organizer::ContactBook &m_book;
    Platform::Clock &m_clock;
    QLabel *m_prompt;
    QLineEdit *m_note;
    QLineEdit *m_date;
};

} // namespace Orvo::Ui
