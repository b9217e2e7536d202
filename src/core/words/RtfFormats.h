#pragma once

#include <QTextFormat>

namespace Orvo::Words::RtfFormats {

// What a QTextDocument has no place for of its own, kept in format properties so a document
// read from RTF writes it back.

/// Block: the name of the style sheet entry the paragraph uses (QString).
constexpr int StyleName = QTextFormat::UserProperty + 0x5210;
/// Character (an object replacement character): hidden text (\v), kept but not shown (QString).
constexpr int HiddenText = QTextFormat::UserProperty + 0x5211;
/// Image: a picture we cannot show, as its whole \pict group, written back unchanged (QByteArray).
constexpr int PictureGroup = QTextFormat::UserProperty + 0x5212;

/// List: the character a bullet list shows, when the file gave one (QString).
constexpr int BulletText = QTextFormat::UserProperty + 0x5213;

/// Character: a footnote's mark, which carries the whole \footnote group to write back (QByteArray).
constexpr int FootnoteGroup = QTextFormat::UserProperty + 0x5214;
/// Character: the number a footnote mark shows (QString); text typed after it is not the mark's.
constexpr int FootnoteMark = QTextFormat::UserProperty + 0x5215;

/// Document (a dynamic property): the file's header and footer groups, written back as they came.
inline constexpr char HeaderFooterGroups[] = "orvoRtfHeaderFooterGroups";

/// The object type of hidden text: no handler is registered, so it takes no room and draws nothing.
constexpr int HiddenTextObject = QTextFormat::UserObject + 0x52;

} // namespace Orvo::Words::RtfFormats
