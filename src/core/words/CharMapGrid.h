#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

namespace Orvo::Words {

/// The character grid of the insert-character dialog: 25 columns by 9 rows of one-byte
/// character codes, the cells' geometry on a control of any size, the hit test, the
/// selected-character number and the character each code stands for in a character set.
class CharMapGrid final {
public:
    static constexpr int Columns = 25;
    static constexpr int Rows = 9;

    /// A Windows character set the combo offers: its name and value.
    struct Charset {
        QString name;
        int value;
    };
    /// The combo's entries, in its order.
    static const QList<Charset> &charsets();
    static constexpr int DefaultCharset = 1;

    /// The code of a cell: 32 + column + 25 * row, except the last cell, which is code 0.
    static int codeOf(int column, int row);
    /// The selected-character number of a cell: 32 + column + 25 * row (256 for the last).
    static int selectedCharOf(int column, int row) { return 32 + column + Columns * row; }
    /// The cell a selected-character number selects; only 32 to 241 are taken.
    static std::optional<QPoint> cellOfSelectedChar(int value);

    /// A cell's area on a control of `size`: right and bottom exclusive, and neighbouring
    /// cells share their border line (a cell's last pixel is the next one's first).
    static QRect cellRect(int column, int row, QSize size);
    /// The cell under a point as (column, row); rows are scanned from the top and a later
    /// row that also holds the point wins. Nullopt outside every cell.
    static std::optional<QPoint> hitTest(QPoint point, QSize size);

    /// The character a one-byte code stands for in a character set (the value of the
    /// charsets() table); empty when the code shows nothing there (code 0, control codes,
    /// a lead byte of a two-byte set).
    static QString characterOf(int code, int charset);
};

} // namespace Orvo::Words
