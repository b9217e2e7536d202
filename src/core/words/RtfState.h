#pragma once

#include <QList>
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
    int foreground = 0; // 0: automatic
    int background = 0; // 0: none
    bool operator==(const RtfCharState &) const = default;
};

enum class RtfListKind { None, Bullet, Numbered };

/// Paragraph properties; lengths in twips as the file gives them.
struct RtfParState {
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    QList<int> tabs;                              // positions in twips; a negative one is right-aligned
    int pendingTabType = 0;                       // set by \tqr / \tqc for the next \tx
    int listOverride = 0;                         // \ls; 0 when not in a list
    int listLevel = 0;                            // \ilvl
    RtfListKind oldStyleList = RtfListKind::None; // from \pnlvlblt / \pnlvlbody
    bool pageBreakBefore = false;                 // \pagebb
};

/// What text inside a group means.
enum class RtfDestination { Text, FontTable, ColorTable, ListTable, ListOverrideTable, OldList, Skip };

/// Everything a group saves and its closing brace restores.
struct RtfGroupState {
    RtfCharState character;
    RtfParState paragraph;
    RtfDestination destination = RtfDestination::Text;
    int unicodeSkip = 1; // \uc
};

} // namespace Orvo::Words
