#pragma once

#include <QDialog>
#include <QPoint>

class QComboBox;
class QFrame;
class QLabel;
class QScrollArea;
class QToolButton;

namespace Orvo::Platform {
class Prompter;
class PrintTarget;
} // namespace Orvo::Platform
namespace Orvo::Words {
class TPreviewPrinter;
}

namespace Orvo::Ui {

class PreviewPageBox;

/// The print preview "  Orvo Office Print Preview": the laid-out pages of the current
/// document with zoom choices, fit buttons, zoom and hand tools, a one-inch grid, one- and
/// two-page views, page navigation and printing of a page range through the print target.
class TPreviewForm final : public QDialog {
    Q_OBJECT
public:
    TPreviewForm(const Words::TPreviewPrinter &pages, Platform::PrintTarget &printTarget,
                 Platform::Prompter &prompter, QString title, QWidget *parent = nullptr);

    int currentPage() const { return m_current; }
    double zoom() const { return m_zoom; }
    bool twoPages() const { return m_twoPages; }

    QLabel *CurPageLabel = nullptr;
    QToolButton *BtnLastPage = nullptr; // goes to the first page, as its hint says
    QToolButton *BtnPriorPage = nullptr;
    QToolButton *NextPageSpeed = nullptr;
    QToolButton *LastPageSpeed = nullptr;
    QToolButton *PageNumSpeed = nullptr;
    QComboBox *ZoomBox = nullptr;
    QLabel *ZoomLabel = nullptr;
    QToolButton *FitPageBut = nullptr;
    QToolButton *FitWidthBut = nullptr;
    QToolButton *ZoomCursorBut = nullptr;
    QToolButton *HandCursorBut = nullptr;
    QToolButton *GridBut = nullptr;
    QToolButton *OnePageBut = nullptr;
    QToolButton *TwoPageBut = nullptr;
    QToolButton *BtnPrint = nullptr;
    QToolButton *BtnExit = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    QWidget *ContainPanel = nullptr;
    QFrame *PagePanel = nullptr;
    QFrame *PagePanel2 = nullptr;
    PreviewPageBox *PB1 = nullptr;
    PreviewPageBox *PB2 = nullptr;

    /// Makes page `index` (from 0) current and updates the label and the buttons.
    void goToPage(int index);
    /// Lays the panels out for the zoom choice and the view.
    void formatWindow();

public slots:
    void BtnLastPageClick();
    void BtnPriorPageClick();
    void NextPageSpeedClick();
    void LastPageSpeedClick();
    void PageNumSpeedClick();
    void ZoomBoxChange(int index);
    void FitPageButClick();
    void FitWidthButClick();
    void OnePageButClick();
    void TwoPageButClick();
    void BtnPrintClick();
    /// The zoom tool's click on the first page box: left zooms in, right out.
    void zoomAt(QPoint point, bool zoomIn);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildToolbar();
    void updateCursor();

    const Words::TPreviewPrinter &m_pages;
    Platform::PrintTarget &m_printTarget;
    Platform::Prompter &m_prompter;
    QString m_title;
    int m_current = 0;
    double m_zoom = 1;
    bool m_twoPages = false;
    bool m_panning = false;
    QPoint m_panFrom;
};

} // namespace Orvo::Ui
