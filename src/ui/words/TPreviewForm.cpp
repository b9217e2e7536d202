/*
 * Shows the laid-out pages in a print preview: a toolbar above a scroll area whose container holds
 * one or two framed page boxes. PreviewZoom does the arithmetic. formatWindow hands it the zoom
 * choice, the view, the viewport size, the screen DPI, the sheet size and the current zoom, then
 * places the panels and sets the toggles from the Geometry it returns. goToPage clamps the page
 * and asks PreviewZoom which navigation buttons to enable. An event filter lays out again when the
 * viewport is resized, and it turns presses on the first page box into zooming or panning,
 * depending on the tool. Printing passes the page printer to PagedPrinting and shows a wait cursor
 * around each print call.
 */
#include "ui/words/TPreviewForm.h"

#include "core/platform/PagedPrinting.h"
#include "core/platform/Prompter.h"
#include "core/words/PreviewZoom.h"
#include "core/words/TPreviewPrinter.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/Glyphs.h"
#include "ui/words/PreviewPageBox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace Orvo::Ui {

using Words::PreviewZoom;

namespace {

// The zoom tool's cursor: a magnifying glass with a plus.
QCursor zoomCursor()
{
    // A 32×32 transparent pixmap: the lens is 18 across at (2,2), so its centre is (11,11), with a
    // plus inside and a handle from (18,18) to (28,28).
    QPixmap glass(32, 32);
    glass.fill(Qt::transparent);
    QPainter painter(&glass);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(QColor(255, 255, 255, 200));
    painter.drawEllipse(QRectF(2, 2, 18, 18));
    painter.drawLine(QPointF(7, 11), QPointF(15, 11));
    painter.drawLine(QPointF(11, 7), QPointF(11, 15));
    painter.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(18, 18), QPointF(28, 28));
    painter.end();
    // The hot spot is the lens centre, so the point a click reports is the middle of the glass.
    return QCursor(glass, 11, 11);
}

QToolButton *toolButton(const QString &name, const char *theme, QStyle::StandardPixmap, const QString &hint,
                        QWidget *parent)
{
    // The suite's own glyph where it has one for the meaning, otherwise the desktop theme's.
    const QIcon own = glyph(theme);
    // A null glyph for the name falls back to the theme icon of the same name.
    return iconButton(name, own.isNull() ? QIcon::fromTheme(QString::fromLatin1(theme)) : own, hint, parent);
}

// Vertical logical DPI is the value formatWindow gives the layout.
double screenDpi(const QWidget *widget) { return widget->logicalDpiY(); }

} // namespace

TPreviewForm::TPreviewForm(const Words::TPreviewPrinter &pages, Platform::PrintTarget &printTarget,
                           Platform::Prompter &prompter, QString title, QWidget *parent)
    : QDialog(parent), m_pages(pages), m_printTarget(printTarget), m_prompter(prompter),
      m_title(std::move(title))
{
    setObjectName(QStringLiteral("TPreviewForm"));
    setWindowTitle(QStringLiteral("  Orvo Office Print Preview"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMaximizeButtonHint);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // Not resizable: the container keeps the size formatWindow sets, and the scroll bars appear
    // when the pages are larger than the viewport.
    ScrollBox1->setWidgetResizable(false);
    ContainPanel = new QWidget;
    ContainPanel->setObjectName(QStringLiteral("ContainPanel"));
    ContainPanel->setAutoFillBackground(true);
    QPalette shadow = ContainPanel->palette();
    // The area around the pages is painted in the palette's Mid colour.
    shadow.setColor(QPalette::Window, ContainPanel->palette().color(QPalette::Mid));
    ContainPanel->setPalette(shadow);
    // Each page is a 1-pixel box frame with 1-pixel margins around a PreviewPageBox that reads
    // m_pages; the box pointer is written through the reference into PB1 or PB2.
    const auto pagePanel = [this](const QString &name, const QString &boxName, PreviewPageBox *&box) {
        auto *panel = new QFrame(ContainPanel);
        panel->setObjectName(name);
        panel->setFrameShape(QFrame::Box);
        panel->setLineWidth(1);
        auto *fill = new QVBoxLayout(panel);
        fill->setContentsMargins(1, 1, 1, 1);
        box = new PreviewPageBox(m_pages, boxName, panel);
        fill->addWidget(box);
        return panel;
    };
    PagePanel = pagePanel(QStringLiteral("PagePanel"), QStringLiteral("PB1"), PB1);
    PagePanel2 = pagePanel(QStringLiteral("PagePanel2"), QStringLiteral("PB2"), PB2);
    // formatWindow shows the second panel only in two-page view.
    PagePanel2->hide();
    PB1->setToolTip(
        QStringLiteral("Page View.  With Zoom Tool, left or right click to zoom in/out.  Click && "
                       "drag with Hand Tool to pan."));
    // Only PB1 is filtered, so zooming and panning react to presses on the first page alone.
    PB1->installEventFilter(this);
    ScrollBox1->setWidget(ContainPanel);
    // The viewport is filtered for resizes, which call for a new layout.
    ScrollBox1->viewport()->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildToolbar());
    layout->addWidget(ScrollBox1, 1);

    // Opening: "Fit Page", the zoom tool, the grid as the component starts it, one page.
    ZoomBox->setCurrentIndex(PreviewZoom::FitPage);
    ZoomCursorBut->setChecked(true);
    OnePageBut->setChecked(true);
    updateCursor();
    // primaryScreen can be null; otherwise the restored size is 90% of the available area, and the
    // window then opens maximised.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->availableGeometry().size() * 0.9);
    setWindowState(windowState() | Qt::WindowMaximized);
    // Sets the label and the button states before the first show; showEvent repeats this once the
    // viewport has its real size.
    goToPage(0);
}

QWidget *TPreviewForm::buildToolbar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("ToolBarPanel"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);

    CurPageLabel = new QLabel(bar);
    CurPageLabel->setObjectName(QStringLiteral("CurPageLabel"));
    CurPageLabel->setMinimumWidth(110);
    BtnLastPage = toolButton(QStringLiteral("BtnLastPage"), Glyph::First, QStyle::SP_MediaSkipBackward,
                             QStringLiteral("Go to First Page in Document"), bar);
    BtnPriorPage = toolButton(QStringLiteral("BtnPriorPage"), Glyph::Previous, QStyle::SP_MediaSeekBackward,
                              QStringLiteral("Move to Previous Page in Document"), bar);
    NextPageSpeed = toolButton(QStringLiteral("NextPageSpeed"), Glyph::Next, QStyle::SP_MediaSeekForward,
                               QStringLiteral("Advance to Next Page in Document"), bar);
    LastPageSpeed = toolButton(QStringLiteral("LastPageSpeed"), Glyph::Last, QStyle::SP_MediaSkipForward,
                               QStringLiteral("Go to Last Page in Document"), bar);
    PageNumSpeed = toolButton(QStringLiteral("PageNumSpeed"), "go-jump", QStyle::SP_FileDialogContentsView,
                              QStringLiteral("Go to Page by Page Number"), bar);
    ZoomBox = new QComboBox(bar);
    ZoomBox->setObjectName(QStringLiteral("ZoomBox"));
    ZoomBox->setAccessibleName(QStringLiteral("Zoom"));
    // The combo's indices are PreviewZoom's choices, so FitPage, FitWidth and NoChange are row
    // numbers in this list.
    ZoomBox->addItems(PreviewZoom::choices());
    ZoomLabel = new QLabel(QStringLiteral("100%"), bar);
    ZoomLabel->setObjectName(QStringLiteral("ZoomLabel"));
    ZoomLabel->setMinimumWidth(48);
    FitPageBut = toolButton(QStringLiteral("FitPageBut"), "zoom-fit-best", QStyle::SP_TitleBarNormalButton,
                            QStringLiteral("Fit to Page"), bar);
    FitWidthBut = toolButton(QStringLiteral("FitWidthBut"), "zoom-fit-width", QStyle::SP_TitleBarMaxButton,
                             QStringLiteral("Fit to Width"), bar);
    ZoomCursorBut =
        toolButton(QStringLiteral("ZoomCursorBut"), Glyph::View, QStyle::SP_FileDialogContentsView,
                   QStringLiteral("Selects the Zoom Tool to zoom in or out"), bar);
    HandCursorBut = toolButton(QStringLiteral("HandCursorBut"), "transform-move", QStyle::SP_ArrowUp,
                               QStringLiteral("Selects the Hand Tool to pan across the Page"), bar);
    GridBut = toolButton(QStringLiteral("GridBut"), "view-grid", QStyle::SP_FileDialogListView,
                         QStringLiteral("Turns Grid On/Off"), bar);
    const auto textTool = [bar](const QString &name, const QString &caption, const QString &hint) {
        auto *button = new QToolButton(bar);
        button->setObjectName(name);
        button->setText(caption);
        button->setToolTip(hint);
        button->setAccessibleName(hint);
        button->setMinimumWidth(28);
        return button;
    };
    // The & makes Alt+1 and Alt+2 mnemonics for the two views.
    OnePageBut = textTool(QStringLiteral("OnePageBut"), QStringLiteral("&1"),
                          QStringLiteral("Display One page at a time"));
    TwoPageBut = textTool(QStringLiteral("TwoPageBut"), QStringLiteral("&2"),
                          QStringLiteral("Display Two pages side by side"));
    BtnPrint = toolButton(QStringLiteral("BtnPrint"), Glyph::Print, QStyle::SP_ComputerIcon,
                          QStringLiteral("Print the Current Document"), bar);
    BtnExit = toolButton(QStringLiteral("BtnExit"), Glyph::Exit, QStyle::SP_DialogCloseButton,
                         QStringLiteral("Close the Print Preview window"), bar);

    // The zoom and hand tools are one group, the two views another; the fit buttons only
    // show the zoom choice (both may be up) and the grid toggles on its own.
    for (QToolButton *button :
         {FitPageBut, FitWidthBut, ZoomCursorBut, HandCursorBut, GridBut, OnePageBut, TwoPageBut})
        button->setCheckable(true);
    // Button groups are exclusive by default: checking one tool or view unchecks the other.
    auto *tools = new QButtonGroup(bar);
    tools->addButton(ZoomCursorBut);
    tools->addButton(HandCursorBut);
    auto *views = new QButtonGroup(bar);
    views->addButton(OnePageBut);
    views->addButton(TwoPageBut);

    for (QWidget *control : std::initializer_list<QWidget *>{BtnLastPage, BtnPriorPage, CurPageLabel,
                                                             NextPageSpeed, LastPageSpeed, PageNumSpeed})
        row->addWidget(control);
    row->addSpacing(12);
    row->addWidget(ZoomBox);
    row->addWidget(ZoomLabel);
    for (QWidget *control : std::initializer_list<QWidget *>{FitPageBut, FitWidthBut, ZoomCursorBut,
                                                             HandCursorBut, GridBut, OnePageBut, TwoPageBut})
        row->addWidget(control);
    row->addSpacing(12);
    row->addWidget(BtnPrint);
    row->addWidget(BtnExit);
    row->addStretch(1);

    connect(BtnLastPage, &QToolButton::clicked, this, &TPreviewForm::BtnLastPageClick);
    connect(BtnPriorPage, &QToolButton::clicked, this, &TPreviewForm::BtnPriorPageClick);
    connect(NextPageSpeed, &QToolButton::clicked, this, &TPreviewForm::NextPageSpeedClick);
    connect(LastPageSpeed, &QToolButton::clicked, this, &TPreviewForm::LastPageSpeedClick);
    connect(PageNumSpeed, &QToolButton::clicked, this, &TPreviewForm::PageNumSpeedClick);
    // Any change of the combo's index, by the user or by code, runs ZoomBoxChange unless its
    // signals are blocked.
    connect(ZoomBox, &QComboBox::currentIndexChanged, this, &TPreviewForm::ZoomBoxChange);
    connect(FitPageBut, &QToolButton::clicked, this, &TPreviewForm::FitPageButClick);
    connect(FitWidthBut, &QToolButton::clicked, this, &TPreviewForm::FitWidthButClick);
    // Only the zoom tool's toggle is connected: pressing the hand tool unchecks the zoom tool
    // through the exclusive group, so this one connection covers both tools.
    connect(ZoomCursorBut, &QToolButton::toggled, this, &TPreviewForm::updateCursor);
    // The grid is set on both boxes, so the hidden second page already has it when it appears.
    connect(GridBut, &QToolButton::toggled, this, [this](bool on) {
        PB1->setGrid(on);
        PB2->setGrid(on);
    });
    // toggled fires for the button going off as well as the one going on; acting only on "on" runs
    // a single handler per switch.
    connect(OnePageBut, &QToolButton::toggled, this, [this](bool on) {
        if (on)
            OnePageButClick();
    });
    connect(TwoPageBut, &QToolButton::toggled, this, [this](bool on) {
        if (on)
            TwoPageButClick();
    });
    connect(BtnPrint, &QToolButton::clicked, this, &TPreviewForm::BtnPrintClick);
    connect(BtnExit, &QToolButton::clicked, this, &QDialog::accept);
    return bar;
}

void TPreviewForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Lays out on every show, now that the viewport has its size, and starts again at the first
    // page.
    formatWindow();
    goToPage(0);
}

void TPreviewForm::updateCursor()
{
    const QCursor cursor = ZoomCursorBut->isChecked() ? zoomCursor() : QCursor(Qt::PointingHandCursor);
    PB1->setCursor(cursor);
    PB2->setCursor(cursor);
}

void TPreviewForm::goToPage(int index)
{
    const int count = m_pages.pageCount();
    // count 5 and index 7 give 4; count 0 gives max(0, -1) = 0, so the page is 0.
    m_current = std::clamp(index, 0, std::max(0, count - 1));
    CurPageLabel->setText(PreviewZoom::pageLabel(m_current, count));
    PB1->setPage(m_current);
    // PB2 always gets the page after PB1's, even in one-page view.
    PB2->setPage(m_current + 1);
    const PreviewZoom::Navigation allowed = PreviewZoom::navigationAt(m_current, count);
    BtnLastPage->setEnabled(allowed.first);
    BtnPriorPage->setEnabled(allowed.prior);
    NextPageSpeed->setEnabled(allowed.next);
    LastPageSpeed->setEnabled(allowed.last);
    PageNumSpeed->setEnabled(allowed.goTo);
}

void TPreviewForm::BtnLastPageClick() { goToPage(0); }
void TPreviewForm::BtnPriorPageClick() { goToPage(m_current - 1); }
void TPreviewForm::NextPageSpeedClick() { goToPage(m_current + 1); }
// With no pages this asks for -1, which goToPage clamps to 0.
void TPreviewForm::LastPageSpeedClick() { goToPage(m_pages.pageCount() - 1); }

void TPreviewForm::PageNumSpeedClick()
{
    const int count = m_pages.pageCount();
    const std::optional<QString> entry =
        m_prompter.input(QStringLiteral("Go to page"), PreviewZoom::goToPrompt(count), QString());
    // When input gives no value, nothing changes.
    if (!entry)
        return;
    // The entry yields either a page index to go to or a message to show.
    const std::variant<int, QString> page = PreviewZoom::pageOfEntry(*entry, count);
    if (const QString *refusal = std::get_if<QString>(&page))
        m_prompter.show(Platform::Prompter::Kind::Plain, *refusal);
    else
        goToPage(std::get<int>(page));
}

void TPreviewForm::formatWindow()
{
    // The viewport, not the scroll area, is the space the pages fill; it shrinks when scroll bars
    // appear.
    const QSize client = ScrollBox1->viewport()->size();
    // The current zoom goes in and the returned zoom replaces it, so a zoom set by zoomAt reaches
    // the layout.
    const PreviewZoom::Geometry g = PreviewZoom::layout(ZoomBox->currentIndex(), m_twoPages, client,
                                                        screenDpi(this), m_pages.sheetInches(), m_zoom);
    {
        // Signals are blocked while the toggles are synced; otherwise the view buttons' toggled
        // handlers would call formatWindow again from inside it.
        const QSignalBlocker quietPage(FitPageBut), quietWidth(FitWidthBut), quietOne(OnePageBut),
            quietTwo(TwoPageBut);
        FitPageBut->setChecked(g.fitPageDown);
        FitWidthBut->setChecked(g.fitWidthDown);
        // The layout may override the requested view, and the buttons follow its answer.
        m_twoPages = g.twoPages;
        OnePageBut->setChecked(!m_twoPages);
        TwoPageBut->setChecked(m_twoPages);
    }
    // The container's size sets the scroll range.
    ContainPanel->resize(g.container);
    PagePanel->setGeometry(QRect(g.panelAt, g.panel));
    PagePanel2->setGeometry(QRect(g.panel2At, g.panel));
    PagePanel2->setVisible(m_twoPages);
    m_zoom = g.zoom;
    ZoomLabel->setText(PreviewZoom::zoomLabel(m_zoom));
}

void TPreviewForm::ZoomBoxChange(int)
{
    // Twice, so scroll bars that the first pass brings are taken into account.
    formatWindow();
    formatWindow();
}

void TPreviewForm::FitPageButClick()
{
    // When the combo already shows Fit Page no signal fires, so the explicit call makes the button
    // lay out again in every case.
    ZoomBox->setCurrentIndex(PreviewZoom::FitPage);
    ZoomBoxChange(PreviewZoom::FitPage);
}

void TPreviewForm::FitWidthButClick()
{
    ZoomBox->setCurrentIndex(PreviewZoom::FitWidth);
    ZoomBoxChange(PreviewZoom::FitWidth);
}

void TPreviewForm::OnePageButClick()
{
    // Only the view changes; the zoom choice stays.
    m_twoPages = false;
    formatWindow();
}

void TPreviewForm::TwoPageButClick()
{
    // Two pages stand side by side only at "Fit Page".
    m_twoPages = true;
    // Changing the index runs ZoomBoxChange through the signal before the two passes below.
    if (ZoomBox->currentIndex() != PreviewZoom::FitPage)
        ZoomBox->setCurrentIndex(PreviewZoom::FitPage);
    formatWindow();
    formatWindow();
}

void TPreviewForm::zoomAt(QPoint point, bool zoomIn)
{
    const QSize before = PagePanel->size();
    // In is ×1.5 and out is ×2/3, so in and then out returns to the start: 1.0 → 1.5 → 1.0.
    m_zoom *= zoomIn ? 1.5 : 2.0 / 3.0;
    {
        const QSignalBlocker quiet(ZoomBox);
        // NoChange is set silently, so a preset does not replace the new zoom; the layout follows
        // below.
        ZoomBox->setCurrentIndex(PreviewZoom::NoChange);
    }
    formatWindow();
    // The panel size is taken before and after the layout; scrollAfterZoom returns an offset
    // within the panel, and the panel's position is added to it.
    const QPoint scroll = PreviewZoom::scrollAfterZoom(point, before, PagePanel->size(), ScrollBox1->size());
    ScrollBox1->horizontalScrollBar()->setValue(PagePanel->x() + scroll.x());
    ScrollBox1->verticalScrollBar()->setValue(PagePanel->y() + scroll.y());
}

bool TPreviewForm::eventFilter(QObject *watched, QEvent *event)
{
    // Returning false lets the viewport still handle its own resize.
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::Resize) {
        formatWindow();
        return false;
    }
    if (watched != PB1)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (ZoomCursorBut->isChecked()) {
            // Left zooms in and right zooms out; other buttons do nothing, but the press is still
            // consumed.
            if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton)
                zoomAt(mouse->position().toPoint(), mouse->button() == Qt::LeftButton);
        } else if (mouse->button() == Qt::LeftButton) {
            m_panning = true;
            // The hand tool records the press point in PB1's coordinates.
            m_panFrom = mouse->position().toPoint();
        }
        return true;
    }
    case QEvent::MouseMove:
        if (m_panning) {
            // The move is measured from the press point because the box scrolls with the content:
            // a 10-pixel drag to the right lowers the bar by 10, the box shifts 10 right, and the
            // pointer sits at the press point again in box coordinates.
            const QPoint moved = static_cast<QMouseEvent *>(event)->position().toPoint() - m_panFrom;
            ScrollBox1->horizontalScrollBar()->setValue(ScrollBox1->horizontalScrollBar()->value()
                                                        - moved.x());
            ScrollBox1->verticalScrollBar()->setValue(ScrollBox1->verticalScrollBar()->value() - moved.y());
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        // Release ends any pan and still reaches the base filter.
        m_panning = false;
        break;
    case QEvent::ContextMenu:
        return true; // the right button zooms out
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TPreviewForm::BtnPrintClick()
{
    // The callback captures this reference, so it prints from the same page printer the dialog
    // shows.
    const Words::TPreviewPrinter &pages = m_pages;
    (void)Platform::PagedPrinting::printPages(
        m_printTarget, m_title, m_title, pages.pageCount(),
        [&pages](QPagedPaintDevice &device, int first, int last, QString &error) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const bool printed = pages.print(device, first, last, error);
            QApplication::restoreOverrideCursor();
            return printed;
        },
        m_prompter);
}

} // namespace Orvo::Ui
