#pragma once

#include <QString>
#include <QStringList>

namespace Orvo::Languages {

/// What a language table is applied to: the named controls of one window, as the table
/// sees them. The window's side finds a control by name and tells its kind; the table
/// decides which text goes where.
class LanguageTarget {
public:
    enum class Kind {
        Missing,   // no control of that name on the window
        Plain,     // a caption and/or a text (buttons, labels, check boxes, group boxes, pages, edits)
        List,      // list items; items past the last record covered become empty
        Combo,     // as List, and the selected item stays selected
        Grid,      // column titles
        StatusBar, // its simple text, then its panels
        Tree,      // nodes in tree order
    };

    struct Control {
        Kind kind = Kind::Missing;
        int items = 0; // the items, columns, panels or nodes it holds
        bool hasCaption = false;
        bool hasText = false;
        bool hasHint = true; // every control can carry a tool tip
    };

    virtual ~LanguageTarget() = default;

    virtual Control find(const QString &name) const = 0;
    virtual void setWindowCaption(const QString &text) = 0;
    virtual void setCaption(const QString &name, const QString &text) = 0;
    /// An edit's text, or a status bar's simple text.
    virtual void setText(const QString &name, const QString &text) = 0;
    /// Items, column titles, panels or nodes 0 .. texts.size() - 1 of a control.
    virtual void setItems(const QString &name, const QStringList &texts) = 0;
    virtual void setHint(const QString &name, const QString &text) = 0;
};

} // namespace Orvo::Languages
