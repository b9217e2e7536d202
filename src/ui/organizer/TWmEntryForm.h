#pragma once

#include <QDialog>
#include <QMap>

class QLineEdit;

namespace Orvo::Organizer {
class WebmarkList;
}

namespace Orvo::Ui {

/// "Web Marks": the entry dialog over the webmark the list has appended or put into edit.
/// Enter moves to the next field; OK needs an address; Cancel, Esc and the close box leave
/// the row to be discarded.
class TWmEntryForm final : public QDialog {
    Q_OBJECT
public:
    TWmEntryForm(Organizer::WebmarkList &list, QWidget *parent = nullptr);

    QLineEdit *edit(const QString &field) const { return m_edits.value(field); }
    QMap<QString, QString> values() const;

public slots:
    void WmEntBtnOKClick();
    void WmEntBtnCancelClick();

private:
    Organizer::WebmarkList &m_list;
    QMap<QString, QLineEdit *> m_edits;
};

} // namespace Orvo::Ui
