/*
 * Builds the word processor page and keeps its document tabs in step with a
 * Words::DocumentSession. Session signals add, remove, refresh and select tabs. The page's
 * commands forward to the session or to dialogs working on the current editor. The current sheet
 * and editor (m_tabSheet, m_richEdit) are set only in PageControl1Change. m_following is raised
 * while the page moves tabs on the session's behalf, so the tab widget's own currentChanged does
 * not feed back. While the session reports busy, the toolbar and tabs are disabled and the
 * progress strip is shown. The destructor deletes the tab control first, so the editors go before
 * the session's documents.
 */
#include "ui/widgets/Glyphs.h"
#include "ui/words/TWordsPage.h"

#include "ui/fax/FaxCommands.h"

#include "core/platform/Clock.h"
#include "core/platform/Opener.h"
#include "core/store/TDataMod.h"
#include "core/store/AliasRegistry.h"
#include "core/words/DocumentFile.h"
#include "core/words/DocumentLink.h"
#include "core/words/LetterLayout.h"
#include "core/words/PageSetupDefaults.h"
#include "core/words/StatusStrip.h"
#include "ui/widgets/Controls.h"
#include "ui/words/DocumentTabs.h"
#include "ui/words/TCharMapForm.h"
#include "ui/words/TFontForm.h"
#include "ui/words/TPreviewForm.h"
#include "ui/words/TWpStartLtrForm.h"
#include "ui/words/TorvoRichEdit.h"
#include "ui/words/WpStatusBar.h"
#include "ui/words/X11KeyboardLocks.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QSettings>
#include <QStyle>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace Orvo::Ui {

using Words::StatusStrip;

namespace {

// Tab captions show '&' literally rather than as a keyboard mnemonic.
QString escaped(const QString &caption)
{
    // Example: a document named "A&B" becomes the tab text "A&&B".
    return QString(caption).replace(QLatin1Char('&'), QLatin1String("&&"));
}

// Undoes escaped, so the tab text "A&&B" reads back as "A&B".
QString unescaped(const QString &text)
{
    return QString(text).replace(QLatin1String("&&"), QLatin1String("&"));
}

} // namespace

TWordsPage::TWordsPage(AppContext &context, QWidget *parent)
    : QWidget(parent), m_context(context),
      m_session(context.prompter, context.printTarget, context.path(QStringLiteral("Docs")))
{
    setObjectName(QStringLiteral("WpTabSheet"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(buildToolbar());

    m_pageControl = new DocumentTabs(this);
    m_pageControl->setObjectName(QStringLiteral("PageControl1"));
    m_pageControl->setStyleSheet(QStringLiteral("QTabBar::tab:selected { background: rgb(221,215,176); }"));
    m_pageControl->setDocumentMode(true);
    layout->addWidget(m_pageControl, 1);
    layout->addWidget(buildStatusStrip());
    m_statusBar = new WpStatusBar(this);
    // Fills the status bar's date section once, with the clock's date at construction.
    m_statusBar->setText(StatusStrip::Today, StatusStrip::dateText(m_context.clock.today()));
    layout->addWidget(m_statusBar);
    connect(m_statusBar, &WpStatusBar::sectionClicked, this, &TWordsPage::WpStatusBarSectionClick);
    // The page owns the default X11 lock reader; setKeyboardLocks is where m_locks is set.
    m_x11Locks = std::make_unique<X11KeyboardLocks>();
    setKeyboardLocks(*m_x11Locks);
    // The main window previews the keys released in it, for the lock indicators.
    qApp->installEventFilter(this);
    buildWpMenu();
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Right-clicking the page outside an editor pops the same menu at the pointer; editors use
    // showWpMenu instead.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_wpMenu->popup(mapToGlobal(at)); });
    connect(m_pageControl, &QTabWidget::currentChanged, this, &TWordsPage::PageControl1Change);

    connect(&m_session, &Words::DocumentSession::documentAdded, this, &TWordsPage::addDocumentTab);
    connect(&m_session, &Words::DocumentSession::documentClosed, this, &TWordsPage::removeDocumentTab);
    connect(&m_session, &Words::DocumentSession::documentChanged, this, &TWordsPage::showDocument);
    // Moves the tab under m_following, so the tab widget's own change is ignored. It then calls
    // PageControl1Change itself, which takes up the new sheet and editor.
    connect(&m_session, &Words::DocumentSession::currentChanged, this, [this](int index) {
        m_following = true;
        m_pageControl->setCurrentIndex(index);
        m_following = false;
        PageControl1Change(index);
    });
    connect(&m_session, &Words::DocumentSession::busyChanged, this, &TWordsPage::showBusy);

    // The first document and its editor bear the names the rest of the program uses.
    addDocumentTab(0);
    // Must come before the names below are set: addDocumentTab does not set m_tabSheet or
    // m_richEdit, so they are null until this call.
    PageControl1Change(0);
    m_tabSheet->setObjectName(QStringLiteral("TabSheet"));
    m_richEdit->setObjectName(QStringLiteral("RichEdit"));

    // The print preview's page settings: saved defaults, read once and never written.
    const QSettings saved(Words::PageSetupDefaults::settingsFile(context.registry.configDir()),
                          QSettings::IniFormat);
    Words::PageSetupDefaults::load(saved, m_preview.TextOptions());
}

QWidget *TWordsPage::buildToolbar()
{
    auto *bar = new QWidget(this);
    m_toolbar = bar;
    bar->setObjectName(QStringLiteral("PnlWpBtns"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    // Toolbar table of object name, glyph, tool tip and slot; each entry becomes an icon button.
    const struct {
        const char *name;
        const char *glyph;
        const char *hint;
        void (TWordsPage::*slot)();
    } buttons[] = {
        {"WpBtnFileNew", Glyph::New, "New document", &TWordsPage::WpBtnFileNewClick},
        {"WpBtnStartLtr", Glyph::Letter, "Start a new letter", &TWordsPage::WpBtnStartLtrClick},
        {"WpBtnFileOpen", Glyph::Open, "Open an existing document", &TWordsPage::WpBtnFileOpenClick},
        {"WpBtnFileSave", Glyph::Save, "Save this document", &TWordsPage::WpBtnFileSaveClick},
        {"WpBtnFileClose", Glyph::Close, "Close this document", &TWordsPage::WpBtnFileCloseClick},
        {"BtnPrtPrev", Glyph::PrintPreview, "Print Preview", &TWordsPage::BtnPrtPrevClick},
        {"WpBtnFilePrint", Glyph::Print, "Print this document", &TWordsPage::WpBtnFilePrintClick},
        {"WpBtnFileEmail", Glyph::Email, "Email this document", &TWordsPage::WpBtnFileEmailClick},
        {"BtnFax", Glyph::Fax, "Fax this document", &TWordsPage::BtnFaxClick},
        {"WpBtnReplace", Glyph::FindReplace, "Search / Replace", &TWordsPage::WpBtnReplaceClick},
        {"WpBtnUndo", Glyph::Undo, "Undo", &TWordsPage::WpBtnUndoClick},
        {"WpBtnSpellCk", Glyph::Spelling, "Spell Check", &TWordsPage::WpBtnSpellCkClick},
        {"WpBtnFont", Glyph::Font, "Fonts & Attributes", &TWordsPage::WpBtnFontClick},
    };
    for (const auto &entry : buttons) {
        QToolButton *button = iconButton(QString::fromLatin1(entry.name), glyph(entry.glyph),
                                         QString::fromLatin1(entry.hint), bar);
        row->addWidget(button);
        connect(button, &QToolButton::clicked, this, entry.slot);
    }
    // The keys a desktop word processor answers to, while the keyboard is on this page (the
    // editor keeps its own Ctrl+Z).
    const std::pair<QKeySequence, void (TWordsPage::*)()> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_N), &TWordsPage::WpBtnFileNewClick},
        {QKeySequence(Qt::CTRL | Qt::Key_O), &TWordsPage::WpBtnFileOpenClick},
        {QKeySequence(Qt::CTRL | Qt::Key_S), &TWordsPage::WpBtnFileSaveClick},
        {QKeySequence(Qt::CTRL | Qt::Key_P), &TWordsPage::WpBtnFilePrintClick},
        {QKeySequence(Qt::CTRL | Qt::Key_F), &TWordsPage::WpBtnReplaceClick},
    };
    // WidgetWithChildrenShortcut keeps these keys active only while the focus is inside this page.
    for (const auto &[key, slot] : keys) {
        auto *shortcut = new QShortcut(key, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, slot);
    }
    // Ctrl+Tab and Ctrl+Shift+Tab go round the document tabs.
    for (const bool forward : {true, false}) {
        auto *step = new QShortcut(forward ? QKeySequence(Qt::CTRL | Qt::Key_Tab)
                                           : QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                                   this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        // Wraps around the ends. With 3 tabs, going back from 0 gives (0 + 2) % 3 = 2, and going
        // forward from 2 gives 3 % 3 = 0. With one tab nothing happens.
        connect(step, &QShortcut::activated, this, [this, forward] {
            const int count = m_pageControl->count();
            if (count > 1)
                m_pageControl->setCurrentIndex((m_pageControl->currentIndex() + (forward ? 1 : count - 1))
                                               % count);
        });
    }
    // "&text" gives the check box an Alt+T mnemonic.
    m_ckBoxText = new QCheckBox(QStringLiteral("&text"), bar);
    m_ckBoxText->setObjectName(QStringLiteral("CkBoxText"));
    m_ckBoxText->setToolTip(QStringLiteral("plain ASCII file"));
    row->addSpacing(8);
    row->addWidget(m_ckBoxText);
    row->addStretch(1);
    connect(m_ckBoxText, &QCheckBox::toggled, this, &TWordsPage::CkBoxTextClick);
    return bar;
}

QWidget *TWordsPage::buildStatusStrip()
{
    // Shown only while a file is read or written, so a large document's second of work
    // is visibly under way.
    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("WpBusyStrip"));
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(2, 0, 2, 0);
    m_status = new QLabel(strip);
    m_status->setObjectName(QStringLiteral("WpStatusText"));
    m_progress = new QProgressBar(strip);
    m_progress->setObjectName(QStringLiteral("WpProgress"));
    m_progress->setRange(0, 0); // the reader and writer do not know how far along they are
    m_progress->setMaximumWidth(200);
    m_progress->setMaximumHeight(14);
    m_progress->setTextVisible(false);
    row->addWidget(m_status, 1);
    row->addWidget(m_progress);
    // Hidden until showBusy(true).
    strip->setVisible(false);
    return strip;
}

// Example: showBusy(true, "Saving") shows "Saving..." and disables the toolbar and tabs.
// showBusy(false, ...) clears the text, hides the strip and enables them again.
void TWordsPage::showBusy(bool busy, const QString &status)
{
    m_status->setText(busy ? status + QStringLiteral("...") : QString());
    // The label's parent is the strip built in buildStatusStrip.
    m_status->parentWidget()->setVisible(busy);
    m_toolbar->setEnabled(!busy);
    m_pageControl->setEnabled(!busy);
}

// The editors show the session's documents: they go before the session does.
TWordsPage::~TWordsPage() { delete m_pageControl; }

QString TWordsPage::captionOf(int index) const { return unescaped(m_pageControl->tabText(index)); }

// Looks up the tab holding the current sheet, so the result follows the current document rather
// than a stored index.
QString TWordsPage::currentCaption() const { return captionOf(m_pageControl->indexOf(m_tabSheet)); }

// Returns null for an index with no tab.
TorvoRichEdit *TWordsPage::editorAt(int index) const
{
    QWidget *sheet = m_pageControl->widget(index);
    return sheet ? sheet->findChild<TorvoRichEdit *>() : nullptr;
}

void TWordsPage::applySettingsFont(TorvoRichEdit &editor) const
{
    // With no data module, or one not open, the editor keeps its own font.
    if (!m_context.data || !m_context.data->isOpen())
        return;
    Store::SettingsRecord &settings = m_context.data->settings();
    editor.applyFont(settings.line(Store::Setting::WordsFontName),
                     settings.line(Store::Setting::WordsFontSize));
}

// Builds a sheet and editor showing the session's document at index. The tab is inserted under
// m_following, so a currentChanged caused by the insert is ignored; making it current is left to
// PageControl1Change.
void TWordsPage::addDocumentTab(int index)
{
    auto *sheet = new QWidget(m_pageControl);
    auto *fill = new QVBoxLayout(sheet);
    fill->setContentsMargins(0, 0, 0, 0);
    auto *editor = new TorvoRichEdit(sheet);
    editor->setAccessibleName(QStringLiteral("Document"));
    applySettingsFont(*editor);
    showIn(*editor, m_session.document(index));
    fill->addWidget(editor);
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editor, &QWidget::customContextMenuRequested, this,
            [this, editor](const QPoint &at) { showWpMenu(*editor, at); });
    // Only the current editor's changes reach RichEditChange.
    connect(editor, &QTextEdit::textChanged, this, [this, editor] {
        if (editor == m_richEdit)
            RichEditChange();
    });
    connect(editor, &TorvoRichEdit::mouseDown, this, &TWordsPage::RichEditMouseDown);
    // Only links that openableLink accepts are handed to the desktop opener.
    connect(editor, &TorvoRichEdit::linkActivated, this, [this](const QString &href) {
        if (const std::optional<QUrl> url = Words::openableLink(href))
            m_context.opener.open(*url);
    });
    m_following = true;
    m_pageControl->insertTab(index, sheet, escaped(m_session.caption(index)));
    m_following = false;
    markTab(index);
}

void TWordsPage::showWpMenu(TorvoRichEdit &editor, const QPoint &at)
{
    // The menu key asks at the caret, the mouse at the pointer: either way the point is in the
    // viewport, and a link there (one the desktop may open) is offered first.
    m_menuLink = editor.anchorAt(at);
    const bool onLink = Words::openableLink(m_menuLink).has_value();
    // Open link and its separator appear only when the point is on such a link; m_menuLink keeps
    // the href for the menu's action.
    m_openLink->setVisible(onLink);
    m_openLinkSeparator->setVisible(onLink);
    m_wpMenu->popup(editor.viewport()->mapToGlobal(at));
}

void TWordsPage::showIn(TorvoRichEdit &editor, QTextDocument *document)
{
    editor.showDocument(document);
    // The editor is the connection's context, so the connection ends when the editor is deleted.
    connect(document, &QTextDocument::modificationChanged, &editor, [this, &editor] {
        const int index = m_pageControl->indexOf(editor.parentWidget());
        // The editor may since have been given another document, whose own connection marks the
        // tab. A change from an old document is ignored unless it is still the session's document
        // for that tab.
        if (index >= 0 && editor.document() == m_session.document(index))
            markTab(index);
    });
}

void TWordsPage::markTab(int index)
{
    // The caption stays the document's name, which other commands read; a changed document
    // is marked by the tab's picture and said in its tool tip, which screen readers read too.
    const bool changed = m_session.isModified(index);
    m_pageControl->setTabIcon(index, changed ? glyph(Glyph::Save) : QIcon());
    const QString file = m_session.fileName(index);
    // An unsaved document is named by its caption, a saved one by its native file path; "(changed,
    // not saved)" is added on a new line while it is modified.
    const QString name = file.isEmpty() ? m_session.caption(index) : QDir::toNativeSeparators(file);
    m_pageControl->setTabToolTip(index, changed ? name + QStringLiteral("\n(changed, not saved)") : name);
}

void TWordsPage::removeDocumentTab(int index)
{
    // The sheet is taken before removeTab, because afterwards the index no longer refers to it.
    QWidget *sheet = m_pageControl->widget(index);
    m_following = true;
    m_pageControl->removeTab(index);
    m_following = false;
    // Clears the current pointers when the current sheet goes, so no command uses the deleted
    // editor until PageControl1Change picks another tab.
    if (sheet == m_tabSheet) {
        m_tabSheet = nullptr;
        m_richEdit = nullptr;
    }
    delete sheet;
}

// Refreshes a tab after the session changed its document: caption, plain-text mode and changed
// mark. The editor is given the session's document again only if it is a different one.
void TWordsPage::showDocument(int index)
{
    TorvoRichEdit *editor = editorAt(index);
    if (!editor)
        return;
    m_pageControl->setTabText(index, escaped(m_session.caption(index)));
    editor->setPlainTextMode(m_session.isPlainText(index));
    if (editor->document() != m_session.document(index))
        showIn(*editor, m_session.document(index));
    markTab(index);
    // The check box reflects only the current document.
    if (index == m_session.currentIndex())
        m_ckBoxText->setChecked(editor->isPlainTextMode());
}

void TWordsPage::PageControl1Change(int index)
{
    QWidget *sheet = m_pageControl->widget(index);
    // Ignored while the page itself moves tabs, and for an index with no tab, such as -1.
    if (!sheet || m_following)
        return;
    // setCurrent comes first, so if the setChecked below fires CkBoxTextClick, that call applies
    // to the newly current document.
    m_session.setCurrent(index);
    m_tabSheet = sheet;
    m_richEdit = sheet->findChild<TorvoRichEdit *>();
    m_ckBoxText->setChecked(m_richEdit->isPlainTextMode());
    refreshPosition();
    // Each newly current editor starts in insert mode, and the typing-mode indicator is set to
    // match.
    m_richEdit->setOverwriteMode(false);
    m_statusBar->setText(StatusStrip::TypingMode, StatusStrip::typingModeText(false));
    checkLook(Words::ParagraphLook::at(m_richEdit->textCursor()));
}

void TWordsPage::WpBtnFileNewClick() { m_session.newDocument(); }

void TWordsPage::WpBtnFileOpenClick() { (void)m_session.open(); }

TWordsPage::SaveResult TWordsPage::saveCurrentDocument() { return m_session.save(); }

void TWordsPage::WpBtnFileSaveClick() { (void)saveCurrentDocument(); }

bool TWordsPage::closeCurrentDocument() { return m_session.closeCurrent(); }

void TWordsPage::WpBtnFileCloseClick() { (void)closeCurrentDocument(); }

bool TWordsPage::closeAllDocuments() { return m_session.closeAll(); }

void TWordsPage::CkBoxTextClick()
{
    // The session and the current editor both take the check box's state; the editor only if one
    // is current.
    m_session.setPlainText(m_ckBoxText->isChecked());
    if (m_richEdit)
        m_richEdit->setPlainTextMode(m_ckBoxText->isChecked());
}

// Prints through the session with the current editor's margins.
void TWordsPage::WpBtnFilePrintClick() { (void)m_session.print(m_richEdit->Margins()); }

void TWordsPage::WpBtnStartLtrClick()
{
    WpBtnFileNewClick(); // reuses the current document only when it is empty and unchanged
    TWpStartLtrForm form(m_context.data->CbContTbl(), this);
    // Places the form near the main window's right edge, 120 pixels below its top. Example: a
    // window at x 100, 800 wide, gives x 460; the value is clamped at 0.
    form.move(qMax(0, window()->x() + window()->width() - 440), window()->y() + 120);
    // If the form's own cancel button closed it, the document New just gave is discarded; any
    // other rejection keeps it.
    if (form.exec() != QDialog::Accepted) {
        if (form.cancelledByButton())
            m_session.discardCurrent();
        return;
    }
    const QStringList lines = Words::LetterLayout::lines(form.address(), m_context.clock.now().date());
    QTextCursor cursor(m_richEdit->document());
    cursor.movePosition(QTextCursor::End);
    // A new block only after existing text, so in an empty document the letter starts on the first
    // line.
    if (!m_richEdit->isEmpty())
        cursor.insertBlock();
    cursor.insertText(lines.join(QLatin1Char('\n')));
    m_richEdit->setTextCursor(cursor);
    // Marked as changed, so the tab shows it as changed and not saved.
    m_richEdit->setModified(true);
}

void TWordsPage::InsertFile1Click()
{
    QTextCursor cursor = m_richEdit->textCursor();
    // The cursor is moved in the editor only if the session inserted the file.
    if (m_session.insertFile(cursor))
        m_richEdit->setTextCursor(cursor);
}

void TWordsPage::BtnPrtPrevClick()
{
    if (!m_richEdit)
        return;
    // A wait cursor while the preview lays out the pages; it is restored before the preview form
    // opens.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_preview.layout(*m_richEdit->document(), m_richEdit->Margins());
    QApplication::restoreOverrideCursor();
    TPreviewForm form(m_preview, m_context.printTarget, m_context.prompter, currentCaption(), this);
    form.exec();
}

void TWordsPage::WpBtnFontClick()
{
    if (!m_richEdit)
        return;
    // The form is filled from the editor; its choice is applied only on Accept.
    TFontForm form(m_context.prompter, this);
    form.fillFrom(*m_richEdit);
    if (form.exec() == QDialog::Accepted)
        form.applyTo(*m_richEdit);
}

void TWordsPage::DataModuleFormCharacter1Click()
{
    if (!m_richEdit)
        return;
    TCharMapForm form(m_richEdit->font(), this);
    if (form.exec() != QDialog::Accepted)
        return;
    const QString character = form.chosenCharacter();
    const QTextCursor cursor = m_richEdit->textCursor();
    if (character.isEmpty())
        return;
    // With nothing selected, an editor already at DocumentFile::MaxLength or more beeps instead of
    // growing. A selection lets the insert go ahead, since it replaces selected text.
    if (!cursor.hasSelection() && m_richEdit->length() >= Words::DocumentFile::MaxLength) {
        QApplication::beep();
        return;
    }
    m_richEdit->insertPlainText(character);
}

// Not built yet: e-mail comes with its own command.
void TWordsPage::WpBtnFileEmailClick()
{
    // Does nothing until the main window has set emailDocument.
    if (emailDocument)
        emailDocument();
}

void TWordsPage::startReply(const QStringList &quotedLines)
{
    WpBtnFileNewClick();
    if (!m_richEdit)
        return;
    // A reply document starts at font size 10, with an empty font name passed to applyFont.
    m_richEdit->applyFont(QString(), QStringLiteral("10"));
    if (quotedLines.isEmpty())
        return;
    QTextCursor cursor(m_richEdit->document());
    cursor.movePosition(QTextCursor::End);
    // The quoted lines go in as one edit block, so a single undo removes them.
    cursor.beginEditBlock();
    cursor.insertText(quotedLines.join(QLatin1Char('\n')));
    cursor.endEditBlock();
    m_richEdit->setFocus();
}
void TWordsPage::BtnFaxClick()
{
    // Nothing happens until fax commands are set and a document is current; the fax gets the tab's
    // caption and the document.
    if (m_fax && m_richEdit)
        m_fax->BtnFaxClick(currentCaption(), *m_richEdit->document());
}

} // namespace Orvo::Ui
