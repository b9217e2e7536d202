/*
 * Parses vCard text into cards. read() splits the bytes into physical lines and joins them into
 * logical lines: continuation lines beginning with a space or tab, and quoted-printable lines
 * ending in a soft '='. Each logical line goes to take(), which uses PropertyParser to split it
 * into group, name, parameters and decoded value. take() tracks the open card from BEGIN:VCARD to
 * END, keeps VERSION on the card and every other property in its list. Any error stops the whole
 * read with a message naming the line; `cards` is filled only when the entire file parsed.
 */
#include "core/organizer/VCardReader.h"

#include <QStringDecoder>
#include <cstring>

namespace Orvo::Organizer {

namespace {

QString lineError(int line, const QString &what) { return QStringLiteral("line %1: %2").arg(line).arg(what); }

/// Splits at `separator` where it is not escaped by a backslash, resolving the escapes.
QStringList splitEscaped(const QString &value, QChar separator)
{
    QStringList parts;
    QString part;
    // "a\,b,c" split at ',' gives "a,b" and "c"; a backslash as the last character is kept as a
    // plain character.
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value.at(++i);
            if (next == QLatin1Char('n') || next == QLatin1Char('N'))
                part += QLatin1Char('\n');
            else if (next == QLatin1Char('\\') || next == QLatin1Char(',') || next == QLatin1Char(';')
                     || next == QLatin1Char(':'))
                part += next;
            else
                part += c, part += next; // not an escape this format knows: kept as written
        } else if (c == separator) {
            parts << part;
            part.clear();
        } else {
            part += c;
        }
    }
    // The last part is always added, so an empty value yields one empty part.
    parts << part;
    return parts;
}

/// Where `separator` first stands outside double quotes, or -1.
qsizetype findUnquoted(QByteArrayView text, char separator, qsizetype from = 0)
{
    bool quoted = false;
    for (qsizetype i = from; i < text.size(); ++i) {
        const char c = text[i];
        // A quote toggles the quoted state, so after an unmatched quote no separator is found.
        if (c == '"')
            quoted = !quoted;
        else if (c == separator && !quoted)
            return i;
    }
    return -1;
}

QByteArray unquoted(QByteArrayView text)
{
    QByteArray result = text.trimmed().toByteArray();
    // One surrounding pair of quotes is removed, after trimming.
    if (result.size() >= 2 && result.front() == '"' && result.back() == '"')
        result = result.mid(1, result.size() - 2);
    return result;
}

bool isNameCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

QByteArray decodeQuotedPrintable(QByteArrayView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // An '=' needs two more characters to start an escape; "=41" becomes 'A', while "=4" at
        // the end stays as written.
        const int high = c == '=' && i + 2 < text.size() ? hexDigit(text[i + 1]) : -1;
        const int low = high >= 0 ? hexDigit(text[i + 2]) : -1;
        if (low >= 0) {
            bytes += char(high * 16 + low);
            i += 2;
        } else {
            bytes += c; // a stray '=' is kept as written rather than refusing the card
        }
    }
    return bytes;
}

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

/// One logical line, unfolded, with the line of the file it began on.
struct Logical {
    int line = 0;
    QByteArray bytes;
};

/// Turns the lines of one property into a VCardProperty, or says what is wrong with it.
class PropertyParser {
public:
    bool parse(const Logical &logical, VCardProperty &property, QString &error);

private:
    bool decode(QByteArrayView raw, const QByteArray &encoding, const QByteArray &charset,
                VCardProperty &property, QString &error);
};

bool PropertyParser::parse(const Logical &logical, VCardProperty &property, QString &error)
{
    // Every error below names the line the logical line began on.
    const QByteArrayView text(logical.bytes);
    property.line = logical.line;
    // The first colon outside quotes ends the header, so a quoted parameter value may hold ':'.
    const qsizetype colon = findUnquoted(text, ':');
    if (colon < 0) {
        error = lineError(logical.line, QStringLiteral("the line has no ':' between a name and a value"));
        return false;
    }
    const QByteArrayView header = text.first(colon);
    qsizetype nameEnd = findUnquoted(header, ';');
    if (nameEnd < 0)
        nameEnd = header.size();
    QByteArrayView fullName = header.first(nameEnd);
    // "item1.TEL" gives the group "item1" and the name "TEL"; the last dot splits them.
    const qsizetype dot = fullName.lastIndexOf('.');
    if (dot >= 0) {
        property.group = QString::fromLatin1(fullName.first(dot));
        fullName = fullName.sliced(dot + 1);
    }
    if (fullName.isEmpty() || !std::all_of(fullName.begin(), fullName.end(), isNameCharacter)) {
        error = lineError(logical.line, QStringLiteral("the line does not begin with a property name"));
        return false;
    }
    // Names compare in upper case from here on, whatever case the file used.
    property.name = QString::fromLatin1(fullName).toUpper();

    QByteArray encoding;
    QByteArray charset;
    // `at` stands on the ';' before each parameter in turn.
    qsizetype at = nameEnd;
    while (at < header.size()) {
        qsizetype end = findUnquoted(header, ';', at + 1);
        if (end < 0)
            end = header.size();
        const QByteArrayView parameter = header.sliced(at + 1, end - at - 1);
        at = end;
        const qsizetype equals = parameter.indexOf('=');
        // A parameter without '=' has an empty name, the bare form of older cards ("WORK",
        // "QUOTED-PRINTABLE").
        const QByteArray name =
            equals < 0 ? QByteArray() : parameter.first(equals).trimmed().toByteArray().toUpper();
        const QByteArrayView value = equals < 0 ? parameter : parameter.sliced(equals + 1);
        const QByteArray bare = unquoted(value).toUpper();
        // A bare encoding word counts as ENCODING; any other bare word falls through to the types.
        if (name == "ENCODING"
            || (name.isEmpty()
                && (bare == "QUOTED-PRINTABLE" || bare == "BASE64" || bare == "8BIT" || bare == "7BIT"))) {
            encoding = bare;
        } else if (name == "CHARSET") {
            charset = unquoted(value);
        } else if (name == "PREF") {
            // A PREF that is not a number reads as 0 and is raised to 1.
            property.pref = std::clamp(unquoted(value).toInt(), 1, 100);
        } else if (name == "TYPE" || name.isEmpty()) {
            // TYPE=work,voice, TYPE=work;TYPE=voice and the older bare WORK;VOICE all mean the same.
            qsizetype from = 0;
            // `<=` lets the piece after a trailing comma be visited; it is empty and skipped, and
            // the loop ends once `from` passes the end.
            while (from <= value.size()) {
                qsizetype comma = findUnquoted(value, ',', from);
                if (comma < 0)
                    comma = value.size();
                const QString type = QString::fromUtf8(unquoted(value.sliced(from, comma - from))).toLower();
                // A "pref" type only marks the property preferred if no PREF value was given
                // already.
                if (type == QLatin1String("pref"))
                    property.pref = property.pref ? property.pref : 1;
                else if (!type.isEmpty())
                    property.types << type;
                from = comma + 1;
            }
        }
    }
    // The value is everything after the header's colon.
    return decode(text.sliced(colon + 1), encoding, charset, property, error);
}

bool PropertyParser::decode(QByteArrayView raw, const QByteArray &encoding, const QByteArray &charset,
                            VCardProperty &property, QString &error)
{
    QByteArray bytes;
    // "B" is the newer name for base64 and is treated the same.
    if (encoding == "B" || encoding == "BASE64") {
        QByteArray packed = raw.toByteArray();
        // Spaces and tabs left by unfolding are removed before the strict decode.
        packed.removeIf([](char c) { return c == ' ' || c == '\t'; });
        const auto decoded = QByteArray::fromBase64Encoding(packed, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            error = lineError(property.line,
                              QStringLiteral("the base64 value of %1 is damaged").arg(property.name));
            return false;
        }
        // The value stays empty; only `binary` tells the property held data.
        property.binary = true;
        return true; // no field holds pictures or keys: only their presence is reported
    }
    if (encoding == "QUOTED-PRINTABLE")
        bytes = decodeQuotedPrintable(raw);
    else if (isAscii(raw)) {
        property.value = QString::fromLatin1(raw);
        return true;
    } else
        bytes = raw.toByteArray();

    // Without a CHARSET parameter the bytes are taken as UTF-8.
    const QByteArray charsetName = charset.isEmpty() ? QByteArrayLiteral("UTF-8") : charset;
    QStringDecoder decoder(charsetName.constData());
    if (!decoder.isValid()) {
        error = lineError(
            property.line,
            QStringLiteral("the character set '%1' is unknown").arg(QString::fromLatin1(charsetName)));
        return false;
    }
    property.value = decoder.decode(bytes);
    // Bytes that do not fit the character set refuse the whole file rather than storing damaged
    // text.
    if (decoder.hasError()) {
        error =
            lineError(property.line,
                      QStringLiteral("the text is not valid %1%2")
                          .arg(QString::fromLatin1(charsetName),
                               charset.isEmpty() ? QStringLiteral(" (is the file in another character set?)")
                                                 : QString()));
        return false;
    }
    return true;
}

bool endsSoftBreak(const QByteArray &line)
{
    if (!line.endsWith('='))
        return false;
    const qsizetype colon = findUnquoted(line, ':');
    // The soft break counts only when the header before the value names QUOTED-PRINTABLE, in any
    // case; a line with no name before its colon never continues.
    return colon > 0
        && QByteArrayView(line).first(colon).toByteArray().toUpper().contains("QUOTED-PRINTABLE");
}

} // namespace

// Splitting at QChar(0) and joining with nothing resolves the escapes and keeps the value whole.
QString VCardProperty::text() const { return splitEscaped(value, QChar(0)).join(QString()); }
// "Doe;John;;;" gives "Doe", "John" and three empty parts.
QStringList VCardProperty::components() const { return splitEscaped(value, QLatin1Char(';')); }
QStringList VCardProperty::listItems() const { return splitEscaped(value, QLatin1Char(',')); }

bool VCardReader::read(const QByteArray &data, QList<VCard> &cards, QString &error,
                       const KeepGoing &keepGoing)
{
    // Cleared at once, so `cards` is empty after any failure.
    cards.clear();
    QList<VCard> found;
    std::optional<VCard> card;
    PropertyParser parser;
    const auto fail = [&](const QString &text) {
        error = text;
        return false;
    };

    // Each finished logical line goes through here.
    const auto take = [&](const Logical &logical) -> bool {
        VCardProperty property;
        // Outside a card a line that does not parse is reported as not being a card's start;
        // inside a card the parser's own error stands.
        if (!parser.parse(logical, property, error))
            return card ? false
                        : fail(lineError(logical.line,
                                         QStringLiteral("this is not the start of a card "
                                                        "(BEGIN:VCARD)")));
        // BEGIN with any value but VCARD is kept as an ordinary property of the open card.
        if (property.name == QLatin1String("BEGIN")
            && property.text().trimmed().toUpper() == QLatin1String("VCARD")) {
            if (card)
                return fail(lineError(
                    logical.line,
                    QStringLiteral("a card begins inside the card begun on line %1").arg(card->line)));
            card.emplace();
            card->line = logical.line;
            return true;
        }
        if (!card)
            return fail(
                lineError(logical.line, QStringLiteral("this is not the start of a card (BEGIN:VCARD)")));
        // END closes the open card whatever its value says.
        if (property.name == QLatin1String("END")) {
            found << std::move(*card);
            card.reset();
            return true;
        }
        if (property.name == QLatin1String("VERSION")) {
            card->version = property.text().trimmed();
            return true;
        }
        // BEGIN, END and VERSION do not count towards the limit; only stored properties do.
        if (card->properties.size() >= MaxProperties)
            return fail(lineError(logical.line,
                                  QStringLiteral("the card begun on line %1 has more than %2 properties")
                                      .arg(card->line)
                                      .arg(MaxProperties)));
        card->properties << std::move(property);
        return true;
    };

    Logical current;
    bool softBreak = false;
    int lineNumber = 0;
    qsizetype position = 0;
    const char *bytes = data.constData();
    while (position < data.size()) {
        ++lineNumber;
        const void *newline = std::memchr(bytes + position, '\n', size_t(data.size() - position));
        // The last line may lack a newline; it then runs to the end of the data and `position`
        // passes the size, ending the loop.
        const qsizetype end = newline ? static_cast<const char *>(newline) - bytes : data.size();
        QByteArrayView line(bytes + position, end - position);
        position = end + 1;
        // CR LF and bare LF endings are both accepted.
        if (line.endsWith('\r'))
            line.chop(1);
        // The limit holds for each physical line here and again for the joined logical line below.
        if (line.size() > MaxLineBytes)
            return fail(lineError(lineNumber,
                                  QStringLiteral("the line is longer than %1 MB").arg(MaxLineBytes >> 20)));
        if (line.contains('\0'))
            return fail(lineError(lineNumber, QStringLiteral("the line holds binary data, not text")));
        // Cancellation is polled every 1024 lines with the byte position reached; an empty
        // keepGoing never cancels.
        if ((lineNumber & 1023) == 0 && keepGoing && !keepGoing(position))
            return fail(QStringLiteral("cancelled"));

        const bool folded = !line.isEmpty() && (line.front() == ' ' || line.front() == '\t');
        if (!current.bytes.isEmpty() && (folded || softBreak)) {
            if (softBreak)
                current.bytes.chop(1); // the '=' that joined the lines is not part of the value
            // A fold drops exactly one leading space or tab; a soft break joins the next line
            // whole.
            current.bytes += folded ? line.sliced(1) : line;
            if (current.bytes.size() > MaxLineBytes)
                return fail(lineError(
                    current.line, QStringLiteral("the line is longer than %1 MB").arg(MaxLineBytes >> 20)));
            // The test runs again on the joined bytes, so a chain of soft breaks keeps joining.
            softBreak = endsSoftBreak(current.bytes);
            continue;
        }
        // A blank line ends the pending logical line; it becomes the new current line but, being
        // empty, is never taken.
        if (!current.bytes.isEmpty() && !take(current))
            return false;
        current.bytes = line.toByteArray();
        current.line = lineNumber;
        softBreak = endsSoftBreak(current.bytes);
    }
    // The last logical line has no following line to end it, so it is taken here.
    if (!current.bytes.isEmpty() && !take(current))
        return false;
    if (card)
        return fail(lineError(lineNumber,
                              QStringLiteral("the card begun on line %1 has no END:VCARD; the file "
                                             "is cut short")
                                  .arg(card->line)));
    // A file of only blank lines, or with no BEGIN:VCARD ... END pair, is refused as holding no
    // cards.
    if (found.isEmpty())
        return fail(lineError(1, QStringLiteral("the file holds no cards")));
    cards = std::move(found);
    return true;
}

} // namespace Orvo::Organizer
