#pragma once

#include <QTabWidget>

namespace Orvo::Ui {

/// The document tabs of the word processor. A tab's text is the document's caption, which
/// other commands read back; what the tab bar draws of it is shortened in the middle when the
/// name is long, so the tabs of long file names still fit side by side and keep both the start
/// of the name and its extension in view.
class DocumentTabs final : public QTabWidget {
    Q_OBJECT
public:
    /// About how many characters of a caption a tab shows before shortening it.
    static constexpr int ShownCharacters = 28;

    explicit DocumentTabs(QWidget *parent = nullptr);

    /// The text the tab bar draws for the tab at `index`.
    QString shownText(int index) const;
};

} // namespace Orvo::Ui
