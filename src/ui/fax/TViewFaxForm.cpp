/*
 * Builds a dialog that lists the fax files of one folder and shows them page by page in a
 * FaxPageView. The caption picks the folder: exactly "View Sent Faxes" gives the sent folder, and
 * any other caption gives the received one. Clicking a row loads that file into the viewer, and
 * the viewer's pageChanged signal keeps the status line current. The zoom and rotation radio
 * groups, the page arrows and Print all act on whatever file the viewer holds. Delete in the list
 * removes the selected file from disk and from the list. Files that FaxImage reports as incomplete
 * appear in italics and carry the reason in their tooltip and in the status line.
 */
#include "ui/widgets/Glyphs.h"
#include "ui/fax/TViewFaxForm.h"

#include "core/platform/PrintTarget.h"

#include "core/fax/FaxFolder.h"
#include "core/fax/FaxImage.h"
#include "core/fax/FaxPrintout.h"
#include "core/platform/Prompter.h"
#include "ui/fax/FaxPageView.h"
#include "ui/widgets/Controls.h"

#include <QButtonGroup>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Orvo::Ui {

using Platform::Prompter;

TViewFaxForm::TViewFaxForm(AppContext &context, const QString &caption, QWidget *parent)
    : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("TViewFaxForm"));
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    resize(588, 371);
    // File names are later appended to m_folder with no separator added, so the path returned here
    // must already end with one.
    m_folder = m_context.path(QLatin1String(caption == QLatin1String("View Sent Faxes")
                                                ? Fax::FaxFolder::SentFolder
                                                : Fax::FaxFolder::ReceivedFolder));

    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("PnlTop"));
    top->setFixedHeight(66);
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    m_files = new QTreeWidget(top);
    m_files->setObjectName(QStringLiteral("FaxFiles"));
    m_files->setAccessibleName(QStringLiteral("Fax files"));
    m_files->setFixedWidth(310);
    m_files->setRootIsDecorated(false);
    m_files->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_files->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_files->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Date")});
    // Headers cannot be clicked and nothing sorts the list, so rows stay in the order
    // FaxFolder::list returns them.
    m_files->header()->setSectionsClickable(false);
    // "Size" keeps a list view's usual narrow default, not the tree's wide one, so that the
    // date beside it stays in view in the 310-pixel list.
    m_files->setColumnWidth(0, 120);
    m_files->setColumnWidth(1, 60);
    m_files->setColumnWidth(2, 120);
    // Centres the Size header over the cells, which fillList also centres.
    m_files->headerItem()->setTextAlignment(1, Qt::AlignHCenter);
    // Lets eventFilter catch the Delete key on the list before the tree handles it.
    m_files->installEventFilter(this);
    topLayout->addWidget(m_files);

    // Builds one titled row of radio buttons, gives each button the index of its caption as its
    // id, and returns the QButtonGroup through the reference. The zoom and rotation handlers below
    // look up their values by these ids.
    const auto radioGroup = [top](const QString &name, const QString &title, const QStringList &captions,
                                  int checked, QButtonGroup *&group) {
        auto *box = new QGroupBox(title, top);
        box->setObjectName(name);
        auto *layout = new QHBoxLayout(box);
        layout->setContentsMargins(4, 0, 4, 0);
        group = new QButtonGroup(box);
        for (int index = 0; index < captions.size(); ++index) {
            auto *radio = new QRadioButton(captions.at(index), box);
            radio->setChecked(index == checked);
            layout->addWidget(radio);
            group->addButton(radio, index);
        }
        return box;
    };
    // The zoom starts at 100% (index 3) and the rotation at None (index 0). Both are checked
    // before the idToggled connections below exist, so no zoomTo or rotateTo call runs during
    // construction, and m_zoom stays 0.
    QButtonGroup *zoomGroup = nullptr;
    QButtonGroup *rotationGroup = nullptr;
    // Ten captions made of the digits 0, 1, 2, 4, 5, 7, 8, 9: "200%" takes the one left over,
    // its "%" (Alt+Shift+5), so every zoom and angle keeps a key of its own.
    auto *zoomBox = radioGroup(QStringLiteral("GpBxZoom"), QStringLiteral("Zoom"),
                               {QStringLiteral("&25%"), QStringLiteral("&50%"), QStringLiteral("&75%"),
                                QStringLiteral("&100%"), QStringLiteral("200&%"), QStringLiteral("&400%")},
                               3, zoomGroup);
    auto *rotationBox = radioGroup(
        QStringLiteral("GpBxRotation"), QStringLiteral("Rotation"),
        {QStringLiteral("&None"), QStringLiteral("&90"), QStringLiteral("1&80"), QStringLiteral("27&0")}, 0,
        rotationGroup);
    auto *controls = new QVBoxLayout;
    controls->setSpacing(0);
    controls->addWidget(zoomBox);
    controls->addWidget(rotationBox);
    topLayout->addLayout(controls, 1);
    auto *exit = iconButton(QStringLiteral("BtnExit"), glyph(Glyph::Exit), QStringLiteral("Exit"), top);
    auto *print = iconButton(QStringLiteral("BtnPrint"), glyph(Glyph::Print), QStringLiteral("Print"), top);
    exit->setAutoRaise(true);
    print->setAutoRaise(true);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(exit);
    buttons->addWidget(print);
    topLayout->addLayout(buttons);

    // Added to the layout below with stretch 1, so the page view takes all height the top and
    // status panels leave.
    m_viewer = new FaxPageView(this);

    auto *statusPanel = new QFrame(this);
    statusPanel->setObjectName(QStringLiteral("PnlStatus"));
    statusPanel->setFixedHeight(22);
    statusPanel->setFrameShape(QFrame::Panel);
    statusPanel->setFrameShadow(QFrame::Sunken);
    auto *statusLayout = new QHBoxLayout(statusPanel);
    statusLayout->setContentsMargins(2, 0, 2, 0);
    statusLayout->setSpacing(0);
    auto *previous = new QToolButton(statusPanel);
    previous->setObjectName(QStringLiteral("UpDown1Prev"));
    previous->setArrowType(Qt::LeftArrow);
    previous->setAccessibleName(QStringLiteral("Previous page"));
    auto *next = new QToolButton(statusPanel);
    next->setObjectName(QStringLiteral("UpDown1Next"));
    next->setArrowType(Qt::RightArrow);
    next->setAccessibleName(QStringLiteral("Next page"));
    m_status = new QLabel(statusPanel);
    m_status->setObjectName(QStringLiteral("LblStatus"));
    statusLayout->addWidget(previous);
    statusLayout->addWidget(next);
    statusLayout->addWidget(m_status, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(m_viewer, 1);
    layout->addWidget(statusPanel);

    connect(m_files, &QTreeWidget::itemClicked, this, &TViewFaxForm::FaxFilesClick);
    connect(m_viewer, &FaxPageView::pageChanged, this, &TViewFaxForm::FaxViewerPageChange);
    connect(m_viewer, &FaxPageView::viewerError, this, &TViewFaxForm::FaxViewerViewerError);
    connect(previous, &QToolButton::clicked, this, [this] { UpDown1Click(false); });
    connect(next, &QToolButton::clicked, this, [this] { UpDown1Click(true); });
    connect(exit, &QToolButton::clicked, this, &QDialog::accept);
    connect(print, &QToolButton::clicked, this, &TViewFaxForm::BtnPrintClick);
    // Ids 0 to 5 index this table, so its order must match the zoom captions: id 4 gives 200, for
    // example.
    connect(zoomGroup, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        static const int zooms[] = {25, 50, 75, 100, 200, 400};
        // idToggled fires for the button switched off as well; only the newly checked one is acted
        // on.
        if (on)
            zoomTo(zooms[id]);
    });
    // Ids 0 to 3 become 0, 90, 180 and 270 degrees.
    connect(rotationGroup, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            rotateTo(id * 90);
    });
    fillList();
}

void TViewFaxForm::fillList()
{
    // Repainting is off while the list is rebuilt, so it is not redrawn once per added row.
    m_files->setUpdatesEnabled(false);
    m_files->clear();
    for (const Fax::FaxFolder::Entry &entry : Fax::FaxFolder::list(m_folder)) {
        auto *item = new QTreeWidgetItem(
            m_files, {entry.name, QString::number(entry.size), Fax::FaxFolder::dateText(entry.modified)});
        item->setTextAlignment(1, Qt::AlignHCenter);
        // An empty reason means the file is complete. The check runs once for each listed file.
        const QString reason = Fax::FaxImage::incompleteReason(m_folder + entry.name);
        if (!reason.isEmpty()) {
            for (int column = 0; column < item->columnCount(); ++column)
                item->setToolTip(column, QStringLiteral("Incomplete: ") + reason);
            // The italic font and the tooltip go on every column, so an incomplete row shows them
            // wherever it is pointed at.
            QFont font = item->font(0);
            font.setItalic(true);
            for (int column = 0; column < item->columnCount(); ++column)
                item->setFont(column, font);
        }
    }
    m_files->setUpdatesEnabled(true);
}

QString TViewFaxForm::statusText() const { return m_status->text(); }

void TViewFaxForm::setStatus(const QString &text) { m_status->setText(text); }

void TViewFaxForm::FaxFilesClick()
{
    // The slot reads the tree's current item instead of the item passed with the click signal.
    const QTreeWidgetItem *item = m_files->currentItem();
    if (!item)
        return;
    const QString path = m_folder + item->text(0);
    // If the file cannot be opened, the viewer is cleared and redrawn so that no page of the
    // previous file stays on screen, and then the error is shown.
    if (!m_viewer->setFileName(path)) {
        setStatus(QStringLiteral("  No fax file selected"));
        m_viewer->setFileName(QString());
        m_viewer->redraw();
        m_context.prompter.show(Prompter::Kind::Error, QStringLiteral("Error opening fax file ") + path);
        return;
    }
    // Stored so that every later page change repeats the reason through viewingText.
    m_incompleteReason = Fax::FaxImage::incompleteReason(path);
    // The status line starts at page 1, before the viewer reports any page change.
    setStatus(viewingText(1));
}

QString TViewFaxForm::viewingText(int page) const
{
    // For example, page 2 of a five-page file "fax1.tif" in folder F gives "  Viewing page 2 of 5
    // in Ffax1.tif".
    QString text = QStringLiteral("  Viewing page %1 of %2 in %3")
                       .arg(page)
                       .arg(m_viewer->pageCount())
                       .arg(m_viewer->fileName());
    // A fax kept from a call that broke off says so wherever it is shown.
    if (!m_incompleteReason.isEmpty())
        text += QStringLiteral(" (incomplete: %1)").arg(m_incompleteReason);
    return text;
}

void TViewFaxForm::FaxViewerPageChange(int page) { setStatus(viewingText(page)); }

void TViewFaxForm::FaxViewerViewerError(int code)
{
    m_context.prompter.show(Prompter::Kind::Error, QStringLiteral("Viewer error %1").arg(code));
}

void TViewFaxForm::UpDown1Click(bool next)
{
    // Pages count from 1. At either end the click does nothing, so the page stays within
    // 1..pageCount.
    const int page = m_viewer->activePage();
    if (next && page < m_viewer->pageCount())
        m_viewer->setActivePage(page + 1);
    else if (!next && page > 1)
        m_viewer->setActivePage(page - 1);
}

void TViewFaxForm::zoomTo(int percent)
{
    // A repeated zoom does nothing. Because m_zoom starts at 0, the first call always applies.
    if (percent == m_zoom)
        return;
    m_zoom = percent;
    // At 100% scaling is turned off instead of being set to 100/100, and the view is redrawn
    // directly.
    if (percent == 100) {
        m_viewer->setScaling(false);
        m_viewer->redraw();
        return;
    }
    m_viewer->beginUpdate();
    m_viewer->setScaling(true);
    // Passes percent over 100 twice; 200% gives 200, 100, 200, 100.
    m_viewer->setScale(percent, 100, percent, 100);
    m_viewer->endUpdate();
}

void TViewFaxForm::rotateTo(int degrees) { m_viewer->setRotation(degrees); }

void TViewFaxForm::BtnPrintClick()
{
    const QString path = m_viewer->fileName();
    // With no file on view there is nothing to print.
    if (path.isEmpty())
        return;
    (void)m_context.printTarget.print(
        QLatin1String(Fax::FaxPrintout::JobTitle), QFileInfo(path).completeBaseName(),
        Platform::PrintTarget::Dialog::None,
        [&path](QPagedPaintDevice &device, QString &error) {
            // Draws the fax file onto the device the print target supplies, reporting a failure
            // through error.
            return Fax::FaxPrintout::print(path, device, &error);
        },
        m_context.prompter);
}

void TViewFaxForm::deleteSelected()
{
    QTreeWidgetItem *item = m_files->currentItem();
    // Acts only when a current row exists and that row is selected.
    if (!item || !item->isSelected())
        return;
    // The file removed is the selected row's, which may not be the one on view yet.
    const QString path = m_folder + item->text(0);
    const QString question = QStringLiteral("Are you Sure you want to delete the sent fax\r\n\" ") + path
        + QStringLiteral(" \" ?");
    // Any answer other than Yes, including closing the prompt, leaves the file alone.
    if (m_context.prompter.ask(Prompter::Kind::Confirmation, question,
                               Prompter::Button::Yes | Prompter::Button::Cancel)
        != Prompter::Button::Yes)
        return;
    // A failed remove is an error only while the file still exists. A file that is already gone
    // counts as deleted, and its row is still removed.
    if (!QFile::remove(path) && QFileInfo::exists(path)) {
        m_context.prompter.show(Prompter::Kind::Error, QStringLiteral("Cannot delete %1").arg(path));
        return;
    }
    // If the deleted file was on view, the viewer lets go of it and the status line says so.
    if (m_viewer->fileName() == path) {
        m_viewer->setFileName(QString());
        setStatus(QStringLiteral("  No fax file selected"));
    }
    // The count is taken before the row is removed, because rowAfterDelete works from the list as
    // it was.
    const int countBefore = m_files->topLevelItemCount();
    const int removed = m_files->indexOfTopLevelItem(item);
    delete m_files->takeTopLevelItem(removed);
    const int select = Fax::FaxFolder::rowAfterDelete(countBefore, removed);
    // A negative row means nothing is left to select, for example after the last file is deleted.
    // The viewer is then cleared and redrawn.
    if (select < 0) {
        m_viewer->setFileName(QString());
        m_viewer->redraw();
        return;
    }
    QTreeWidgetItem *next = m_files->topLevelItem(select);
    // Selecting the row does not load it into the viewer, because itemClicked comes only from a
    // mouse click.
    m_files->setCurrentItem(next);
    next->setSelected(true);
}

bool TViewFaxForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_files && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        deleteSelected();
        // Returning true consumes the key, so the tree does not also act on Delete.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace Orvo::Ui
