/*
 * Converts between a parsed vCard and the contact book's field map. fromCard first sorts the
 * card's properties into lists by kind. It then takes one name, company, phone, fax, e-mail, PGP
 * identity, address and category, and names everything else it leaves behind. Values are written
 * through Mapper, which cuts over-wide values to the `contacts` widths and records them as
 * shortened, and notes that do not fit the one-line field become dated notes. toVCard goes the
 * other way, escaping each value and folding each content line before appending it.
 */
#include "core/organizer/ContactCard.h"

#include <QSet>

namespace Orvo::Organizer {

namespace {

// Field names of the `contacts` table: the keys of CardContact::fields and of the map toVCard
// reads.
const QString Greeting = QStringLiteral("Greeting");
const QString FirstName = QStringLiteral("FirstName");
const QString LastName = QStringLiteral("LastName");
const QString CompanyName = QStringLiteral("CompanyName");
// The three address lines sit in an array so the address code can set them by index in a loop.
const QString Address[3] = {QStringLiteral("Address1"), QStringLiteral("Address2"),
                            QStringLiteral("Address3")};
const QString PhoneNumber = QStringLiteral("PhoneNumber");
const QString FaxNumber = QStringLiteral("FaxNumber");
const QString EMailAddress = QStringLiteral("EMailAddress");
const QString PGPIdentity = QStringLiteral("PGPIdentity");
const QString Category = QStringLiteral("Category");
const QString Notes = QStringLiteral("Notes");

/// A PGP identity has no property of its own in the format; this one is ours.
const QString PgpProperty = QStringLiteral("X-PGP-IDENTITY");

/// Properties that say something about the card, not about the person: nothing is lost
/// when they are not kept.
const QSet<QString> &aboutTheCard()
{
    // Matched by exact name in fromCard; a property named here is neither mapped nor reported as
    // left out.
    static const QSet<QString> names = {QStringLiteral("PRODID"), QStringLiteral("UID"),
                                        QStringLiteral("REV"),    QStringLiteral("KIND"),
                                        QStringLiteral("SOURCE"), QStringLiteral("CLIENTPIDMAP"),
                                        QStringLiteral("X-ABUID")};
    return names;
}

/// A number written as a tel: address (as 4.0 cards do) is stored as the number alone.
QString phoneText(const VCardProperty &property)
{
    // simplified() comes first so surrounding spaces cannot hide the prefix; "tel:" is four
    // characters, so "tel:12345" is stored as "12345".
    const QString number = property.text().simplified();
    return number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive) ? number.mid(4) : number;
}

QString joined(const QStringList &parts, const QString &separator)
{
    // Each part is simplified and empty ones are dropped, so no separator doubles up: {"a", " ",
    // "b"} joined with ", " gives "a, b". All parts empty gives an empty string, which callers
    // test to see whether anything was given.
    QStringList kept;
    for (const QString &part : parts) {
        const QString simple = part.simplified();
        if (!simple.isEmpty())
            kept << simple;
    }
    return kept.join(separator);
}

/// The preferred property among `candidates`: the lowest PREF, else the first one written.
const VCardProperty *preferred(const QList<const VCardProperty *> &candidates)
{
    // The first candidate is taken outright; a later one replaces it only if it has a PREF (zero
    // counts as none) and the current best has none or a higher one. PREFs 0, 2, 1 in that order
    // pick the third; all 0 pick the first; an empty list gives nullptr.
    const VCardProperty *best = nullptr;
    for (const VCardProperty *candidate : candidates) {
        if (!best || (candidate->pref && (!best->pref || candidate->pref < best->pref)))
            best = candidate;
    }
    return best;
}

// Writes values into one CardContact while keeping the width rule and the left-out list; it holds
// references, so it must not outlive `widths` or `contact`.
class Mapper {
public:
    Mapper(const ContactCard::Widths &widths, CardContact &contact) : m_widths(widths), m_contact(contact) {}

    void set(const QString &field, const QString &value)
    {
        // A field missing from the widths gives 0, meaning no limit. A 40-character value for a
        // 30-wide field is stored as its first 30 characters, trimmed, and the field is named in
        // shortened.
        const int width = m_widths.contact.value(field);
        if (width > 0 && value.size() > width) {
            m_contact.fields.insert(field, value.left(width).trimmed());
            m_contact.shortened << field;
        } else {
            m_contact.fields.insert(field, value);
        }
    }

    void note(const QString &text)
    {
        // std::max keeps a zero or negative width from looping forever. 600 characters at width
        // 250 give pieces of 250, 250 and 100; an empty text gives none.
        const int width = std::max(1, m_widths.note);
        for (qsizetype at = 0; at < text.size(); at += width)
            m_contact.notes << text.mid(at, width);
    }

    /// Maps the preferred one of `candidates`; the others are reported.
    const VCardProperty *pick(const QList<const VCardProperty *> &candidates, const QString &name)
    {
        const VCardProperty *chosen = preferred(candidates);
        // Each candidate not chosen adds one entry, so a card with three phones reports "TEL (more
        // than one)" twice.
        for (const VCardProperty *candidate : candidates)
            if (candidate != chosen)
                m_contact.unmapped << QStringLiteral("%1 (more than one)").arg(name);
        return chosen;
    }

private:
    const ContactCard::Widths &m_widths;
    CardContact &m_contact;
};

// Backslash, comma and semicolon get a backslash so they are not read as separators; a line feed
// becomes the two characters \n, and a carriage return is dropped so a CRLF becomes a single \n.
QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char(',') || c == QLatin1Char(';'))
            out += QLatin1Char('\\'), out += c;
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c != QLatin1Char('\r'))
            out += c;
    }
    return out;
}

/// Appends one content line, folded so that no line passes 75 bytes and no character is split.
void appendLine(QByteArray &out, const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    qsizetype start = 0;
    qsizetype limit = 75;
    // A 100-byte ASCII line goes out as 75 bytes, CRLF and a space, then the remaining 25 bytes
    // and CRLF.
    while (bytes.size() - start > limit) {
        qsizetype cut = start + limit;
        // A byte of the form 10xxxxxx continues a UTF-8 character, so the cut moves back until it
        // lands on the first byte of one.
        while (cut > start && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
            --cut; // never between the bytes of one character
        out += QByteArrayView(bytes).sliced(start, cut - start);
        out += "\r\n ";
        start = cut;
        limit = 74; // the leading space of a continuation counts
    }
    out += QByteArrayView(bytes).sliced(start);
    out += "\r\n";
}

} // namespace

std::optional<CardContact> ContactCard::fromCard(const VCard &card, const Widths &widths)
{
    // Properties are gathered first and mapped afterwards, so the preferred one of each kind can
    // be chosen wherever it stands in the card.
    CardContact contact;
    contact.line = card.line;
    Mapper map(widths, contact);

    const VCardProperty *name = nullptr;
    const VCardProperty *formatted = nullptr;
    QList<const VCardProperty *> phones, faxes, mails, addresses, organisations, categories, notes, pgp;
    for (const VCardProperty &property : card.properties) {
        const QString &kind = property.name;
        // Only the first N and the first FN are used; a repeated one is neither used nor reported,
        // since the last branch excludes both names.
        if (kind == QLatin1String("N") && !name)
            name = &property;
        else if (kind == QLatin1String("FN") && !formatted)
            formatted = &property;
        else if (kind == QLatin1String("TEL"))
            (property.hasType(QStringLiteral("fax")) ? faxes : phones) << &property;
        else if (kind == QLatin1String("EMAIL"))
            mails << &property;
        else if (kind == QLatin1String("ADR"))
            addresses << &property;
        else if (kind == QLatin1String("ORG"))
            organisations << &property;
        else if (kind == QLatin1String("CATEGORIES"))
            categories << &property;
        else if (kind == QLatin1String("NOTE"))
            notes << &property;
        else if (kind == PgpProperty)
            pgp << &property;
        else if (!aboutTheCard().contains(kind) && kind != QLatin1String("N") && kind != QLatin1String("FN"))
            contact.unmapped << kind;
    }

    QString last, first, greeting;
    if (name) {
        // N components are family name, given name, additional names, prefixes and suffixes; the
        // prefix becomes the greeting, and middle names and suffixes are only reported.
        const QStringList parts = name->components();
        last = parts.value(0).simplified();
        first = parts.value(1).simplified();
        greeting = parts.value(3).simplified();
        if (!parts.value(2).simplified().isEmpty())
            contact.unmapped << QStringLiteral("N (middle names)");
        if (!parts.value(4).simplified().isEmpty())
            contact.unmapped << QStringLiteral("N (name suffixes)");
    }
    if (last.isEmpty() && formatted) {
        // "Ann Marie Smith": the last word is the family name, as most address books guess.
        const QString full = formatted->text().simplified();
        // A formatted name of one word has no space, so it all becomes the last name and the first
        // name stays empty.
        const qsizetype space = full.lastIndexOf(QLatin1Char(' '));
        last = space < 0 ? full : full.mid(space + 1);
        if (first.isEmpty() && space > 0)
            first = full.left(space);
    }
    // ORG components are the organisation and then its units; only the first is kept, and any
    // non-empty unit is reported once.
    const VCardProperty *organisation = map.pick(organisations, QStringLiteral("ORG"));
    const QStringList units = organisation ? organisation->components() : QStringList();
    const QString company = units.value(0).simplified();
    if (units.size() > 1 && !joined(units.mid(1), QString()).isEmpty())
        contact.unmapped << QStringLiteral("ORG (departments)");
    if (last.isEmpty())
        last = company; // a card for a firm names no person
    // With no family name, formatted name or organisation there is nothing to file the contact
    // under, so the card is rejected.
    if (last.isEmpty())
        return std::nullopt;

    // The last name is always set; the other fields only when non-empty, so an absent value leaves
    // the field out of the map.
    map.set(LastName, last);
    if (!first.isEmpty())
        map.set(FirstName, first);
    if (!greeting.isEmpty())
        map.set(Greeting, greeting);
    if (!company.isEmpty())
        map.set(CompanyName, company);
    if (const VCardProperty *phone = map.pick(phones, QStringLiteral("TEL")))
        map.set(PhoneNumber, phoneText(*phone));
    // A fax is a TEL typed fax, split off above, so phones and faxes each choose their preferred
    // one separately.
    if (const VCardProperty *fax = map.pick(faxes, QStringLiteral("TEL (fax)")))
        map.set(FaxNumber, phoneText(*fax));
    if (const VCardProperty *mail = map.pick(mails, QStringLiteral("EMAIL")))
        map.set(EMailAddress, mail->text().simplified());
    if (const VCardProperty *identity = map.pick(pgp, PgpProperty))
        map.set(PGPIdentity, identity->text().simplified());
    if (const VCardProperty *address = map.pick(addresses, QStringLiteral("ADR"))) {
        // Post box, extended address, street | locality, region, code | country.
        const QStringList parts = address->components();
        const QString street = joined({parts.value(0), parts.value(1), parts.value(2)}, QStringLiteral(", "));
        const QString place =
            joined({joined({parts.value(3), parts.value(4)}, QStringLiteral(", ")), parts.value(5)},
                   QStringLiteral(" "));
        const QString lines[3] = {street, place, parts.value(6).simplified()};
        for (int i = 0; i < 3; ++i)
            if (!lines[i].isEmpty())
                map.set(Address[i], lines[i]);
    }
    // Items of every CATEGORIES property are pooled in card order; the first non-empty one is kept
    // and each further item is reported once.
    QStringList categoryItems;
    for (const VCardProperty *property : std::as_const(categories))
        for (const QString &item : property->listItems())
            if (!item.simplified().isEmpty())
                categoryItems << item.simplified();
    if (!categoryItems.isEmpty())
        map.set(Category, categoryItems.takeFirst());
    for (qsizetype i = 0; i < categoryItems.size(); ++i)
        contact.unmapped << QStringLiteral("CATEGORIES (more than one)");

    // The first note that fits the contact's one-line note goes there; any other note, or
    // a longer one, is kept whole as dated notes under the contact.
    const int noteWidth = widths.contact.value(Notes);
    for (const VCardProperty *property : std::as_const(notes)) {
        const QString text = property->text().trimmed();
        if (text.isEmpty())
            continue;
        if (!contact.fields.contains(Notes) && !text.contains(QLatin1Char('\n'))
            && (noteWidth <= 0 || text.size() <= noteWidth))
            contact.fields.insert(Notes, text);
        else
            map.note(text);
    }
    return contact;
}

QByteArray ContactCard::toVCard(const QMap<QString, QString> &fields, const QStringList &notes)
{
    // Every field value goes through escaped(); a field absent from the map gives an empty value.
    const auto value = [&fields](const QString &field) { return escaped(fields.value(field)); };
    QByteArray out;
    out += "BEGIN:VCARD\r\nVERSION:4.0\r\n";
    // FN joins greeting, first and last name with single spaces, skipping empty ones, so a contact
    // with only a last name gets just that name.
    const QString full = joined({fields.value(Greeting), fields.value(FirstName), fields.value(LastName)},
                                QStringLiteral(" "));
    appendLine(out, QStringLiteral("FN:") + escaped(full));
    // N is family;given;additional;prefix;suffix, the slots fromCard reads, so the greeting comes
    // back through the prefix slot.
    appendLine(out, QStringLiteral("N:%1;%2;;%3;").arg(value(LastName), value(FirstName), value(Greeting)));
    if (!fields.value(CompanyName).isEmpty())
        appendLine(out, QStringLiteral("ORG:") + value(CompanyName));
    // Address1 goes in the street slot, Address2 in locality and Address3 in country, which
    // fromCard maps back to the same three lines; the property is written only if some line has
    // text.
    if (!joined({fields.value(Address[0]), fields.value(Address[1]), fields.value(Address[2])}, QString())
             .isEmpty())
        appendLine(
            out,
            QStringLiteral("ADR:;;%1;%2;;;%3").arg(value(Address[0]), value(Address[1]), value(Address[2])));
    if (!fields.value(PhoneNumber).isEmpty())
        appendLine(out, QStringLiteral("TEL;VALUE=text;TYPE=voice:") + value(PhoneNumber));
    if (!fields.value(FaxNumber).isEmpty())
        appendLine(out, QStringLiteral("TEL;VALUE=text;TYPE=fax:") + value(FaxNumber));
    if (!fields.value(EMailAddress).isEmpty())
        appendLine(out, QStringLiteral("EMAIL:") + value(EMailAddress));
    if (!fields.value(Category).isEmpty())
        appendLine(out, QStringLiteral("CATEGORIES:") + value(Category));
    if (!fields.value(PGPIdentity).isEmpty())
        appendLine(out, PgpProperty + QLatin1Char(':') + value(PGPIdentity));
    if (!fields.value(Notes).isEmpty())
        appendLine(out, QStringLiteral("NOTE:") + value(Notes));
    // Each dated note becomes its own NOTE after the one-line Notes field; empty notes are
    // skipped.
    for (const QString &note : notes)
        if (!note.isEmpty())
            appendLine(out, QStringLiteral("NOTE:") + escaped(note));
    out += "END:VCARD\r\n";
    return out;
}

} // namespace Orvo::Organizer
