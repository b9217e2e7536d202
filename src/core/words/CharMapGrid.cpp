/*
 * Models a 25-by-9 grid of one-byte character codes: the codes and selection numbers of its cells,
 * each cell's pixel rectangle on a control of any size, the cell under a point, and the character
 * a code shows in a chosen character set. cellRect splits each axis with span, and hitTest scans
 * cellRect for every cell. characterOf decodes one byte through a code page chosen by codePageOf,
 * or through a named Johab decoder.
 */
#include "core/words/CharMapGrid.h"

#include "core/words/RtfCodePage.h"

#include <QStringDecoder>
#include <utility>

namespace Orvo::Words {

namespace {

// One axis of the grid: `count` cells over `extent` pixels, the pixels left over going one
// each to the first cells. Returns [start, end) of cell `index`.
std::pair<int, int> span(int index, int count, int extent)
{
    // With count 25 and extent 256, step = 255/25 = 10 and extra = 256 − 250 − 1 = 5. Cells 0 to 4
    // are 11 pixels apart and the rest 10. Cell 4 is [44, 56) and cell 5 is [55, 66), so they
    // share pixel 55. The last cell, 24, is [245, 256), which ends exactly at the extent.
    const int step = (extent - 1) / count;
    const int extra = extent - count * step - 1;
    if (index < extra)
        return {index * (step + 1), (index + 1) * (step + 1) + 1};
    return {index * step + extra, (index + 1) * step + extra + 1};
}

// Character sets whose code page the RTF table does not name.
int codePageOf(int charset)
{
    // Charset 130, JOHAB_CHARSET in charsets(), maps to 1361, which characterOf decodes on its own
    // path. Charset 255, OEM_CHARSET, maps to 437.
    switch (charset) {
    case 1: // the system's default: the Western page on this desktop
    case 2: // symbol fonts draw their own glyphs; by code they read as Western
        return 1252;
    case 130:
        return 1361;
    case 255:
        return 437;
    default:
        return RtfCodePage::fromCharset(charset);
    }
}

} // namespace

const QList<CharMapGrid::Charset> &CharMapGrid::charsets()
{
    static const QList<Charset> table{
        {QStringLiteral("ANSI_CHARSET"), 0},       {QStringLiteral("ARABIC_CHARSET"), 178},
        {QStringLiteral("BALTIC_CHARSET"), 186},   {QStringLiteral("CHINESEBIG5_CHARSET"), 136},
        {QStringLiteral("DEFAULT_CHARSET"), 1},    {QStringLiteral("EASTEUROPE_CHARSET"), 238},
        {QStringLiteral("GB2312_CHARSET"), 134},   {QStringLiteral("GREEK_CHARSET"), 161},
        {QStringLiteral("HANGEUL_CHARSET"), 129},  {QStringLiteral("HEBREW_CHARSET"), 177},
        {QStringLiteral("JOHAB_CHARSET"), 130},    {QStringLiteral("MAC_CHARSET"), 77},
        {QStringLiteral("OEM_CHARSET"), 255},      {QStringLiteral("RUSSIAN_CHARSET"), 204},
        {QStringLiteral("SHIFTJIS_CHARSET"), 128}, {QStringLiteral("SYMBOL_CHARSET"), 2},
        {QStringLiteral("THAI_CHARSET"), 222},     {QStringLiteral("TURKISH_CHARSET"), 162}};
    return table;
}

int CharMapGrid::codeOf(int column, int row)
{
    const int code = selectedCharOf(column, row);
    // Only the last cell, column 24 in row 8, reaches 32 + 24 + 200 = 256, so it becomes code 0.
    // Every other cell keeps a code from 32 to 255.
    return code > 255 ? code - 256 : code;
}

std::optional<QPoint> CharMapGrid::cellOfSelectedChar(int value)
{
    if (value < 32 || value > 241)
        return std::nullopt;
    // For example, 241 − 32 = 209 selects column 9 of row 8.
    return QPoint((value - 32) % Columns, (value - 32) / Columns);
}

QRect CharMapGrid::cellRect(int column, int row, QSize size)
{
    const auto [left, right] = span(column, Columns, size.width());
    const auto [top, bottom] = span(row, Rows, size.height());
    // QRect's two-point constructor includes both corners, so one is taken off the exclusive ends
    // from span.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

std::optional<QPoint> CharMapGrid::hitTest(QPoint point, QSize size)
{
    std::optional<QPoint> hit;
    for (int row = 0; row < Rows; ++row)
        for (int column = 0; column < Columns; ++column)
            if (cellRect(column, row, size).contains(point)) {
                hit = QPoint(column, row);
                break;
            }
    return hit;
}

QString CharMapGrid::characterOf(int code, int charset)
{
    // Code 0, the last cell's code, returns empty before any decoding.
    if (code <= 0 || code > 255)
        return {};
    const char byte = static_cast<char>(code);
    QString text;
    const int codePage = codePageOf(charset);
    // Johab is looked up by name. If no decoder exists, only the ASCII range falls back to the
    // code's own character, and higher bytes stay empty.
    if (codePage == 1361) {
        QStringDecoder johab("Johab", QStringDecoder::Flag::Stateless);
        if (johab.isValid())
            text = johab.decode(QByteArrayView(&byte, 1));
        else if (code < 0x80)
            text = QChar(code);
    } else {
        RtfCodePage::decode(QByteArrayView(&byte, 1), codePage, text);
    }
    // One byte may decode to nothing, to a replacement mark (for example a lone lead byte), or to
    // a control character. Each of these comes back as an empty string.
    if (text.size() != 1 || text.at(0) == QChar::ReplacementCharacter || !text.at(0).isPrint())
        return {};
    return text;
}

} // namespace Orvo::Words
