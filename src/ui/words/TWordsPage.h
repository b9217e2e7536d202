#pragma once

#include "ui/shell/AppContext.h"
#include "core/words/DocumentSession.h"
#include "core/words/TPreviewPrinter.h"
#include "core/words/ParagraphLook.h"

#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QProgressBar;
class QTextDocument;
class QTabWidget;

namespace Orvo::Platform {
class KeyboardLocks;
}

namespace Orvo::Ui {

class FaxCommands;
class TFindReplaceForm;
class TorvoRichEdit;
class WpStatusBar;

/// The word processor page: the toolbar, the document tabs `PageControl1` with one editor
/// each showing a document of the session, and a status strip with progress while files are
/// read or written. The rules of the commands live in the session; this page wires the
/// buttons to it and keeps one tab per document. The current document (`TabSheet`,
/// `RichEdit`) changes only through the tab-change steps.
class TWordsPage final : public QWidget {
    Q_OBJECT
public:
    using SaveResult = Words::DocumentSession::SaveResult;

    TWordsPage(AppContext &context, QWidget *parent = nullptr);
    ~TWordsPage() override;

    /// Closes every document tab in turn, asking to save changed ones; false when the
    /// user cancelled (the exit is then abandoned).
    bool closeAllDocuments();

    QTabWidget *PageControl1() const { return m_pageControl; }
    QWidget *TabSheet() const { return m_tabSheet; }
    TorvoRichEdit *RichEdit() const { return m_richEdit; }
    QCheckBox *CkBoxText() const { return m_ckBoxText; }
    Words::DocumentSession &session() { return m_session; }
    /// The caption of a document tab, as the user reads it.
    QString captionOf(int index) const;
    QString currentCaption() const;

    /// The Close command; false when it stopped (Cancel at the question, or a failed save).
    bool closeCurrentDocument();
    SaveResult saveCurrentDocument();
    /// Sets the editors' font from settings lines 4 and 5.
    void applySettingsFont(TorvoRichEdit &editor) const;
    /// What "Email this document" does: the main window opens the composer.
    std::function<void()> emailDocument;
    /// A reply's new document: font size 10 and, when quoting, the quoted lines.
    void startReply(const QStringList &quotedLines);
    /// Where "Fax this document" goes.
    void setFaxCommands(FaxCommands *fax) { m_fax = fax; }
    /// The print preview's pages and page settings (read once from the saved page setup).
    Words::TPreviewPrinter &Preview() { return m_preview; }

    /// The pop-up menu of the page and its editors.
    QMenu *WpMenu() const { return m_wpMenu; }
    WpStatusBar *statusBar() const { return m_statusBar; }
    /// The find-and-replace dialog, once "Search / Replace" has made it.
    TFindReplaceForm *findReplaceForm() const { return m_findForm; }
    /// Where the keyboard's lock states are read and set: the X server's by default.
    void setKeyboardLocks(Platform::KeyboardLocks &locks);

public slots:
    void WpBtnFileNewClick();
    void WpBtnStartLtrClick();
    void WpBtnFileOpenClick();
    void WpBtnFileSaveClick();
    void WpBtnFileCloseClick();
    void BtnPrtPrevClick();
    void WpBtnFilePrintClick();
    void WpBtnFileEmailClick();
    void BtnFaxClick();
    void WpBtnReplaceClick();
    void WpBtnUndoClick();
    void WpBtnSpellCkClick();
    void WpBtnFontClick();
    void CkBoxTextClick();
    void PageControl1Change(int index);
    void InsertFile1Click();
    /// "Insert" > "Character": the insert-character dialog on the current document.
    void DataModuleFormCharacter1Click();

    // The pop-up menu WpMenu.
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void DataModuleFormSelectAll1Click();
    void Left1Click();
    void Center1Click();
    void Right1Click();
    void Bullet1Click();

    // The status strip.
    void WpStatusBarSectionClick(int section);
    void RichEditChange();
    void RichEditMouseDown();
    /// A key released anywhere in the main window: the lock and typing-mode indicators.
    void FormKeyUp(int key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWpMenu();
    void setLook(Words::ParagraphLook::Kind kind);
    void checkLook(std::optional<Words::ParagraphLook::Kind> kind);
    void refreshPosition();
    void showLock(int section);
    QWidget *buildToolbar();
    QWidget *buildStatusStrip();
    TorvoRichEdit *editorAt(int index) const;
    void addDocumentTab(int index);
    void removeDocumentTab(int index);
    void showDocument(int index);
    /// Shows `document` in `editor` and keeps the tab's changed mark following it.
    void showIn(TorvoRichEdit &editor, QTextDocument *document);
    void showWpMenu(TorvoRichEdit &editor, const QPoint &at);
    void markTab(int index);
    void showBusy(bool busy, const QString &status);

    AppContext &m_context;
    Words::DocumentSession m_session;
    QTabWidget *m_pageControl = nullptr;
    QWidget *m_toolbar = nullptr;
    QLabel *m_status = nullptr;
    QProgressBar *m_progress = nullptr;
    /// Set while tabs follow the session, so their own change signals are not fed back.
    bool m_following = false;
    QCheckBox *m_ckBoxText = nullptr;
    QWidget *m_tabSheet = nullptr;
    TorvoRichEdit *m_richEdit = nullptr;
    FaxCommands *m_fax = nullptr;
    Words::TPreviewPrinter m_preview;
    QMenu *m_wpMenu = nullptr;
    QAction *m_openLink = nullptr;
    QAction *m_openLinkSeparator = nullptr;
    QString m_menuLink; // the link the menu was opened on
    QAction *m_looks[4] = {};
    WpStatusBar *m_statusBar = nullptr;
    std::unique_ptr<Platform::KeyboardLocks> m_x11Locks;
    Platform::KeyboardLocks *m_locks = nullptr;
    TFindReplaceForm *m_findForm = nullptr;
};

} // namespace Orvo::Ui
