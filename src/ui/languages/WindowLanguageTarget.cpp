/*
 * Applies a language table's records to the widgets of one window. Every call looks a control up
 * by objectName through control(), which keeps only widgets whose top-level window is this one.
 * find reports the control's kind and item count, so the caller knows which records fit. The
 * setters then write captions, texts, item lists or hints according to the widget's real type. A
 * name that matches nothing yields an empty Control, and every setter then does nothing.
 */
#include "ui/languages/WindowLanguageTarget.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <algorithm>
#include <functional>

namespace Orvo::Ui {

using Languages::LanguageTarget;

namespace {

/// The tab widget that shows `page` as one of its pages, if any.
QTabWidget *tabWidgetOf(QWidget *page)
{
    // A QTabWidget keeps its pages in an inner QStackedWidget, so a page's parent is that stack
    // and the stack's parent is the tab widget.
    auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget());
    return stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
}

/// The nodes of a tree in tree order: each node, then its children.
QList<QTreeWidgetItem *> treeOrder(QTreeWidget *tree)
{
    QList<QTreeWidgetItem *> nodes;
    // std::function lets the lambda call itself; a tree of A (children A1, A2) and B yields A, A1,
    // A2, B.
    std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *item) {
        nodes << item;
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i));
    return nodes;
}

/// A status bar's panels: its labels, left to right.
QList<QLabel *> panelsOf(QStatusBar *bar)
{
    // Only direct children count. Sorting by x gives the order the labels are seen in, whatever
    // order they were added in.
    QList<QLabel *> panels = bar->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    std::sort(panels.begin(), panels.end(), [](QLabel *a, QLabel *b) { return a->x() < b->x(); });
    return panels;
}

} // namespace

QWidget *WindowLanguageTarget::control(const QString &name) const
{
    if (m_window.objectName() == name)
        return &m_window;
    // Dialogs the window owns (Setup, help) carry their own names and stay English.
    const auto found = m_window.findChildren<QWidget *>(name);
    // findChildren also searches inside owned dialogs; the first match whose window() is this
    // window wins, so a same-named widget in a dialog is passed over.
    for (QWidget *widget : found)
        if (widget->window() == &m_window)
            return widget;
    return nullptr;
}

LanguageTarget::Control WindowLanguageTarget::find(const QString &name) const
{
    Control result;
    QWidget *widget = control(name);
    if (!widget)
        return result;
    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        result.kind = Kind::Combo;
        result.items = combo->count();
    } else if (auto *list = qobject_cast<QListWidget *>(widget)) {
        result.kind = Kind::List;
        result.items = list->count();
    } else if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
        result.kind = Kind::List;
        result.items = tabs->count();
    } else if (auto *tree = qobject_cast<QTreeWidget *>(widget)) {
        result.kind = Kind::Tree;
        result.items = int(treeOrder(tree).size());
    } else if (auto *grid = qobject_cast<QTableView *>(widget)) {
        // A table's items are its column headers, and the count is zero when it has no model.
        result.kind = Kind::Grid;
        result.items = grid->model() ? grid->model()->columnCount() : 0;
    } else if (auto *bar = qobject_cast<QStatusBar *>(widget)) {
        result.kind = Kind::StatusBar;
        result.items = int(panelsOf(bar).size());
    } else {
        // Pages first: a page that is a label (the placeholder of a page without data)
        // is still captioned by its tab.
        result.kind = Kind::Plain;
        result.hasCaption = qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLabel *>(widget)
            || qobject_cast<QGroupBox *>(widget) || tabWidgetOf(widget);
        result.hasText = qobject_cast<QLineEdit *>(widget);
    }
    return result;
}

void WindowLanguageTarget::setWindowCaption(const QString &text) { m_window.setWindowTitle(text); }

void WindowLanguageTarget::setCaption(const QString &name, const QString &text)
{
    QWidget *widget = control(name);
    // The tab check comes first, so a label used as a page gets its tab renamed and keeps its own
    // text.
    if (QTabWidget *tabs = widget ? tabWidgetOf(widget) : nullptr)
        tabs->setTabText(tabs->indexOf(widget), text); // a page's caption is its tab's
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        button->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(widget))
        label->setText(text);
    else if (auto *group = qobject_cast<QGroupBox *>(widget))
        group->setTitle(text);
}

void WindowLanguageTarget::setText(const QString &name, const QString &text)
{
    QWidget *widget = control(name);
    // Other widgets are left unchanged. An empty text clears a status bar's temporary message
    // instead of showing nothing.
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        edit->setText(text);
    else if (auto *bar = qobject_cast<QStatusBar *>(widget))
        text.isEmpty() ? bar->clearMessage() : bar->showMessage(text);
}

void WindowLanguageTarget::setItems(const QString &name, const QStringList &texts)
{
    QWidget *widget = control(name);
    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        const int selected = combo->currentIndex();
        // Each loop stops at the shorter of the texts and the items: 3 texts for 5 items rename
        // items 0 to 2, and extra texts are dropped.
        for (int i = 0; i < texts.size() && i < combo->count(); ++i)
            combo->setItemText(i, texts[i]);
        if (combo->currentIndex() != selected)
            combo->setCurrentIndex(selected);
        // A longer language must still fit: measure the items again.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        combo->updateGeometry();
    } else if (auto *list = qobject_cast<QListWidget *>(widget)) {
        for (int i = 0; i < texts.size() && i < list->count(); ++i)
            list->item(i)->setText(texts[i]);
    } else if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
        for (int i = 0; i < texts.size() && i < tabs->count(); ++i)
            tabs->setTabText(i, texts[i]);
    } else if (auto *tree = qobject_cast<QTreeWidget *>(widget)) {
        // With sorting on, a changed text could move siblings mid-loop and shift the tree order
        // taken below; turning sorting back on sorts once with the new texts.
        const bool sorted = tree->isSortingEnabled();
        tree->setSortingEnabled(false); // nodes keep their places while they change
        const QList<QTreeWidgetItem *> nodes = treeOrder(tree);
        for (int i = 0; i < texts.size() && i < nodes.size(); ++i)
            nodes[i]->setText(0, texts[i]);
        tree->setSortingEnabled(sorted);
    } else if (auto *grid = qobject_cast<QTableView *>(widget)) {
        QAbstractItemModel *model = grid->model();
        for (int i = 0; model && i < texts.size() && i < model->columnCount(); ++i)
            model->setHeaderData(i, Qt::Horizontal, texts[i], Qt::DisplayRole);
    } else if (auto *bar = qobject_cast<QStatusBar *>(widget)) {
        const QList<QLabel *> panels = panelsOf(bar);
        for (int i = 0; i < texts.size() && i < panels.size(); ++i)
            panels[i]->setText(texts[i]);
    }
}

void WindowLanguageTarget::setHint(const QString &name, const QString &text)
{
    QWidget *widget = control(name);
    // The accessible name is replaced only when it is non-empty and equals the trimmed tool tip,
    // so a name set on its own is kept; the comparison must happen before the tool tip changes.
    if (!widget)
        return;
    // An icon-only button is named for assistive tools by its tool tip; the name follows.
    if (!widget->accessibleName().isEmpty() && widget->accessibleName() == widget->toolTip().trimmed())
        widget->setAccessibleName(text.trimmed());
    widget->setToolTip(text);
}

} // namespace Orvo::Ui
