/*
 * Provides pure size arithmetic for the print-preview window, with no widgets involved. A choice
 * index means Fit Page, Fit Width or No Change for 0 to 2, and a fixed percentage from 3 on.
 * zoomFor turns a choice into a factor; layout uses that factor to size the one or two page
 * panels, places them with 20-pixel gaps and sizes a container at least as large as the scroll
 * box's client area. The remaining functions build labels, check a typed page number, enable the
 * navigation buttons and scroll after a zoom click.
 */
#include "core/words/PreviewZoom.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace Orvo::Words {

const QStringList &PreviewZoom::choices()
{
    static const QStringList list{
        QStringLiteral("Fit Page"), QStringLiteral("Fit Width"), QStringLiteral("No Change"),
        QStringLiteral("25%"),      QStringLiteral("50%"),       QStringLiteral("75%"),
        QStringLiteral("100%"),     QStringLiteral("125%"),      QStringLiteral("150%"),
        QStringLiteral("200%"),     QStringLiteral("300%"),      QStringLiteral("400%")};
    return list;
}

double PreviewZoom::zoomFor(int choice, QSize client, double screenDpi, QSizeF sheetInches, double current)
{
    // The table is indexed by choice - 3 and follows the choices list from "25%" to "400%": choice
    // 6 gives fixed[3] = 1, shown as "100%".
    static const double fixed[] = {0.25, 0.5, 0.75, 1, 1.25, 1.5, 2, 3, 4};
    switch (choice) {
    case FitPage:
        // This leaves 20 pixels around the sheet. For example, a client height of 1020 at 96 dpi
        // on an 11-inch sheet gives 1000 / 96 / 11 ≈ 0.947.
        return (client.height() - 20) / screenDpi / sheetInches.height();
    case FitWidth:
        return (client.width() - 20) / screenDpi / sheetInches.width();
    case NoChange:
        return current;
    default:
        // A choice outside the list keeps the current zoom.
        return choice >= 3 && choice < 12 ? fixed[choice - 3] : current;
    }
}

PreviewZoom::Geometry PreviewZoom::layout(int choice, bool twoPages, QSize client, double screenDpi,
                                          QSizeF sheetInches, double current)
{
    // Unlike zoomFor, layout treats an out-of-range choice as Fit Page.
    if (choice < 0 || choice >= choices().size())
        choice = FitPage;
    Geometry g;
    g.fitPageDown = choice == FitPage;
    g.fitWidthDown = choice == FitWidth;
    // A page never shrinks to nothing, however small the window.
    g.zoom = std::max(0.01, zoomFor(choice, client, screenDpi, sheetInches, current));
    // Two-page view is honoured only with Fit Page.
    g.twoPages = twoPages && choice == FitPage;
    g.panel =
        QSize(int(screenDpi * g.zoom * sheetInches.width()), int(screenDpi * g.zoom * sheetInches.height()));
    // The width needed is each panel plus a 20-pixel gap; for example, a 600-pixel panel needs 620
    // for one page or 1240 for two.
    const int across = g.panel.width() + 20 + (g.twoPages ? g.panel.width() + 20 : 0);
    // When the pages are larger than the client area, the container grows past it and the scroll
    // box can scroll.
    g.container =
        QSize(std::max(across, client.width() - 1), std::max(g.panel.height() + 20, client.height() - 1));
    // The panel is centred vertically when there is room, otherwise it sits 10 pixels from the
    // top. For example, a container 800 high with a 600 panel gives top = 100.
    const int top =
        g.container.height() > g.panel.height() + 20 ? (g.container.height() - g.panel.height()) / 2 : 10;
    // With a container 1000 wide and across = 620, left = 500 - 300 = 200; when the pages fill or
    // overflow the width, left is 10.
    const int left = across < g.container.width() ? g.container.width() / 2 - (across - 20) / 2 : 10;
    g.panelAt = QPoint(left, top);
    // The second panel sits 20 pixels right of the first; its position is computed even in
    // one-page view.
    g.panel2At = QPoint(left + g.panel.width() + 20, top);
    return g;
}

QString PreviewZoom::zoomLabel(double zoom)
{
    // The percentage is rounded and formatted in the current locale: 0.947 gives "95%".
    return QLocale().toString(zoom * 100, 'f', 0) + QLatin1Char('%');
}

QString PreviewZoom::pageLabel(int index, int count)
{
    // The index counts from 0 and is shown counting from 1.
    return QStringLiteral("Page %1 of %2").arg(index + 1).arg(count);
}

std::variant<int, QString> PreviewZoom::pageOfEntry(const QString &entry, int count)
{
    bool ok = false;
    // The checks run in this order: not a number, above count, below 1. With count 5, "7" is
    // refused, "0" is refused, and " 3 " gives page 2.
    const int page = entry.trimmed().toInt(&ok);
    if (!ok)
        return QStringLiteral("Must enter a valid number");
    if (page > count)
        return QStringLiteral("This document only has %1 pages!").arg(count);
    if (page < 1)
        return QStringLiteral("Cannot be less than page 1!");
    return page - 1;
}

QString PreviewZoom::goToPrompt(int count)
{
    return QStringLiteral("Enter page number from 1 to %1").arg(count);
}

PreviewZoom::Navigation PreviewZoom::navigationAt(int index, int count)
{
    const bool after = index + 1 < count;
    const bool before = index > 0;
    // First and Prior need a page before this one, Next and Last need a page after it, and Go To
    // needs at least two pages. For example, index 0 of 1 enables nothing.
    return Navigation{before, before, after, after, count >= 2};
}

QPoint PreviewZoom::scrollAfterZoom(QPoint clicked, QSize oldPanel, QSize newPanel, QSize viewport)
{
    // The clicked point is scaled by the panel's growth, and an old size of zero gives 0. For
    // example, (100, 200) on a panel that grew from 400×600 to 800×1200 becomes (200, 400); with a
    // 500×300 viewport the result is (-50, 250).
    const int x = oldPanel.width() > 0 ? int(double(newPanel.width()) * clicked.x() / oldPanel.width()) : 0;
    const int y =
        oldPanel.height() > 0 ? int(double(newPanel.height()) * clicked.y() / oldPanel.height()) : 0;
    return QPoint(x - viewport.width() / 2, y - viewport.height() / 2);
}

} // namespace Orvo::Words
