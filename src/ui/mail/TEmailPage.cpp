/*
 * The e-mail page: a folder tree, a message grid over the mail table, a read-only reading pane
 * with an attachment strip, a toolbar and a status bar. `MailFolders` decides which folder the
 * mail table shows and performs moves, deletions and folder changes. `MailFetch` fetches new mail,
 * and its signals drive the busy state, the status text, the gauge and the message count. Choosing
 * a folder runs `MlTreeViewChange`, which shows the folder and clears the reading pane. Choosing a
 * row loads that message's file into the pane and keeps it for saving attachments. Reply,
 * reply-all and forward only emit signals carrying drafted values; the page composes nothing
 * itself.
 */
#include "ui/mail/TEmailPage.h"

#include "ui/mail/MailFileCommands.h"

#include "core/mail/ReplyDraft.h"

#include "core/mail/MailAccounts.h"
#include "core/mail/MailFetch.h"
#include "core/mail/MailFolders.h"
#include "core/mail/MailStore.h"
#include "core/mail/MessageView.h"
#include "core/mail/PppDialUp.h"
#include "core/organizer/ContactBook.h"
#include "core/platform/PrintTarget.h"
#include "core/platform/Prompter.h"
#include "core/setup/SetupEditor.h"
#include "core/store/TDataMod.h"
#include "core/words/DocumentPrinter.h"
#include "core/words/TMargin.h"
#include "ui/mail/TMlBigViewForm.h"
#include "ui/mail/TSelectPopServerForm.h"
#include "ui/mail/TSelectRASForm.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/DbGrid.h"
#include "ui/widgets/Glyphs.h"
#include "ui/organizer/TCbEntryForm.h"
#include "ui/words/TorvoRichEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Orvo::Ui {

using Platform::Prompter;

namespace {
// The Trash folder's name, used for its icon and to decide when Empty Trash is allowed.
const QString Trash = QStringLiteral("Trash");
// What a message dragged from the list carries: only this page's own list drops on folders.
const QString MessageDrag = QStringLiteral("application/x-orvo-mail-message");

// Icons come from the application style, so they follow the platform's theme.
QIcon standardIcon(QStyle::StandardPixmap pixmap) { return QApplication::style()->standardIcon(pixmap); }

/// The tree's pictures: the four required folders have their own, any other folder the
/// closed folder, and the open one while it is selected.
QIcon folderIcon(const QString &name, bool selected)
{
    // Names are compared exactly and with case, so "inbox" gets the plain folder icon.
    if (name == QLatin1String("InBox"))
        return standardIcon(QStyle::SP_ArrowDown);
    if (name == QLatin1String("OutBox"))
        return standardIcon(QStyle::SP_ArrowUp);
    if (name == QLatin1String("Sent"))
        return standardIcon(QStyle::SP_DialogApplyButton);
    if (name == Trash)
        return standardIcon(QStyle::SP_TrashIcon);
    return standardIcon(selected ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon);
}

/// The strip's pictures by MessageView::iconFor: any file, a document, an archive.
QIcon attachmentIcon(int index)
{
    // Values 1 and 2 pick a document and an archive icon; any other value falls back to the
    // generic file icon.
    switch (index) {
    case 1:
        return standardIcon(QStyle::SP_FileDialogContentsView);
    case 2:
        return standardIcon(QStyle::SP_DriveFDIcon);
    default:
        return standardIcon(QStyle::SP_FileIcon);
    }
}
} // namespace

TEmailPage::TEmailPage(AppContext &context, QWidget *parent, Mail::DialUp *dialUp)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("MlTabSheet"));
    // With no dial-up given, the page makes and owns a `PppDialUp`. `m_dialUp` points at whichever
    // one is used, and the owned one lives as long as the page.
    if (!dialUp) {
        m_ownDialUp = std::make_unique<Mail::PppDialUp>();
        dialUp = m_ownDialUp.get();
    }
    m_dialUp = dialUp;
    m_fetch = std::make_unique<Mail::MailFetch>(context, *m_dialUp);
    // Used by the fetch to pick an account: it is true only when the dialog is accepted and the
    // accounts table is left on a row.
    m_fetch->chooseAccount = [this](Store::Table &accounts) {
        TSelectPopServerForm dialog(accounts, this);
        return runDialog(&dialog) && accounts.position() >= 0;
    };
    m_folders = std::make_unique<Mail::MailFolders>(*context.data, context.prompter,
                                                    context.path(QStringLiteral("Mail/")));

    auto *toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("MlPanel1"));
    toolbar->setFixedHeight(30);
    buildToolbar(toolbar);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("MlTreeView"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setAccessibleName(QStringLiteral("Mail folders"));
    // The filter on the tree catches Delete. The one on the viewport catches drag and drop,
    // because a view's drag events arrive at its viewport.
    m_tree->installEventFilter(this);
    m_tree->setAcceptDrops(true);
    m_tree->viewport()->setAcceptDrops(true);
    m_tree->viewport()->installEventFilter(this);

    Store::Table &mail = context.data->EmailTbl();
    const auto centred = Qt::AlignCenter;
    // Each column is a table field, its header text and an optional alignment; the date and time
    // are centred.
    m_list = new DbGrid(mail,
                        {{QStringLiteral("SenderAddress"), QStringLiteral("Address")},
                         {QStringLiteral("Subject"), QStringLiteral("Subject")},
                         {QStringLiteral("MailDate"), QStringLiteral("Date"), centred},
                         {QStringLiteral("MailTime"), QStringLiteral("Time"), centred}},
                        this);
    m_list->setObjectName(QStringLiteral("MlDBListView"));
    m_list->setAccessibleName(QStringLiteral("Messages"));
    m_list->setShowGrid(false);
    m_list->horizontalHeader()->setSectionsClickable(false);
    m_list->horizontalHeader()->setStretchLastSection(false);
    // The widths follow the column order above, and the loop's 4 must match the number of columns.
    const int widths[] = {150, 200, 60, 75};
    for (int column = 0; column < 4; ++column)
        m_list->setColumnWidth(column, widths[column]);
    m_list->allowSeveralRows();
    // During a fetch no drag starts. The payload carries only the number of selected rows, because
    // the drop reads the grid's own selection to find the messages.
    m_list->allowRowDrag([this]() -> QMimeData * {
        if (m_fetch->isBusy())
            return nullptr;
        auto *carried = new QMimeData;
        carried->setData(MessageDrag, QByteArray::number(m_list->selectedRowIds().size()));
        return carried;
    });

    m_pane = new TorvoRichEdit(this);
    m_pane->setObjectName(QStringLiteral("MlRichEdit"));
    m_pane->setReadOnly(true);
    m_pane->setAccessibleName(QStringLiteral("Message"));
    // The printout's margins: 0.8 inch on every side.
    m_pane->Margins().setTop(800);
    m_pane->Margins().setBottom(800);
    m_pane->Margins().setLeft(800);
    m_pane->Margins().setRight(800);
    buildMenu();
    m_pane->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_pane, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->exec(m_pane->viewport()->mapToGlobal(at)); });

    m_attachments = new QListWidget(this);
    m_attachments->setObjectName(QStringLiteral("MlListView2"));
    m_attachments->setViewMode(QListView::IconMode);
    m_attachments->setResizeMode(QListView::Adjust);
    m_attachments->setFlow(QListView::LeftToRight);
    m_attachments->setMovement(QListView::Static);
    m_attachments->setFixedHeight(60);
    m_attachments->setStyleSheet(QStringLiteral("QListWidget { color: blue; }"));
    m_attachments->setAccessibleName(QStringLiteral("Attachments"));
    // Mouse tracking makes `itemEntered` fire without a button held, which the cursor change below
    // depends on.
    m_attachments->setMouseTracking(true);
    // The strip stays hidden until a message that has attachments is shown.
    m_attachments->hide();

    auto *statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("MlStatusBar"));
    statusBar->setSizeGripEnabled(false);
    m_status = new QLabel(statusBar);
    m_status->setObjectName(QStringLiteral("MlStatusPanel0"));
    m_status->setFixedWidth(280);
    m_progress = new QProgressBar(statusBar);
    m_progress->setObjectName(QStringLiteral("MlProgressBar"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setFixedWidth(158);
    m_progress->setAccessibleName(QStringLiteral("Mail transfer progress"));
    m_progress->hide(); // a transfer's gauge: nothing to show while idle
    statusBar->addWidget(m_status);
    statusBar->addWidget(m_progress);

    auto *band = new QSplitter(Qt::Horizontal, this);
    band->setObjectName(QStringLiteral("MlPanel2"));
    band->addWidget(m_tree);
    band->addWidget(m_list);
    // The message grid takes any extra width and the reading pane any extra height; `setSizes`
    // gives only the starting split.
    band->setStretchFactor(1, 1);
    band->setSizes({120, 600});
    auto *reading = new QSplitter(Qt::Vertical, this);
    reading->addWidget(band);
    reading->addWidget(m_pane);
    reading->setStretchFactor(1, 1);
    reading->setSizes({123, 300});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(toolbar);
    layout->addWidget(reading, 1);
    layout->addWidget(m_attachments);
    layout->addWidget(statusBar);

    // While a fetch runs, `setBusy` locks the tree, the grid and Get Mail, and shows the Cancel
    // button and the gauge.
    connect(m_fetch.get(), &Mail::MailFetch::busyChanged, this, &TEmailPage::setBusy);
    connect(m_fetch.get(), &Mail::MailFetch::statusChanged, m_status, &QLabel::setText);
    connect(m_fetch.get(), &Mail::MailFetch::progressChanged, m_progress, &QProgressBar::setValue);
    connect(m_fetch.get(), &Mail::MailFetch::messagesStored, this, &TEmailPage::showCount);
    // When a fetch ends, the count and the message buttons are worked out again from the folder
    // now shown.
    connect(m_fetch.get(), &Mail::MailFetch::ended, this, [this] {
        showCount();
        setMessageButtons(m_folders->shownCount() > 0);
    });
    // Moving the current row with the mouse or the arrow keys loads the new message.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TEmailPage::MlDBListViewClick);
    // The row already current (the first one after a fetch or a folder is shown) is read by
    // a click or Enter on it: its current row does not change.
    connect(m_list, &QAbstractItemView::clicked, this, &TEmailPage::MlDBListViewClick);
    connect(m_list, &QAbstractItemView::activated, this, &TEmailPage::MlDBListViewClick);
    // Delete in the grid moves the selected messages to Trash.
    connect(m_list, &DbGrid::deletePressed, this, &TEmailPage::MlDBListViewKeyDown);
    // One click saves; Enter or Space does it from the keyboard (see eventFilter).
    connect(m_attachments, &QListWidget::itemClicked, this, &TEmailPage::MlListView2Click);
    m_attachments->installEventFilter(this);
    connect(m_attachments, &QListWidget::itemEntered, this,
            [this] { m_attachments->viewport()->setCursor(Qt::PointingHandCursor); });
    connect(m_attachments, &QListWidget::viewportEntered, this,
            [this] { m_attachments->viewport()->setCursor(Qt::ArrowCursor); });
    connect(m_dialUp, &Mail::DialUp::statusChange, this, &TEmailPage::MlagRas1StatusChange);
    connect(m_dialUp, &Mail::DialUp::disconnected, this, &TEmailPage::MlagRas1Disconnected);
    // A failed dial clears the connected flag and the connection text in the caption, then says
    // so.
    connect(m_dialUp, &Mail::DialUp::dialFailed, this, [this] {
        m_dialUpFlag = false;
        window()->setWindowTitle(normalCaption());
        m_context.prompter.show(Prompter::Kind::Plain, QStringLiteral("Unable to Connect"));
    });

    // The tree is filled last, because showing its first folder touches the grid, the pane, the
    // count and the buttons, which must all exist by then.
    buildFolderTree();
}

TEmailPage::~TEmailPage() = default;

void TEmailPage::buildToolbar(QWidget *bar)
{
    auto *tools = new QHBoxLayout(bar);
    tools->setContentsMargins(4, 0, 4, 0);
    auto *caption = new QLabel(QStringLiteral("# Emails"), bar);
    caption->setObjectName(QStringLiteral("MlLabel1"));
    m_count = new QLabel(QStringLiteral("0"), bar);
    m_count->setObjectName(QStringLiteral("MlLblEmailsNum"));
    m_count->setMinimumWidth(40);
    // Sets the count label's accessible name as well as its text from the start.
    setCount(0);
    tools->addWidget(caption);
    tools->addWidget(m_count);
    // Each button is added to the bar as it is made, so the call order below is the toolbar's
    // order.
    auto button = [&](const char *name, const char *icon, const char *hint) {
        QToolButton *b = iconButton(QString::fromLatin1(name), glyph(icon), QString::fromLatin1(hint), bar);
        tools->addWidget(b);
        return b;
    };
    m_getMail = button("MlBtnGetNewMail", Glyph::GetMail, "Get email");
    m_cancel = button("MlBtnCancel", Glyph::Cancel, "Cancel mail transfer");
    // Cancel is shown only while a fetch is busy; `setBusy` toggles it.
    m_cancel->hide();
    m_print = button("MlBtnPrint", Glyph::Print, "Print this mail message");
    m_reply = button("MlBtnReply", Glyph::Letter, "Reply to this mail message");
    m_replyAll = button("MlBtnReplyAll", Glyph::ReplyAll, "Reply to the sender and all recipients");
    m_forward = button("MlBtnForward", Glyph::Forward, "Forward this mail message");
    m_addContact = button("MlBtnContBkAdd", Glyph::Add, "Add this Email address to the Contact Book");
    m_newFolder = button("MlBtnNewFolder", Glyph::Folder, "Create a new mail folder");
    m_mailFiles = new MailFileCommands(m_context, this,
                                       {[this] { return m_folders->shown(); },
                                        // A message's row id is its number.
                                        [this] { return m_list->selectedRowIds(); },
                                        [this] {
                                            // After an import, the shown folder is shown again so
                                            // the new messages are read in, and `afterMove`
                                            // updates the count, the pane and the buttons.
                                            m_folders->show(m_folders->shown());
                                            afterMove();
                                        }});
    QToolButton *mailFiles = button("MlBtnMailFiles", Glyph::Files, "Import or export mail files");
    mailFiles->setMenu(m_mailFiles->menu());
    // `InstantPopup` opens the menu on a plain click; the button has no action of its own.
    mailFiles->setPopupMode(QToolButton::InstantPopup);
    tools->addStretch();
    m_emptyTrash = textButton(QStringLiteral("BtnEmptyTrash"), QStringLiteral("Empty &Trash"), bar);
    tools->addWidget(m_emptyTrash);
    // The message buttons and Empty Trash start disabled until a folder with messages is shown.
    setMessageButtons(false);
    m_emptyTrash->setEnabled(false);
    connect(m_getMail, &QAbstractButton::clicked, this, &TEmailPage::MlBtnGetNewMailClick);
    connect(m_cancel, &QAbstractButton::clicked, this, &TEmailPage::MlBtnCancelClick);
    connect(m_newFolder, &QAbstractButton::clicked, this, &TEmailPage::MlBtnNewFolderClick);
    connect(m_print, &QAbstractButton::clicked, this, &TEmailPage::MlBtnPrintClick);
    connect(m_addContact, &QAbstractButton::clicked, this, &TEmailPage::MlBtnContBkAddClick);
    connect(m_emptyTrash, &QAbstractButton::clicked, this, &TEmailPage::BtnEmptyTrashClick);
    connect(m_reply, &QAbstractButton::clicked, this, &TEmailPage::MlBtnReplyClick);
    connect(m_replyAll, &QAbstractButton::clicked, this, &TEmailPage::MlBtnReplyAllClick);
    connect(m_forward, &QAbstractButton::clicked, this, &TEmailPage::MlBtnForwardClick);
}

std::optional<Mail::MessageView> TEmailPage::currentMessage(QString &error) const
{
    Store::Table &mail = m_context.data->EmailTbl();
    // A message's file lives under Mail/, named by `MailStore::fileName` from the row's RecordNum.
    const QString file = m_context.path(QStringLiteral("Mail/"))
        + Mail::MailStore::fileName(mail.value(QStringLiteral("RecordNum")).toLongLong());
    // Loading can take a while, so a wait cursor shows for the duration. The cursor is restored
    // before returning on both success and failure.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::optional<Mail::MessageView> view = Mail::MessageView::load(file, error);
    QApplication::restoreOverrideCursor();
    return view;
}

void TEmailPage::MlBtnReplyClick()
{
    Store::Table &mail = m_context.data->EmailTbl();
    // A position below zero means there is no current row.
    if (mail.isEmpty() || mail.position() < 0)
        return;
    // When no setup is available, replies are not quoted.
    const bool quote = m_context.setup && m_context.setup->values().quoteReply;
    // The message is read for its id, which threads the reply, and for the quote; a reply
    // to a message whose file is gone still goes to its sender.
    QString error;
    const std::optional<Mail::MessageView> view = currentMessage(error);
    const Mail::ReplyValues values = Mail::ReplyDraft::valuesFor(
        mail.text(QStringLiteral("SenderAddress")), mail.text(QStringLiteral("Subject")),
        view ? view->messageId() : QString(), view ? view->references() : QStringList());
    QStringList quoted;
    // A reply is drafted even when the message file cannot be read. Only when quoting was wanted
    // is the read error shown, because only then is something missing from the draft.
    if (quote && view)
        quoted = Mail::ReplyDraft::quotedLines(values.address, view->body());
    if (quote && !view)
        m_context.prompter.show(Platform::Prompter::Kind::Error, error);
    emit replyRequested(values, quoted);
}

std::optional<Mail::MessageView> TEmailPage::messageToAnswer()
{
    // Unlike Reply, Reply to All and Forward need the message itself, so when its file cannot be
    // read they show the error and stop.
    Store::Table &mail = m_context.data->EmailTbl();
    if (mail.isEmpty() || mail.position() < 0)
        return std::nullopt;
    QString error;
    std::optional<Mail::MessageView> view = currentMessage(error);
    if (!view)
        m_context.prompter.show(Platform::Prompter::Kind::Error, error);
    return view;
}

void TEmailPage::MlBtnReplyAllClick()
{
    const std::optional<Mail::MessageView> view = messageToAnswer();
    if (!view)
        return;
    Store::Table &mail = m_context.data->EmailTbl();
    // The user's return address and the account addresses go to `allValuesFor` together as the
    // user's own addresses.
    const QString ownAddress = m_context.data->settings().line(Store::Setting::ReturnEmailAddress);
    const Mail::ReplyValues values = Mail::ReplyDraft::allValuesFor(
        mail.text(QStringLiteral("SenderAddress")), mail.text(QStringLiteral("Subject")), *view,
        Mail::MailAccounts::ownAddresses(m_context.data->db().connection(), ownAddress));
    QStringList quoted;
    // Here the quote names the sender found in the message file, not the address in the table row.
    if (m_context.setup && m_context.setup->values().quoteReply)
        quoted = Mail::ReplyDraft::quotedLines(view->senderAddress(), view->body());
    emit replyRequested(values, quoted);
}

void TEmailPage::MlBtnForwardClick()
{
    const std::optional<Mail::MessageView> view = messageToAnswer();
    if (!view)
        return;
    Store::Table &mail = m_context.data->EmailTbl();
    // The forward carries the original's attachments along with its quoted lines.
    emit forwardRequested(Mail::ReplyDraft::forwardValuesFor(mail.text(QStringLiteral("Subject"))),
                          Mail::ReplyDraft::forwardedLines(*view), view->attachments());
}

QTreeWidgetItem *TEmailPage::addFolderNode(const QString &name)
{
    // The node is appended at the end of the tree with the closed-folder picture.
    auto *node = new QTreeWidgetItem(m_tree, {name});
    node->setIcon(0, folderIcon(name, false));
    return node;
}

void TEmailPage::buildFolderTree()
{
    // Signals are blocked while clearing and filling, so `currentItemChanged` does not fire once
    // per item. That is why `MlTreeViewChange` is called by hand at the end.
    const QSignalBlocker quiet(m_tree);
    m_tree->clear();
    QTreeWidgetItem *inbox = nullptr;
    for (const QString &name : m_folders->names()) {
        QTreeWidgetItem *node = addFolderNode(name);
        if (name == QLatin1String("InBox"))
            inbox = node;
    }
    // `Qt::UniqueConnection` keeps a rebuilt tree from connecting the handler a second time.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &TEmailPage::MlTreeViewChange,
            Qt::UniqueConnection);
    // InBox is preferred, then the first folder. With no folders this is null, and
    // `MlTreeViewChange` only clears the reading pane.
    QTreeWidgetItem *first = inbox ? inbox : m_tree->topLevelItem(0);
    m_tree->setCurrentItem(first);
    MlTreeViewChange(first);
}

bool TEmailPage::runDialog(QWidget *dialog)
{
    // When `execDialog` is set, it decides how the dialog is run.
    if (execDialog)
        return execDialog(dialog);
    // Without the hook, the widget is run as a modal `QDialog`, so callers must pass one.
    return static_cast<QDialog *>(dialog)->exec() == QDialog::Accepted;
}

void TEmailPage::setBusy(bool busy)
{
    m_tree->setEnabled(!busy);
    m_list->setEnabled(!busy);
    // Sets the cursor on the grid's viewport only, so a wait cursor shows over the disabled
    // messages.
    m_list->viewport()->setCursor(busy ? Qt::WaitCursor : Qt::ArrowCursor);
    m_getMail->setEnabled(!busy);
    m_cancel->setVisible(busy);
    m_progress->setVisible(busy);
}

void TEmailPage::setMessageButtons(bool enabled)
{
    m_print->setEnabled(enabled);
    m_reply->setEnabled(enabled);
    m_replyAll->setEnabled(enabled);
    m_forward->setEnabled(enabled);
    // The Reply, Reply to All and Forward menu items follow the buttons, so their shortcuts are
    // off whenever the buttons are.
    for (QAction *item : std::as_const(m_answerItems))
        item->setEnabled(enabled);
    m_addContact->setEnabled(enabled);
}

void TEmailPage::showCount() { setCount(m_folders->shownCount()); }

void TEmailPage::setCount(int count)
{
    m_count->setText(QString::number(count));
    // A screen reader reads a label's name instead of its text: the name carries the count.
    m_count->setAccessibleName(QStringLiteral("Number of e-mails: %1").arg(count));
}

void TEmailPage::clearReading()
{
    m_pane->clear();
    m_attachments->clear();
    m_attachments->hide();
    m_shownMessage.reset();
    // -1 matches no row, so the next click loads a message even if it is the one just cleared.
    m_shownRow = -1;
}

void TEmailPage::MlTreeViewChange(QTreeWidgetItem *current)
{
    // Every node's icon is reset, so only the current folder shows the open picture.
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = m_tree->topLevelItem(i);
        node->setIcon(0, folderIcon(node->text(0), node == current));
    }
    clearReading();
    if (!current)
        return;
    // `show` points the mail table at the folder and returns its message count.
    const int count = m_folders->show(current->text(0));
    setCount(count);
    // Empty Trash is allowed only while Trash is shown and has messages.
    m_emptyTrash->setEnabled(count > 0 && current->text(0) == Trash);
    setMessageButtons(count > 0);
}

void TEmailPage::MlDBListViewClick()
{
    Store::Table &mail = m_context.data->EmailTbl();
    // A click on a new row also changes the current row, so this runs twice. The `m_shownRow`
    // check makes the second call return without reloading.
    if (m_fetch->isBusy() || mail.position() < 0 || mail.rowId() == m_shownRow)
        return; // the rows re-read during a fetch keep the message shown
    QApplication::setOverrideCursor(Qt::WaitCursor);
    clearReading();
    // Recorded before loading, so a file that fails to load is not tried again on every click of
    // the same row.
    m_shownRow = mail.rowId();
    const QString file = m_context.path(QStringLiteral("Mail/"))
        + Mail::MailStore::fileName(mail.value(QStringLiteral("RecordNum")).toLongLong());
    QString error;
    std::optional<Mail::MessageView> view;
    // A missing file skips the load. A missing file and a failed load both show the same text, and
    // the load's error text is dropped.
    if (QFile::exists(file))
        view = Mail::MessageView::load(file, error);
    if (!view) {
        m_pane->setPlainText(QStringLiteral("Can not find mail file \r\n") + file);
        QApplication::restoreOverrideCursor();
        return;
    }
    // The message buttons are enabled here because this message was read, whatever the folder
    // state was before.
    setMessageButtons(true);
    const bool fullHeaders = m_context.setup && m_context.setup->values().fullHeaders;
    m_pane->setPlainText(view->paneText(fullHeaders));
    // Items are added in the order of `attachments()`, so an item's row in the strip is its
    // attachment's index.
    for (const Mail::MessageView::Attachment &attachment : view->attachments())
        new QListWidgetItem(attachmentIcon(Mail::MessageView::iconFor(attachment.name)), attachment.name,
                            m_attachments);
    m_attachments->setVisible(!view->attachments().isEmpty());
    // The view is kept so that clicking an attachment can save it from the message already loaded.
    m_shownMessage = std::make_unique<Mail::MessageView>(std::move(*view));
    QApplication::restoreOverrideCursor();
}

void TEmailPage::MlDBListViewKeyDown()
{
    // When `moveToTrash` returns false nothing was moved, and the page is left as it is.
    if (m_fetch->isBusy() || !m_folders->moveToTrash(m_list->selectedRowIds()))
        return;
    afterMove();
}

void TEmailPage::afterMove()
{
    // Shared by Delete, drag and drop, and the import reload: the count is read again from the
    // shown folder and the pane is cleared.
    const int count = m_folders->shownCount();
    setCount(count);
    clearReading();
    // The rules of a shown folder hold after the move too: nothing to print, answer or add
    // once it is empty, and an empty Trash cannot be emptied.
    if (count == 0) {
        setMessageButtons(false);
        m_emptyTrash->setEnabled(false);
    }
}

void TEmailPage::MlListView2Click(QListWidgetItem *item)
{
    if (!item || !m_shownMessage)
        return;
    // The item's row is the attachment's index in the shown message.
    const int index = m_attachments->row(item);
    const std::optional<QString> chosen = m_context.prompter.saveFile(
        QStringLiteral("Save EMail Attachment"), m_context.path(QStringLiteral("Docs/")) + item->text());
    if (!chosen)
        return;
    // Only the chosen folder is used; a file of another name there is not replaced unasked.
    const QString target = m_shownMessage->savePath(index, *chosen);
    // The question is asked only when `savePath` gives a path other than the one chosen in the
    // dialog and a file already exists at that path.
    if (target != *chosen && QFile::exists(target)
        && m_context.prompter.ask(Prompter::Kind::Confirmation,
                                  target + QStringLiteral(" already exists.\r\nDo you want to replace it?"),
                                  Prompter::Button::Yes | Prompter::Button::No)
            != Prompter::Button::Yes)
        return;
    QString error;
    // `saveAttachment` is given the chosen path, not `target`.
    if (!m_shownMessage->saveAttachment(index, *chosen, error))
        m_context.prompter.show(Prompter::Kind::Error, error);
}

void TEmailPage::MlBtnNewFolderClick()
{
    // An empty optional means no folder was made, and the tree is left unchanged.
    if (const std::optional<QString> name = m_folders->create())
        addFolderNode(*name); // not selected: the shown folder stays
}

void TEmailPage::MlTreeViewKeyDown()
{
    QTreeWidgetItem *node = m_tree->currentItem();
    // When `remove` refuses, the node stays in the tree.
    if (!node || m_fetch->isBusy() || !m_folders->remove(node->text(0)))
        return;
    delete node; // the tree selects a neighbour and shows it
}

bool TEmailPage::eventFilter(QObject *watched, QEvent *event)
{
    // Delete on the tree removes the current folder. The key is consumed, so the tree never
    // handles it itself.
    if (watched == m_tree && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        MlTreeViewKeyDown();
        return true;
    }
    if (watched == m_attachments && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter, Return and Space save the current attachment, which `MlListView2Click` ignores
        // when it is null. Every other key reaches the strip as usual.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            MlListView2Click(m_attachments->currentItem());
            return true;
        }
    }
    // Viewport events that `treeDropEvent` does not consume go on to the base filter.
    if (m_tree && watched == m_tree->viewport())
        return treeDropEvent(event) || QWidget::eventFilter(watched, event);
    return QWidget::eventFilter(watched, event);
}

bool TEmailPage::treeDropEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *over = static_cast<QDragMoveEvent *>(event);
        // Only a drag started from this page's grid and carrying the message format can drop on a
        // folder node.
        const bool fromList = over->source() == m_list && over->mimeData()->hasFormat(MessageDrag);
        if (fromList && m_tree->itemAt(over->position().toPoint()))
            over->acceptProposedAction();
        else if (event->type() == QEvent::DragMove)
            over->ignore();
        else
            over->accept(); // entering: moves over the nodes follow
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        QTreeWidgetItem *node = m_tree->itemAt(drop->position().toPoint());
        // A drop from anywhere else, or onto no node, is returned as unhandled.
        if (drop->source() != m_list || !drop->mimeData()->hasFormat(MessageDrag) || !node)
            return false;
        drop->acceptProposedAction();
        MlTreeViewDragDrop(node);
        return true;
    }
    default:
        return false;
    }
}

void TEmailPage::MlTreeViewDragDrop(QTreeWidgetItem *node)
{
    // During a fetch, or when `moveTo` moves nothing, the page is left as it is. On success the
    // count and the pane are refreshed.
    if (!node || m_fetch->isBusy() || !m_folders->moveTo(m_list->selectedRowIds(), node->text(0)))
        return;
    afterMove();
    m_tree->viewport()->update();
}

void TEmailPage::buildMenu()
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("MlMenu"));
    m_menu->setAccessibleName(QStringLiteral("Message commands"));
    // `m_bigView` is null unless the big view is open.
    m_bigViewItem = m_menu->addAction(QStringLiteral("Big View"), this, &TEmailPage::MlMiBigViewClick);
    m_bigViewItem->setObjectName(QStringLiteral("MlMiBigView"));
    m_copyItem = m_menu->addAction(QStringLiteral("Copy"), this, &TEmailPage::MlMiCopyClick);
    m_copyItem->setObjectName(QStringLiteral("MlMiCopy"));
    m_closeItem = m_menu->addAction(QStringLiteral("Close"), this, [this] {
        if (m_bigView)
            m_bigView->close();
    });
    m_closeItem->setObjectName(QStringLiteral("Close1"));
    // Answering, where a reader looks for it, with the keys other mail programs use; the
    // keys work wherever the keyboard is on this page.
    m_answerLine = m_menu->addSeparator();
    // Each answering item is a row of object name, text, shortcut and the slot it calls.
    const struct {
        const char *name;
        const char *text;
        QKeyCombination key;
        void (TEmailPage::*slot)();
    } answers[] = {
        {"MlMiReply", "Reply", Qt::CTRL | Qt::Key_R, &TEmailPage::MlBtnReplyClick},
        {"MlMiReplyAll", "Reply to All", Qt::CTRL | Qt::SHIFT | Qt::Key_R, &TEmailPage::MlBtnReplyAllClick},
        {"MlMiForward", "Forward", Qt::CTRL | Qt::Key_L, &TEmailPage::MlBtnForwardClick},
    };
    for (const auto &answer : answers) {
        QAction *item = m_menu->addAction(QString::fromLatin1(answer.text), this, answer.slot);
        item->setObjectName(QString::fromLatin1(answer.name));
        item->setShortcut(answer.key);
        item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // Adding the action to the page as well is what keeps its shortcut working while the menu
        // is closed.
        addAction(item);
        // Kept so that `setMessageButtons` can enable them and `MlMenuPopup` can show or hide
        // them.
        m_answerItems << item;
    }
    // The same menu also serves the big view, since it is passed to that form. Each time it opens,
    // its items are chosen by whether the big view is open.
    connect(m_menu, &QMenu::aboutToShow, this, [this] { MlMenuPopup(m_bigView != nullptr); });
}

void TEmailPage::MlMenuPopup(bool inBigView)
{
    m_bigViewItem->setVisible(!inBigView);
    m_copyItem->setVisible(!inBigView);
    // Copy is enabled only when the reading pane has a selection.
    m_copyItem->setEnabled(m_pane->textCursor().hasSelection());
    m_closeItem->setVisible(inBigView);
    for (QAction *item : std::as_const(m_answerItems))
        item->setVisible(!inBigView);
    m_answerLine->setVisible(!inBigView);
}

void TEmailPage::MlMiBigViewClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The form lives on the stack. `m_bigView` points at it only while `runDialog` runs and is
    // reset afterwards, so neither Close nor the menu can reach it once it has been destroyed.
    TMlBigViewForm view(m_pane->toPlainText(), m_pane->font(), m_menu, this);
    m_bigView = &view;
    QApplication::restoreOverrideCursor();
    (void)runDialog(&view);
    m_bigView = nullptr;
}

void TEmailPage::MlMiCopyClick()
{
    if (m_pane->textCursor().hasSelection())
        QApplication::clipboard()->setText(m_pane->textCursor().selection().toPlainText());
}

void TEmailPage::MlBtnPrintClick()
{
    const QTextDocument &document = *m_pane->document();
    // The print callback captures the document and the margins by reference.
    const Words::TMargin &margins = m_pane->Margins();
    (void)m_context.printTarget.print(
        QStringLiteral("Email"), QStringLiteral("Email"), Platform::PrintTarget::Dialog::None,
        [&](QPagedPaintDevice &device, QString &error) {
            return Words::DocumentPrinter::print(document, device, margins, error);
        },
        m_context.prompter);
}

void TEmailPage::MlBtnContBkAddClick()
{
    Store::Table &mail = m_context.data->EmailTbl();
    // A sender can be added only while a message row is current in a non-empty folder.
    if (m_folders->shownCount() == 0 || mail.position() < 0)
        return;
    const QString address = mail.value(QStringLiteral("SenderAddress")).toString();
    Organizer::ContactBook book(*m_context.data, m_context.prompter);
    // When `beginNew` fails, no dialog opens.
    if (!book.beginNew())
        return;
    // Keeping or dropping the new contact is the entry dialog's business; no name is filled in.
    TCbEntryForm dialog(book, this);
    // Only the EMailAddress field is filled from the sender.
    dialog.edit(QStringLiteral("EMailAddress"))->setText(address);
    // If the dialog is not accepted, the new contact is dropped. The contact list is refreshed
    // either way.
    if (!runDialog(&dialog))
        book.cancelContact();
    (void)book.contacts().refresh();
}

void TEmailPage::BtnEmptyTrashClick()
{
    // When `emptyTrash` returns false, nothing is cleared.
    if (!m_folders->emptyTrash())
        return;
    clearReading();
    m_emptyTrash->setEnabled(false);
    // The button is enabled only while Trash is shown, so the folder on screen is now empty and
    // its count is zero.
    setCount(0);
    setMessageButtons(false);
}

void TEmailPage::MlBtnGetNewMailClick() { m_fetch->start(); }

void TEmailPage::MlBtnCancelClick()
{
    m_fetch->cancel();
    // The gauge is reset right away.
    m_progress->setValue(0);
}

QString TEmailPage::normalCaption() const { return QString::fromLatin1(Platform::ApplicationTitle); }

void TEmailPage::BtnNetConnectClick()
{
    // A second press while the connected flag is set hangs up and restores the caption.
    if (m_dialUpFlag) {
        m_dialUp->hangUp();
        m_dialUpFlag = false;
        window()->setWindowTitle(normalCaption());
        return;
    }
    const QStringList entries = m_dialUp->entries();
    if (entries.isEmpty()) {
        m_context.prompter.show(Prompter::Kind::Plain, QStringLiteral("No Dial Up connections are set up"));
        return;
    }
    // When no `comPortBusy` hook is set, the port is not checked.
    if (comPortBusy && comPortBusy()) {
        m_context.prompter.show(Prompter::Kind::Plain,
                                QStringLiteral("Modem being used,\r\nor wrong COM port in Setup"));
        return;
    }
    // The flag is set before the service is chosen, and it is cleared again on every way this
    // function gives up.
    m_dialUpFlag = true;
    TSelectRASForm dialog(entries, this);
    // A cancelled dialog or an empty service name dials nothing.
    if (!runDialog(&dialog) || dialog.service().isEmpty()) {
        m_dialUpFlag = false;
        return;
    }
    m_service = dialog.service();
    QString error;
    // A failed `dial` is reported here. The `dialFailed` signal handler clears the same flag.
    if (!m_dialUp->dial(m_service, error)) {
        m_context.prompter.show(Prompter::Kind::Plain, QStringLiteral("Unable to Connect"));
        m_dialUpFlag = false;
    }
}

void TEmailPage::MlagRas1StatusChange(const QString &text)
{
    // The caption shows the title, the dial-up status text and the chosen service.
    window()->setWindowTitle(normalCaption() + QStringLiteral(" -         ") + text + QStringLiteral(" - ")
                             + m_service);
    // Once the status text is "Connected", the window is minimized if it is visible.
    if (text == QLatin1String("Connected") && window()->isVisible())
        window()->showMinimized();
}

void TEmailPage::MlagRas1Disconnected()
{
    window()->setWindowTitle(normalCaption() + QStringLiteral(" -         ") + m_service
                             + QStringLiteral("  Disconnected"));
    // After 500 ms the caption goes back to the plain title. The page is the timer's context, so
    // the reset is skipped if the page has been destroyed.
    QTimer::singleShot(500, this, [this] { window()->setWindowTitle(normalCaption()); });
}

} // namespace Orvo::Ui
