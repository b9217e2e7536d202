#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace Orvo::Organizer {

/// One content line of a card, its value decoded from its transfer encoding and character set.
struct VCardProperty {
    int line = 0;      // where it starts in the file, from 1
    QString group;     // "item1" of "item1.EMAIL", as written
    QString name;      // upper case
    QStringList types; // the TYPE values, lower case, whichever way they were written
    int pref = 0;      // 1 (most preferred) to 100; 0 when not preferred at all
    QString value;     // the text as written after decoding, escapes still in place
    bool binary = false;

    /// The value as one text, its backslash escapes resolved.
    QString text() const;
    /// The parts of a structured value (N, ADR, ORG) split at unescaped ';', each resolved.
    QStringList components() const;
    /// A list value (CATEGORIES, NICKNAME) split at unescaped ',', each resolved.
    QStringList listItems() const;
    bool hasType(const QString &type) const { return types.contains(type); }
};

struct VCard {
    int line = 0; // the line of BEGIN:VCARD
    QString version;
    QList<VCardProperty> properties;
};

/// Reads the cards of a vCard file (2.1, 3.0 and 4.0): folded lines, quoted-printable with
/// its soft line breaks, base64, CHARSET parameters, grouped names and the three ways of
/// writing TYPE. It reads the whole file or nothing: the first fault ends the reading with a
/// message that names the line, so a damaged file never yields some of its cards. The limits
/// keep a hostile file (one endless line, a card of endless properties) from eating the memory.
class VCardReader final {
public:
    static constexpr qsizetype MaxLineBytes = 8 * 1024 * 1024;
    static constexpr int MaxProperties = 1000;

    /// Called now and then with the bytes read so far; returning false stops the reading.
    using KeepGoing = std::function<bool(qsizetype done)>;

    /// The cards of `data`, or false with `error` ("line 12: ...") and no cards.
    [[nodiscard]] static bool read(const QByteArray &data, QList<VCard> &cards, QString &error,
                                   const KeepGoing &keepGoing = {});
};

} // namespace Orvo::Organizer
