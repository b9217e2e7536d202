/*
 * Converts between RTF's byte text and Unicode. decode appends bytes in a code page to a string.
 * It uses the built-in 1252 table for the ANSI page, for pages of zero or below, and for pages Qt
 * cannot decode, and QStringDecoder for the rest. fromCharset maps a font charset to a page
 * number, and toAnsi maps a character back to a 1252 byte.
 */
#include "core/words/RtfCodePage.h"

#include <QHash>
#include <QStringDecoder>

#include <memory>

namespace Orvo::Words::RtfCodePage {

namespace {
// 0x80..0x9F of 1252; the rest of the page is Latin-1. Unused places decode as themselves.
constexpr char16_t Cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Grows `out` once and writes UTF-16 units straight into it. Only bytes 0x80–0x9F go through the
// table; every other byte keeps its value, so 0xE9 becomes U+00E9.
void decodeAnsi(QByteArrayView bytes, QString &out)
{
    const qsizetype start = out.size();
    out.resize(start + bytes.size());
    char16_t *dst = reinterpret_cast<char16_t *>(out.data()) + start;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *dst++ = (b >= 0x80 && b < 0xA0) ? Cp1252High[b - 0x80] : char16_t(b);
    }
}

// Four DOS pages take an "IBM" prefix, and any page not listed is tried as "windows-N": 1251
// becomes "windows-1251".
QByteArray decoderName(int codePage)
{
    switch (codePage) {
    case 932:
        return QByteArrayLiteral("Shift_JIS");
    case 936:
        return QByteArrayLiteral("GBK");
    case 949:
        return QByteArrayLiteral("windows-949");
    case 950:
        return QByteArrayLiteral("Big5");
    case 10000:
        return QByteArrayLiteral("macintosh");
    case 437:
    case 850:
    case 852:
    case 866:
        return "IBM" + QByteArray::number(codePage);
    case 65001:
        return QByteArrayLiteral("UTF-8");
    default:
        return "windows-" + QByteArray::number(codePage);
    }
}
} // namespace

// An unlisted charset gives 0, which decode handles with the 1252 table.
int fromCharset(int charset)
{
    switch (charset) {
    case 0:
        return 1252;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    default:
        return 0;
    }
}

void decode(QByteArrayView bytes, int codePage, QString &out)
{
    // Input with no byte at or above 0x80 is appended as it stands, without a table or decoder.
    bool ascii = true;
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) {
        out.append(QLatin1StringView(bytes.data(), bytes.size()));
        return;
    }
    if (codePage == Ansi || codePage <= 0) {
        decodeAnsi(bytes, out);
        return;
    }
    // Decoders are stateful only across calls we do not make, so one per page is reused.
    thread_local QHash<int, std::shared_ptr<QStringDecoder>> decoders;
    // The first use of a page inserts an empty pointer that is filled at once. A decoder that
    // proves invalid stays cached, so later calls for that page go straight to the 1252 table.
    auto &decoder = decoders[codePage];
    if (!decoder)
        decoder = std::make_shared<QStringDecoder>(decoderName(codePage).constData(),
                                                   QStringDecoder::Flag::Stateless);
    if (!decoder->isValid()) {
        decodeAnsi(bytes, out);
        return;
    }
    out.append(decoder->decode(bytes));
}

unsigned char toAnsi(char16_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return static_cast<unsigned char>(ch);
    // The ch >= 0x100 test stops code points 0x80–0x9F, which hold unused places in the table,
    // from matching themselves, so they give 0. A character found at index i gives byte 0x80 + i.
    for (int i = 0; i < 32; ++i)
        if (Cp1252High[i] == ch && ch >= 0x100)
            return static_cast<unsigned char>(0x80 + i);
    return 0;
}

} // namespace Orvo::Words::RtfCodePage
