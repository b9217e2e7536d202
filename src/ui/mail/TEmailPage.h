#pragma once

#include "core/mail/MessageView.h"
#include "ui/shell/AppContext.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QAction;
class QDialog;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QProgressBar;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace Orvo::Mail {
struct ReplyValues;
class DialUp;
class MailFetch;
class MailFolders;
} // namespace Orvo::Mail

namespace Orvo::Ui {

class DbGrid;
class MailFileCommands;
class TorvoRichEdit;

/// The main window's e-mail page: the folder tree, the message list of the shown folder,
/// the reading pane and the attachment strip; fetching mail with its busy state, status and
/// progress; the folder commands; and the dial-up command of the top bar. The rules live in
/// Mail::MailFetch, Mail::MailFolders, Mail::MessageView and Mail::DialUp; this page wires
/// controls and dialogs to them.
class TEmailPage final : public QWidget {
    Q_OBJECT
public:
    /// `dialUp` replaces the pppd dial-up (tests); the page owns neither it nor the context.
    TEmailPage(AppContext &context, QWidget *parent = nullptr, Mail::DialUp *dialUp = nullptr);
    ~TEmailPage() override;

    Mail::MailFetch &fetch() { return *m_fetch; }
    Mail::MailFolders &folders() { return *m_folders; }
    /// Whether the modem's port is taken; when unset, no check is made.
    std::function<bool()> comPortBusy;
    /// Dialogs the tests answer: by default the real modal dialogs.
    std::function<bool(QWidget *dialog)> execDialog;
    bool dialUpFlag() const { return m_dialUpFlag; }
    Mail::DialUp &dialUp() { return *m_dialUp; }

public slots:
    void MlBtnGetNewMailClick();
    void MlBtnCancelClick();
    void BtnNetConnectClick();
    void MlBtnNewFolderClick();
    void BtnEmptyTrashClick();
    void MlBtnReplyClick();
    void MlBtnReplyAllClick();
    void MlBtnForwardClick();
    void MlBtnPrintClick();
    void MlBtnContBkAddClick();
    void MlMiBigViewClick();
    void MlMiCopyClick();

public:
    /// The pop-up menu of the reading pane and of the Big View's editor.
    QMenu *MlMenu() const { return m_menu; }
    /// Prepares the pop-up menu for the window it opens in: the page, or the Big View.
    void MlMenuPopup(bool inBigView);
    /// The messages selected in the list, dragged and dropped on the folder `node`.
    void MlTreeViewDragDrop(QTreeWidgetItem *node);

signals:
    /// Reply: the values the composer shows from now on, and the lines the new document
    /// starts with (none unless quoting is set).
    void replyRequested(const Orvo::Mail::ReplyValues &values, const QStringList &quotedLines);
    /// Forward: the composer's values, the forwarded text the new document starts with, and
    /// the message's attachments, which go with it.
    void forwardRequested(const Orvo::Mail::ReplyValues &values, const QStringList &lines,
                          const QList<Orvo::Mail::MessageView::Attachment> &attachments);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolbar(QWidget *bar);
    void buildFolderTree();
    void setBusy(bool busy);
    void MlTreeViewChange(QTreeWidgetItem *current);
    void MlTreeViewKeyDown();
    void MlDBListViewClick();
    void MlDBListViewKeyDown();
    void MlListView2Click(QListWidgetItem *item);
    void buildMenu();
    /// The current row's stored message; nothing (and `error`) when it cannot be read.
    std::optional<Mail::MessageView> currentMessage(QString &error) const;
    /// The shown message for Reply to all and Forward; none (and its error said) otherwise.
    std::optional<Mail::MessageView> messageToAnswer();
    bool treeDropEvent(QEvent *event);
    void MlagRas1StatusChange(const QString &text);
    void MlagRas1Disconnected();
    void clearReading();
    void showCount();
    void setCount(int count);
    void afterMove();
    void setMessageButtons(bool enabled);
    QTreeWidgetItem *addFolderNode(const QString &name);
    bool runDialog(QWidget *dialog);
    QString normalCaption() const;

    AppContext &m_context;
    std::unique_ptr<Mail::DialUp> m_ownDialUp;
    Mail::DialUp *m_dialUp;
    std::unique_ptr<Mail::MailFetch> m_fetch;
    std::unique_ptr<Mail::MailFolders> m_folders;
    std::unique_ptr<Mail::MessageView> m_shownMessage;
    qint64 m_shownRow = -1; // the row whose message the pane shows
    QAbstractButton *m_getMail;
    QAbstractButton *m_cancel;
    QAbstractButton *m_print;
    QAbstractButton *m_reply;
    QAbstractButton *m_replyAll;
    QAbstractButton *m_forward;
    QAbstractButton *m_addContact;
    QAbstractButton *m_newFolder;
    QAbstractButton *m_emptyTrash;
    QLabel *m_count;
    QTreeWidget *m_tree = nullptr;
    DbGrid *m_list = nullptr;
    MailFileCommands *m_mailFiles = nullptr;
    TorvoRichEdit *m_pane;
    QListWidget *m_attachments;
    QLabel *m_status;
    QProgressBar *m_progress;
    QMenu *m_menu = nullptr;
    QAction *m_bigViewItem = nullptr;
    QAction *m_copyItem = nullptr;
    QAction *m_closeItem = nullptr;
    QAction *m_answerLine = nullptr;
    QList<QAction *> m_answerItems; // Reply, Reply to all, Forward
    QDialog *m_bigView = nullptr;   // while it is open
    bool m_dialUpFlag = false;
    QString m_service;
};

} // namespace Orvo::Ui
