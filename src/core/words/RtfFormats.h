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

/// The object type of hidden text: no handler is registered, so it takes no room and draws nothing.
constexpr int HiddenTextObject = QTextFormat::UserObject + 0x52;

} // namespace Orvo::Words::RtfFormats
