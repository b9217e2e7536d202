/*
 * Turns a password into hex text and back with a keyed running sum. Transform does both
 * directions, chosen by Action, and the static scramble and unscramble build a one-off instance
 * around it.
 */
#include "core/mail/TVeilEncryption.h"

#include <QRandomGenerator>

namespace Orvo::Mail {

namespace {
// Stands in for an empty key; the suite always sets one, so this is a last resort.
constexpr char FallbackKey[] = "Veil7Kx";

// Reads the two hex digits at index; bad or missing digits read as 0.
int hexPair(const QString &text, int index)
{
    bool ok = false;
    const int value = text.mid(index, 2).toInt(&ok, 16);
    return ok ? value : 0;
}

QString hex2(int value) { return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper(); }
} // namespace

QByteArray TVeilEncryption::keyBytes() const
{
    return Key.isEmpty() ? QByteArray(FallbackKey) : Key.toUtf8();
}

void TVeilEncryption::Transform()
{
    Output.clear();
    if (Input.isEmpty())
        return;
    const QByteArray key = keyBytes();
    int keyPosition = 0;
    auto nextKey = [&] {
        const int code = static_cast<unsigned char>(key[keyPosition]);
        // The key repeats: after its last byte the position wraps back to the first.
        keyPosition = (keyPosition + 1) % key.size();
        return code;
    };

    if (Action == TActionType::atEncryption) {
        const int start = drawStart ? drawStart() & 0xFF : int(QRandomGenerator::global()->bounded(256));
        Output = hex2(start);
        int previous = start;
        for (const char byte : Input.toUtf8()) {
            // Example: start 16 and byte 65 give 81, which is XORed with the next key byte and
            // then becomes previous, so each output pair depends on every earlier byte.
            int t = (static_cast<unsigned char>(byte) + previous) % 255;
            t ^= nextKey();
            Output += hex2(t);
            previous = t;
        }
        return;
    }

    QByteArray plain;
    // The first pair is the start value. Each later pair undoes one step: XOR with the same key
    // byte gives 81 back, and 81 minus the previous 16 gives 65.
    int previous = hexPair(Input, 0);
    int position = 2;
    do {
        const int c = hexPair(Input, position);
        const int d = c ^ nextKey();
        plain += char(previous < d ? d - previous : d + 255 - previous);
        previous = c;
        position += 2;
    } while (position < Input.size());
    Output = QString::fromUtf8(plain);
}

QString TVeilEncryption::scramble(const QString &plain, const QString &key)
{
    TVeilEncryption veil;
    veil.Key = key;
    veil.Action = TActionType::atEncryption;
    veil.Input = plain;
    veil.Transform();
    return veil.Output;
}

QString TVeilEncryption::unscramble(const QString &scrambled, const QString &key)
{
    TVeilEncryption veil;
    veil.Key = key;
    veil.Action = TActionType::atDecryption;
    veil.Input = scrambled;
    veil.Transform();
    return veil.Output;
}

} // namespace Orvo::Mail
