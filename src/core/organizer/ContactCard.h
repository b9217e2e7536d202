#pragma once

#include "core/organizer/VCardReader.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace Orvo::Organizer {

/// A contact as a card brings it: the values for the contact's fields, the notes that go
/// under it, and what the card held that has no field here.
struct CardContact {
    int line = 0;
    QMap<QString, QString> fields; // by field name of `contacts`
    QStringList notes;             // dated notes, each fitting the notes' field
    QStringList unmapped;          // "BDAY", "TEL (more than one)"..., once per occurrence
    QStringList shortened;         // the fields whose value was cut to fit
};

/// Maps a card onto the contact book's fields and back. A card holds more than a contact
/// here: one phone, one fax, one e-mail, one address of three lines and one category are
/// kept (the preferred ones where the card says which), the rest is named so the user hears
/// what was left behind. Values longer than their field are cut and named too, because the
/// entry dialog would cut them at the next edit anyway.
class ContactCard final {
public:
    /// The widths of the contact fields and of a dated note, in characters.
    struct Widths {
        QHash<QString, int> contact;
        int note = 250;
    };

    /// The contact of `card`, or nullopt when the card gives no name at all (no N, FN or ORG).
    static std::optional<CardContact> fromCard(const VCard &card, const Widths &widths);

    /// One vCard 4.0 card (CRLF lines, folded at 75 bytes) for a contact and its dated notes.
    static QByteArray toVCard(const QMap<QString, QString> &fields, const QStringList &notes);
};

} // namespace Orvo::Organizer
