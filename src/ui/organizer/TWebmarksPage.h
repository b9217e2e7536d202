#pragma once

#include "ui/shell/AppContext.h"
#include "core/organizer/WebmarkList.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace Orvo::Platform {
class BackgroundJob;
}

namespace Orvo::Ui {

class DbGrid;

/// The main window's page for the webmarks: sort, search mode, the entry dialog, delete,
/// opening an address and the printed list. The rules live in WebmarkList.
class TWebmarksPage final : public QWidget {
    Q_OBJECT
public:
    TWebmarksPage(AppContext &context, QWidget *parent = nullptr);
    ~TWebmarksPage() override;

    Organizer::WebmarkList &list() { return m_list; }

public slots:
    void WmBtnAddClick();
    void WmBtnEditClick();
    void WmBtnDeleteClick();
    void WmComboBoxSortChange(int index);
    void WmCheckBoxSearchClick();
    void WmBtnSearchClick();
    void WmDBGridDblClick();
    void WmBtnPrintClick();
    void WmBtnImportClick();
    void WmBtnExportClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void runEntryDialog();

    AppContext &m_context;
    Organizer::WebmarkList m_list;
    QToolButton *m_add = nullptr;
    QToolButton *m_delete = nullptr;
    QToolButton *m_edit = nullptr;
    QToolButton *m_print = nullptr;
    QComboBox *m_sort = nullptr;
    QCheckBox *m_searchMode = nullptr;
    QLineEdit *m_searchText = nullptr;
    QPushButton *m_search = nullptr;
    QPushButton *m_transfer = nullptr; // its menu imports and exports
    DbGrid *m_grid = nullptr;
    QPointer<Platform::BackgroundJob> m_job; // the import or export running, if any
};

} // namespace Orvo::Ui
