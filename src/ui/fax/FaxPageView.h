#pragma once

#include <QImage>
#include <QScrollArea>

class QLabel;

namespace Orvo::Ui {

/// The page view of the fax viewer: one page of a fax image at a time, with rotation and a
/// zoom given as multiplier and divisor. With scaling off a page shows at half its width in
/// pixels (about its size on paper), with the height corrected for standard resolution.
class FaxPageView final : public QScrollArea {
    Q_OBJECT
public:
    explicit FaxPageView(QWidget *parent = nullptr);

    /// Loads a file and shows its first page; false (and an empty view) when it is not a
    /// readable fax image. An empty name clears the view.
    bool setFileName(const QString &path);
    QString fileName() const { return m_fileName; }
    int pageCount() const { return m_pageCount; }
    int activePage() const { return m_activePage; } // from 1; 0 when empty
    void setActivePage(int page);
    void setRotation(int degrees);
    int rotation() const { return m_rotation; }
    void setScaling(bool on) { m_scaling = on; }
    void setScale(int horizontalMul, int horizontalDiv, int verticalMul, int verticalDiv);
    bool scaling() const { return m_scaling; }
    void beginUpdate() { ++m_updating; }
    void endUpdate();
    /// Draws the active page again with the current rotation and scale.
    void redraw();
    QSize pageSize() const;

signals:
    void pageChanged(int page);
    void viewerError(int code);

private:
    QLabel *m_label = nullptr;
    QString m_fileName;
    int m_pageCount = 0;
    int m_activePage = 0;
    QImage m_page;
    int m_rotation = 0;
    bool m_scaling = false;
    int m_hMul = 1, m_hDiv = 1, m_vMul = 1, m_vDiv = 1;
    int m_updating = 0;
};

} // namespace Orvo::Ui
