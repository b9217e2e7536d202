#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTextOption>

#include <algorithm>
#include <array>
#include <Qt>

namespace Orvo::Words {

/// Character properties as RTF sets them; indexes point into the font and colour tables.
struct RtfCharState {
    int font = -1;       // -1: the document's default font
    int halfPoints = 24; // RTF's default size is 12 pt
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int foreground = 0;  // 0: automatic
    int background = 0;  // 0: none
    int script = 0;      // 1 \super, -1 \sub
    int raise = 0;       // \up (positive) or \dn (negative), in half-points
    bool hidden = false; // \v
    QString link;        // the address of the hyperlink field the text shows
    bool operator==(const RtfCharState &) const = default;
};

/// A tab stop: where (twips) and what lines up there.
struct RtfTab {
    int position = 0;
    QTextOption::TabType type = QTextOption::LeftTab;
};

enum class RtfListKind { None, Bullet, Numbered };

/// One level of a list table entry: its number format (\levelnfc) and \leveltext, whose first
/// character counts the ones after it and whose characters below 10 stand for level numbers.
struct RtfListLevel {
    int format = 0;
    QString text;
};

/// Paragraph properties; lengths in twips as the file gives them.
struct RtfParState {
    /// The properties a paragraph sets itself: a style named after them must not undo them.
    enum Direct : unsigned {
        SetAlignment = 1u << 0,
        SetLeftIndent = 1u << 1,
        SetRightIndent = 1u << 2,
        SetFirstIndent = 1u << 3,
        SetSpaceBefore = 1u << 4,
        SetSpaceAfter = 1u << 5,
        SetLineSpacing = 1u << 6,
        SetTabs = 1u << 7,
        SetList = 1u << 8,
        SetOldList = 1u << 9,
        SetPageBreak = 1u << 10,
    };

    Qt::Alignment alignment = Qt::AlignLeft;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    int lineSpacing = 0;       // \sl: 0 single; with lineMultiple 240ths of a line, else twips
    bool lineMultiple = false; // \slmult1
    QList<RtfTab> tabs;
    QTextOption::TabType pendingTabType = QTextOption::LeftTab; // set by \tqr, \tqc, \tqdec for the next \tx
    int listOverride = 0;                                       // \ls; 0 when not in a list
    int listLevel = 0;                                          // \ilvl
    RtfListKind oldStyleList = RtfListKind::None;               // from \pnlvlblt / \pnlvlbody
    bool pageBreakBefore = false;                               // \pagebb
    int style = 0;                                              // \s: the style sheet entry
    bool inTable = false;                                       // \intbl
    int nesting = 0;                                            // \itap: the depth of tables it sits in
    unsigned direct = 0;                                        // Direct flags of what was set since \pard

    /// How many tables the paragraph sits in: \intbl alone means one.
    int tableDepth() const { return std::max(inTable ? 1 : 0, nesting); }
};

/// One cell of a table row definition (\clbrdr..., \clcbpat, merges, \cellx).
struct RtfCellDef {
    enum Side { Top, Left, Bottom, Right };
    int right = 0;               // \cellx: the right edge in twips from the row's left
    std::array<int, 4> border{}; // width in twips of each side, 0 for none
    int borderColor = 0;
    int shading = 0;             // \clcbpat: colour table index, 0 for none
    bool mergeFirst = false;     // \clmgf
    bool merged = false;         // \clmrg: covered by the cell to its left
    bool verticalFirst = false;  // \clvmgf
    bool verticalMerged = false; // \clvmrg: covered by the cell above
};

/// The row definition \trowd starts; it holds for every row until the next \trowd.
struct RtfRowDef {
    QList<RtfCellDef> cells;
    RtfCellDef pending; // the cell whose \cellx is still to come
    int side = -1;      // the border \brdr... words describe; -1 none
    int left = 0;       // \trleft
};

/// What text inside a group means.
enum class RtfDestination {
    Text,
    FontTable,
    ColorTable,
    ListTable,
    ListOverrideTable,
    LevelText,
    FieldInstruction,
    OldList,
    StyleSheet,
    Picture,
    NestedRowDefinition, // \nesttableprops: a nested table row's definition, given after its cells
    Skip
};

/// A \pict group: its kind, sizes and data.
struct RtfPicture {
    enum Kind { Other, Png, Jpeg, Metafile };
    Kind kind = Other;
    int pixelWidth = 0, pixelHeight = 0; // \picw, \pich
    int goalWidth = 0, goalHeight = 0;   // \picwgoal, \pichgoal: twips
    int scaleX = 100, scaleY = 100;      // \picscalex, \picscaley: percent
    QByteArray hex;                      // the data as hex digits
    QByteArray binary;                   // or as \bin bytes
};

/// Everything a group saves and its closing brace restores.
struct RtfGroupState {
    RtfCharState character;
    RtfParState paragraph;
    RtfDestination destination = RtfDestination::Text;
    int unicodeSkip = 1;        // \uc
    qsizetype pictureStart = 0; // offset of the \pict word that made the group a picture
    qsizetype groupStart = 0;   // offset of the group's opening brace
    enum class Kept { None, Footnote, HeaderFooter };
    Kept kept = Kept::None; // a group not shown in the text but written back as it came
};

} // namespace Orvo::Words
