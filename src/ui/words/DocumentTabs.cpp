/*
 * Swaps the tab widget's bar for one that caps each tab's width and elides its caption in the
 * middle, and exposes the text the bar draws for a tab.
 */
#include "ui/words/DocumentTabs.h"

#include <QStyleOptionTab>
#include <QTabBar>

namespace Orvo::Ui {

namespace {

// Caps each tab's width; the bar then elides the caption to the room left (its elide mode).
class DocumentTabBar final : public QTabBar {
public:
    explicit DocumentTabBar(QWidget *parent) : QTabBar(parent)
    {
        setElideMode(Qt::ElideMiddle);
        setUsesScrollButtons(true);
    }

    QString shownText(int index) const
    {
        QStyleOptionTab option;
        // initStyleOption fills in the text as the bar would paint it, which is the caption after
        // eliding.
        initStyleOption(&option, index);
        return option.text;
    }

protected:
    QSize tabSizeHint(int index) const override
    {
        QSize size = QTabBar::tabSizeHint(index);
        // With an average character width of 7 px and a 16 px icon, a tab is at most 7 * 28 + 16 =
        // 212 px wide; shorter captions keep their natural width.
        const int widest =
            fontMetrics().averageCharWidth() * DocumentTabs::ShownCharacters + iconSize().width();
        size.setWidth(qMin(size.width(), widest));
        return size;
    }
};

} // namespace

// A tab widget's bar must be set before any tab is added. shownText's static_cast relies on this
// bar being the one in place.
DocumentTabs::DocumentTabs(QWidget *parent) : QTabWidget(parent) { setTabBar(new DocumentTabBar(this)); }

QString DocumentTabs::shownText(int index) const
{
    return static_cast<const DocumentTabBar *>(tabBar())->shownText(index);
}

} // namespace Orvo::Ui
