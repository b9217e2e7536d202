#pragma once

#include <QDialog>
#include <QMap>

class QLineEdit;
class QPushButton;

namespace Orvo::Organizer {
class ContactBook;
}

namespace Orvo::Ui {

/// "Contacts Book": the entry dialog over the contact the book has appended or put into
/// edit. Enter moves to the next field; OK hands the values to the book, which checks,
/// numbers and saves; Cancel, Esc and the close box leave the row to be discarded.
class TCbEntryForm final : public QDialog {
    Q_OBJECT
public:
    TCbEntryForm(Organizer::ContactBook &book, QWidget *parent = nullptr);

    QLineEdit *edit(const QString &field) const { return m_edits.value(field); }
    QMap<QString, QString> values() const;

public slots:
    void CbEntBtnOkClick();
    void CbEntBtnCancelClick();

private:
    Organizer::ContactBook &m_book;
    QMap<QString, QLineEdit *> m_edits;
};

} // namespace Orvo::Ui
