#pragma once

#include <QByteArrayView>
#include <QString>

namespace Orvo::Words {

/// Windows code pages as RTF uses them: the fast 1252 table both ways, the font-charset to
/// code-page map, and decoding of any other page through QStringDecoder.
namespace RtfCodePage {

constexpr int Ansi = 1252;

/// The code page a font's \fcharset stands for, or 0 when the charset names none.
int fromCharset(int charset);

/// Appends the bytes in the given code page to out (1252 when the page is unknown).
void decode(QByteArrayView bytes, int codePage, QString &out);

/// The 1252 byte for a character, or 0 when 1252 has none.
unsigned char toAnsi(char16_t ch);

} // namespace RtfCodePage
} // namespace Orvo::Words
