#pragma once

#include <QByteArray>
#include <QString>

namespace Orvo::Mail {

/// HTML mail as the reading pane shows it: text laid out from the markup (paragraphs and
/// headings set apart, list items marked, a link followed by its address, table cells side
/// by side), without what a browser never shows as text (scripts, style sheets, the head).
/// Nothing is loaded while reading it: no pictures, no network, no files.
class HtmlText final {
public:
    /// `html` in UTF-8, whatever charset the markup itself declares.
    static QString toText(const QByteArray &html);
};

} // namespace Orvo::Mail
