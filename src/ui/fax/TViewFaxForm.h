#pragma once

#include "ui/shell/AppContext.h"

#include <QDialog>

class QLabel;
class QTreeWidget;
class QToolButton;

namespace Orvo::Ui {

class FaxPageView;

/// The fax viewer "View Sent Faxes" / "View Received Faxes": the fax files of one folder, a
/// page view with zoom, rotation and a page stepper, printing and deleting.
class TViewFaxForm final : public QDialog {
    Q_OBJECT
public:
    TViewFaxForm(AppContext &context, const QString &caption, QWidget *parent = nullptr);

    QString folder() const { return m_folder; }
    int zoom() const { return m_zoom; }
    QTreeWidget *FaxFiles() const { return m_files; }
    FaxPageView *FaxViewer() const { return m_viewer; }
    QString statusText() const;

public slots:
    void FaxFilesClick();
    void FaxViewerPageChange(int page);
    void FaxViewerViewerError(int code);
    void UpDown1Click(bool next);
    void zoomTo(int percent);
    void rotateTo(int degrees);
    void BtnPrintClick();
    void deleteSelected();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillList();
    void setStatus(const QString &text);
    /// "  Viewing page n of m in PATH", with why the fax is incomplete when it is.
    QString viewingText(int page) const;

    AppContext &m_context;
    QString m_folder;
    int m_zoom = 0;
    QString m_incompleteReason;
    QTreeWidget *m_files = nullptr;
    FaxPageView *m_viewer = nullptr;
    QLabel *m_status = nullptr;
};

} // namespace Orvo::Ui
