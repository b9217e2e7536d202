/*
 * Hosts the webmarks page around a WebmarkList, which owns the table, the sort order, the search
 * state and the entry rules. The page builds a tool bar and a grid over the list's table, and each
 * control maps to one list call. Search mode disables the add, delete, edit, print, sort and
 * transfer controls and points the grid at the list's shown table. Add and Edit begin an entry on
 * the list, run TWmEntryForm and cancel the entry unless it is accepted. Import and export run as
 * one background job at a time.
 */
#include "ui/widgets/Glyphs.h"
#include "ui/organizer/TWebmarksPage.h"

#include "core/organizer/WebmarkTransfer.h"
#include "core/platform/BackgroundJob.h"
#include "core/platform/Prompter.h"
#include "core/store/TDataMod.h"
#include "ui/organizer/TWmEntryForm.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/DbGrid.h"
#include "ui/widgets/TransferRunner.h"
#include "ui/desktop/ReportPrinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace Orvo::Ui {

TWebmarksPage::TWebmarksPage(AppContext &context, QWidget *parent)
    : QWidget(parent), m_context(context), m_list(*context.data, context.prompter, context.opener)
{
    setObjectName(QStringLiteral("WmTabSheet"));
    buildControls();
}

TWebmarksPage::~TWebmarksPage() = default;

void TWebmarksPage::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *bar = new QWidget(this);
    bar->setFixedHeight(30);
    auto *tools = new QHBoxLayout(bar);
    tools->setContentsMargins(0, 0, 0, 0);
    // Each call adds one tool button at the right end of the bar, so the bar's order follows the
    // order of these calls.
    auto button = [&](const char *name, const char *icon, const char *hint, void (TWebmarksPage::*slot)()) {
        QToolButton *b = iconButton(QString::fromLatin1(name), glyph(icon), QString::fromLatin1(hint), bar);
        connect(b, &QToolButton::clicked, this, slot);
        tools->addWidget(b);
        return b;
    };
    m_add = button("WmBtnAdd", Glyph::Add, "Add a new webmark", &TWebmarksPage::WmBtnAddClick);
    m_delete = button("WmBtnDelete", Glyph::Delete, "Delete this webmark", &TWebmarksPage::WmBtnDeleteClick);
    m_edit = button("WmBtnEdit", Glyph::Edit, "Edit this webmark", &TWebmarksPage::WmBtnEditClick);
    m_print = button("WmBtnPrint", Glyph::Print, "Print a list of webmarks", &TWebmarksPage::WmBtnPrintClick);
    tools->addSpacing(16);

    m_sort = new QComboBox(bar);
    m_sort->setObjectName(QStringLiteral("WmComboBoxSort"));
    m_sort->addItems({QStringLiteral("Name"), QStringLiteral("Address"), QStringLiteral("Category")});
    // The index is set before the signal is connected, so showing the stored order does not call
    // setSortIndex back.
    m_sort->setCurrentIndex(m_list.sortIndex());
    connect(m_sort, &QComboBox::currentIndexChanged, this, &TWebmarksPage::WmComboBoxSortChange);
    QLabel *sortLabel = buddyLabel(QStringLiteral("&Sort by:"), m_sort, bar);
    sortLabel->setObjectName(QStringLiteral("WmLabelSort"));
    tools->addWidget(sortLabel);
    tools->addWidget(m_sort);
    tools->addSpacing(16);

    m_searchMode = new QCheckBox(QStringLiteral("Search &For:"), bar);
    m_searchMode->setObjectName(QStringLiteral("WmCheckBoxSearch"));
    connect(m_searchMode, &QCheckBox::toggled, this, &TWebmarksPage::WmCheckBoxSearchClick);
    m_searchText = new QLineEdit(bar);
    m_searchText->setObjectName(QStringLiteral("WmEditSearch"));
    m_searchText->setAccessibleName(QStringLiteral("Search For:"));
    m_searchText->setMinimumWidth(120);
    // The search edit and button stay disabled until search mode turns them on.
    m_searchText->setEnabled(false);
    // The filter lets Return or Enter in the edit start the search.
    m_searchText->installEventFilter(this);
    m_search = textButton(QStringLiteral("WmBtnSearch"), QStringLiteral("&Begin the Search"), bar);
    m_search->setEnabled(false);
    connect(m_search, &QPushButton::clicked, this, &TWebmarksPage::WmBtnSearchClick);
    tools->addWidget(m_searchMode);
    // The edit takes the room the window gives; at its narrowest the bar still fits.
    tools->addWidget(m_searchText, 1);
    tools->addWidget(m_search);
    // A browser's bookmarks come in and go out as its bookmark file.
    // The bar has no room for two more buttons at the window's narrowest: one button opens
    // a menu with both commands.
    m_transfer = textButton(QStringLiteral("WmBtnTransfer"), QStringLiteral("&Import/Export"), bar,
                            QStringLiteral("Import or export a browser's bookmark file"));
    auto *menu = new QMenu(m_transfer);
    QAction *importAction =
        menu->addAction(QStringLiteral("&Import a bookmark file..."), this, &TWebmarksPage::WmBtnImportClick);
    importAction->setObjectName(QStringLiteral("WmMenuImport"));
    QAction *exportAction = menu->addAction(QStringLiteral("&Export to a bookmark file..."), this,
                                            &TWebmarksPage::WmBtnExportClick);
    exportAction->setObjectName(QStringLiteral("WmMenuExport"));
    m_transfer->setMenu(menu);
    tools->addWidget(m_transfer);
    layout->addWidget(bar);

    // Each pair is a field and its column caption, four columns in all. Only the first three get
    // fixed widths, and Notes keeps the default.
    m_grid = new DbGrid(m_list.table(),
                        {{QStringLiteral("Name"), QStringLiteral("Name")},
                         {QStringLiteral("URL"), QStringLiteral("Address (URL)")},
                         {QStringLiteral("Category"), QStringLiteral("Category")},
                         {QStringLiteral("Notes"), QStringLiteral("Notes")}},
                        this);
    m_grid->setObjectName(QStringLiteral("WmDBGrid"));
    m_grid->setWordWrap(false);
    m_grid->setAccessibleName(QStringLiteral("Webmarks"));
    m_grid->setColumnWidth(0, 110);
    m_grid->setColumnWidth(1, 150);
    m_grid->setColumnWidth(2, 110);
    // The Delete key in the grid goes to the same slot as the delete button.
    connect(m_grid, &DbGrid::deletePressed, this, &TWebmarksPage::WmBtnDeleteClick);
    connect(m_grid, &DbGrid::rowDoubleClicked, this, &TWebmarksPage::WmDBGridDblClick);
    layout->addWidget(m_grid);
}

// Return and Enter in the search edit are consumed after running the search, so they go no
// further. All other keys and objects fall through to the base filter.
bool TWebmarksPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_searchText && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            WmBtnSearchClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Shared by Add and Edit after the list has begun an entry.
void TWebmarksPage::runEntryDialog()
{
    TWmEntryForm dialog(m_list, this);
    // Any result other than Accepted, including closing the window, cancels the entry the list
    // began.
    if (dialog.exec() != QDialog::Accepted)
        m_list.cancelEntry();
    (void)m_list.table().refresh();
}

void TWebmarksPage::WmBtnAddClick()
{
    // The tray's add entry may arrive in search mode: leave it first, so the new webmark is
    // added to the list itself and shown there.
    if (m_list.isSearching())
        m_searchMode->setChecked(false);
    // The dialog opens only when the list agrees to begin a new entry.
    if (m_list.beginNew())
        runEntryDialog();
}

void TWebmarksPage::WmBtnEditClick()
{
    // Editing is ignored in search mode and when the list refuses to begin the edit.
    if (!m_list.isSearching() && m_list.beginEdit())
        runEntryDialog();
}

// Whether and what is deleted is left to the list.
void TWebmarksPage::WmBtnDeleteClick() { m_list.remove(); }

void TWebmarksPage::WmComboBoxSortChange(int index) { m_list.setSortIndex(index); }

void TWebmarksPage::WmCheckBoxSearchClick()
{
    const bool on = m_searchMode->isChecked();
    // The list switches first, because shown() below depends on the search state.
    m_list.setSearching(on);
    for (QWidget *control :
         std::initializer_list<QWidget *>{m_add, m_delete, m_edit, m_print, m_sort, m_transfer})
        control->setEnabled(!on);
    m_searchText->setEnabled(on);
    m_search->setEnabled(on);
    // Leaving search mode clears the typed text, so the next search starts empty.
    if (!on)
        m_searchText->clear();
    // The grid is re-pointed at whichever table the list now shows.
    m_grid->setTable(m_list.shown());
    if (on)
        m_searchText->setFocus();
}

void TWebmarksPage::WmBtnSearchClick()
{
    if (!m_list.isSearching())
        return;
    // When the search reports false, focus returns to the edit so the text can be retyped.
    if (!m_list.search(m_searchText->text()))
        m_searchText->setFocus();
}

void TWebmarksPage::WmDBGridDblClick() { m_list.openSelected(); }

void TWebmarksPage::WmBtnPrintClick()
{
    // Printing runs only outside search mode, matching the disabled print button.
    if (!m_list.isSearching())
        ReportPrinter::print(m_list.report(), m_context);
}

void TWebmarksPage::WmBtnImportClick()
{
    // The QPointer becomes null once the job object is destroyed, so only a job that still exists
    // and is running blocks a new transfer.
    if ((m_job && m_job->isRunning()) || m_list.isSearching())
        return;
    const std::optional<QString> path =
        m_context.prompter.openFile(QStringLiteral("Import Webmarks"), m_context.path(QStringLiteral("Docs")),
                                    QStringLiteral("Bookmark files (*.html *.htm);;All files (*)"));
    // A cancelled file dialog returns no path and nothing starts.
    if (!path)
        return;
    // The worker lambda captures only the folder and path by value, not the page. The page is
    // touched only in the finish callback, which refreshes the table after an import.
    const QString dataFolder = m_context.data->db().folder();
    m_job = runTransfer(
        this, m_context.prompter, QStringLiteral("Importing Webmarks"),
        QStringLiteral("The import was cancelled; no webmark was imported."),
        [dataFolder, file = *path](Platform::JobControl &control) {
            return Organizer::WebmarkTransfer::importFile(dataFolder, file, control);
        },
        [this] { (void)m_list.table().refresh(); });
}

void TWebmarksPage::WmBtnExportClick()
{
    if ((m_job && m_job->isRunning()) || m_list.isSearching())
        return;
    const std::optional<QString> path =
        m_context.prompter.saveFile(QStringLiteral("Export Webmarks"), m_context.path(QStringLiteral("Docs")),
                                    QStringLiteral("Bookmark files (*.html)"), QStringLiteral("html"));
    if (!path)
        return;
    const QString dataFolder = m_context.data->db().folder();
    // No finish callback is passed for export, so the grid is not refreshed afterwards.
    m_job = runTransfer(this, m_context.prompter, QStringLiteral("Exporting Webmarks"),
                        QStringLiteral("The export was cancelled; no file was written."),
                        [dataFolder, file = *path](Platform::JobControl &control) {
                            return Organizer::WebmarkTransfer::exportFile(dataFolder, file, control);
                        });
}

} // namespace Orvo::Ui
