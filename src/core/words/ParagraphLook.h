#pragma once

#include <optional>

class QTextCursor;

namespace Orvo::Words {

/// The pop-up menu's four paragraph looks: left, centred or right aligned without
/// numbering, or a bulleted paragraph aligned left. They apply to every paragraph the
/// selection touches.
class ParagraphLook final {
public:
    enum class Kind { Left, Center, Right, Bullet };

    static void apply(QTextCursor &cursor, Kind kind);
    /// The look of the paragraph at the cursor: a numbered paragraph counts by its alignment,
    /// and a justified one matches none of the four.
    static std::optional<Kind> at(const QTextCursor &cursor);
};

} // namespace Orvo::Words
