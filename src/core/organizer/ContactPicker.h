#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace Orvo::Store {
class Table;
}

namespace Orvo::Organizer {

/// The contacts table while a dialog picks a contact from it (an e-mail or fax recipient,
/// the addressee of a letter): filtered while the picker lives, three sort orders, and the
/// table back unfiltered on the last-name order when the picker goes, however it goes.
class ContactPicker final {
public:
    /// With a field named, only the contacts that have text in it are shown, on the
    /// last-name order; without one, the filter set last applies, on the order as it is.
    explicit ContactPicker(Store::Table &contacts, const QString &requiredField = {});
    ~ContactPicker();
    ContactPicker(const ContactPicker &) = delete;
    ContactPicker &operator=(const ContactPicker &) = delete;

    /// "Last Name", "Company Name", "Category".
    static QStringList sortCaptions();
    /// The index behind each caption: "lastname.idx", "compname.idx", "category.idx".
    static QString indexOf(int sortChoice);
    /// Switches to a sort order and moves to the first contact.
    void sortBy(int sortChoice);

    bool isEmpty() const;
    /// The current contact's value of a field, exactly as stored; empty with no contact.
    QString text(const QString &field) const;
    /// A field's values of the contacts at these positions of the list, in the order given;
    /// the current row is the last of them afterwards.
    QStringList textsAt(const QString &field, const QList<int> &positions);
    Store::Table &contacts() { return m_contacts; }

private:
    Store::Table &m_contacts;
};

} // namespace Orvo::Organizer
