#pragma once

#include <QWidget>

namespace Orvo::Words {
class TPreviewPrinter;
}

namespace Orvo::Ui {

/// One page of the print preview, its sheet scaled to fill the box, with the one-inch grid
/// when it is on. A box showing no page stays white.
class PreviewPageBox final : public QWidget {
    Q_OBJECT
public:
    PreviewPageBox(const Words::TPreviewPrinter &pages, const QString &objectName, QWidget *parent);

    int page() const { return m_page; }
    void setPage(int index);
    bool grid() const { return m_grid; }
    void setGrid(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const Words::TPreviewPrinter &m_pages;
    int m_page = -1;
    bool m_grid = false;
};

} // namespace Orvo::Ui
