#include "ui/shell/Glyphs.h"
#include "ui/words/TWordsPage.h"

#include "ui/fax/FaxCommands.h"

#include "core/platform/Clock.h"
#include "core/store/TDataMod.h"
#include "core/words/LetterLayout.h"
#include "ui/shell/Controls.h"
#include "ui/words/TWpStartLtrForm.h"
#include "ui/words/TorvoRichEdit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QStyle>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace Orvo::Ui {

namespace {

// Tab captions show '&' literally rather than as a keyboard mnemonic.
QString escaped(const QString &caption)
{
    return QString(caption).replace(QLatin1Char('&'), QLatin1String("&&"));
}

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

    m_pageControl = new QTabWidget(this);
    m_pageControl->setObjectName(QStringLiteral("PageControl1"));
    m_pageControl->setStyleSheet(QStringLiteral("QTabBar::tab:selected { background: rgb(221,215,176); }"));
    m_pageControl->setDocumentMode(true);
    layout->addWidget(m_pageControl, 1);
    layout->addWidget(buildStatusStrip());
    connect(m_pageControl, &QTabWidget::currentChanged, this, &TWordsPage::PageControl1Change);

    connect(&m_session, &Words::DocumentSession::documentAdded, this, &TWordsPage::addDocumentTab);
    connect(&m_session, &Words::DocumentSession::documentClosed, this, &TWordsPage::removeDocumentTab);
    connect(&m_session, &Words::DocumentSession::documentChanged, this, &TWordsPage::showDocument);
    connect(&m_session, &Words::DocumentSession::currentChanged, this, [this](int index) {
        m_following = true;
        m_pageControl->setCurrentIndex(index);
        m_following = false;
        PageControl1Change(index);
    });
    connect(&m_session, &Words::DocumentSession::busyChanged, this, &TWordsPage::showBusy);

    // The first document and its editor bear the names the rest of the program uses.
    addDocumentTab(0);
    PageControl1Change(0);
    m_tabSheet->setObjectName(QStringLiteral("TabSheet"));
    m_richEdit->setObjectName(QStringLiteral("RichEdit"));
}

QWidget *TWordsPage::buildToolbar()
{
    auto *bar = new QWidget(this);
    m_toolbar = bar;
    bar->setObjectName(QStringLiteral("PnlWpBtns"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    const struct {
        const char *name;
        const char *theme;
        QStyle::StandardPixmap fallback;
        const char *hint;
        void (TWordsPage::*slot)();
    } buttons[] = {
        {"WpBtnFileNew", "document-new", QStyle::SP_FileIcon, "New document", &TWordsPage::WpBtnFileNewClick},
        {"WpBtnStartLtr", "mail-message-new", QStyle::SP_FileDialogDetailedView, "Start a new letter",
         &TWordsPage::WpBtnStartLtrClick},
        {"WpBtnFileOpen", "document-open", QStyle::SP_DialogOpenButton, "Open an existing document",
         &TWordsPage::WpBtnFileOpenClick},
        {"WpBtnFileSave", "document-save", QStyle::SP_DialogSaveButton, "Save this document",
         &TWordsPage::WpBtnFileSaveClick},
        {"WpBtnFileClose", "window-close", QStyle::SP_DialogDiscardButton, "Close this document",
         &TWordsPage::WpBtnFileCloseClick},
        {"BtnPrtPrev", "document-print-preview", QStyle::SP_FileDialogContentsView, "Print Preview",
         &TWordsPage::BtnPrtPrevClick},
        {"WpBtnFilePrint", "document-print", QStyle::SP_ComputerIcon, "Print this document",
         &TWordsPage::WpBtnFilePrintClick},
        {"WpBtnFileEmail", "mail-send", QStyle::SP_ArrowForward, "Email this document",
         &TWordsPage::WpBtnFileEmailClick},
        {"BtnFax", "printer", QStyle::SP_DriveNetIcon, "Fax this document", &TWordsPage::BtnFaxClick},
        {"WpBtnReplace", "edit-find-replace", QStyle::SP_FileDialogContentsView, "Search / Replace",
         &TWordsPage::WpBtnReplaceClick},
        {"WpBtnUndo", "edit-undo", QStyle::SP_ArrowBack, "Undo", &TWordsPage::WpBtnUndoClick},
        {"WpBtnSpellCk", "tools-check-spelling", QStyle::SP_DialogApplyButton, "Spell Check",
         &TWordsPage::WpBtnSpellCkClick},
        {"WpBtnFont", "preferences-desktop-font", QStyle::SP_FileDialogInfoView, "Fonts & Attributes",
         &TWordsPage::WpBtnFontClick},
    };
    for (const auto &entry : buttons) {
        const QIcon icon = glyph(entry.theme);
        QToolButton *button =
            iconButton(QString::fromLatin1(entry.name), icon, QString::fromLatin1(entry.hint), bar);
        row->addWidget(button);
        connect(button, &QToolButton::clicked, this, entry.slot);
    }
    m_ckBoxText = new QCheckBox(QStringLiteral("text"), bar);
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
    strip->setObjectName(QStringLiteral("WpStatusBar"));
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
    strip->setVisible(false);
    return strip;
}

void TWordsPage::showBusy(bool busy, const QString &status)
{
    m_status->setText(busy ? status + QStringLiteral("...") : QString());
    m_status->parentWidget()->setVisible(busy);
    m_toolbar->setEnabled(!busy);
    m_pageControl->setEnabled(!busy);
}

// The editors show the session's documents: they go before the session does.
TWordsPage::~TWordsPage() { delete m_pageControl; }

QString TWordsPage::captionOf(int index) const { return unescaped(m_pageControl->tabText(index)); }

QString TWordsPage::currentCaption() const { return captionOf(m_pageControl->indexOf(m_tabSheet)); }

TorvoRichEdit *TWordsPage::editorAt(int index) const
{
    QWidget *sheet = m_pageControl->widget(index);
    return sheet ? sheet->findChild<TorvoRichEdit *>() : nullptr;
}

void TWordsPage::applySettingsFont(TorvoRichEdit &editor) const
{
    if (!m_context.data || !m_context.data->isOpen())
        return;
    Store::SettingsRecord &settings = m_context.data->settings();
    editor.applyFont(settings.line(Store::Setting::WordsFontName),
                     settings.line(Store::Setting::WordsFontSize));
}

void TWordsPage::addDocumentTab(int index)
{
    auto *sheet = new QWidget(m_pageControl);
    auto *fill = new QVBoxLayout(sheet);
    fill->setContentsMargins(0, 0, 0, 0);
    auto *editor = new TorvoRichEdit(sheet);
    editor->setAccessibleName(QStringLiteral("Document"));
    applySettingsFont(*editor);
    editor->showDocument(m_session.document(index));
    fill->addWidget(editor);
    // Until the editing tools bring the page's own pop-up menu, the editor's standard one
    // carries "Insert" > "File".
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editor, &QWidget::customContextMenuRequested, this, [this, editor](const QPoint &at) {
        std::unique_ptr<QMenu> menu(editor->createStandardContextMenu(at));
        menu->addSeparator();
        QAction *insertFile = menu->addMenu(QStringLiteral("Insert"))->addAction(QStringLiteral("File"));
        insertFile->setObjectName(QStringLiteral("InsertFile1"));
        connect(insertFile, &QAction::triggered, this, &TWordsPage::InsertFile1Click);
        menu->exec(editor->viewport()->mapToGlobal(at));
    });
    m_following = true;
    m_pageControl->insertTab(index, sheet, escaped(m_session.caption(index)));
    m_following = false;
}

void TWordsPage::removeDocumentTab(int index)
{
    QWidget *sheet = m_pageControl->widget(index);
    m_following = true;
    m_pageControl->removeTab(index);
    m_following = false;
    if (sheet == m_tabSheet) {
        m_tabSheet = nullptr;
        m_richEdit = nullptr;
    }
    delete sheet;
}

void TWordsPage::showDocument(int index)
{
    TorvoRichEdit *editor = editorAt(index);
    if (!editor)
        return;
    m_pageControl->setTabText(index, escaped(m_session.caption(index)));
    editor->setPlainTextMode(m_session.isPlainText(index));
    if (editor->document() != m_session.document(index))
        editor->showDocument(m_session.document(index));
    if (index == m_session.currentIndex())
        m_ckBoxText->setChecked(editor->isPlainTextMode());
}

void TWordsPage::PageControl1Change(int index)
{
    QWidget *sheet = m_pageControl->widget(index);
    if (!sheet || m_following)
        return;
    m_session.setCurrent(index);
    m_tabSheet = sheet;
    m_richEdit = sheet->findChild<TorvoRichEdit *>();
    m_ckBoxText->setChecked(m_richEdit->isPlainTextMode());
    // The status strip and the Format menu's checks follow the caret once they exist.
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
    m_session.setPlainText(m_ckBoxText->isChecked());
    if (m_richEdit)
        m_richEdit->setPlainTextMode(m_ckBoxText->isChecked());
}

void TWordsPage::WpBtnFilePrintClick() { (void)m_session.print(m_richEdit->Margins()); }

void TWordsPage::WpBtnStartLtrClick()
{
    WpBtnFileNewClick(); // reuses the current document only when it is empty and unchanged
    TWpStartLtrForm form(m_context.data->CbContTbl(), this);
    form.move(qMax(0, window()->x() + window()->width() - 440), window()->y() + 120);
    if (form.exec() != QDialog::Accepted) {
        if (form.cancelledByButton())
            m_session.discardCurrent();
        return;
    }
    const QStringList lines = Words::LetterLayout::lines(form.address(), m_context.clock.now().date());
    QTextCursor cursor(m_richEdit->document());
    cursor.movePosition(QTextCursor::End);
    if (!m_richEdit->isEmpty())
        cursor.insertBlock();
    cursor.insertText(lines.join(QLatin1Char('\n')));
    m_richEdit->setTextCursor(cursor);
    m_richEdit->setModified(true);
}

void TWordsPage::InsertFile1Click()
{
    QTextCursor cursor = m_richEdit->textCursor();
    if (m_session.insertFile(cursor))
        m_richEdit->setTextCursor(cursor);
}

// Not built yet: print preview, e-mail, fax, search and replace, undo, spelling and fonts
// come with their own commands.
void TWordsPage::BtnPrtPrevClick() {}
void TWordsPage::WpBtnFileEmailClick() {}
void TWordsPage::BtnFaxClick()
{
    if (m_fax && m_richEdit)
        m_fax->BtnFaxClick(currentCaption(), *m_richEdit->document());
}
void TWordsPage::WpBtnReplaceClick() {}
void TWordsPage::WpBtnUndoClick() {}
void TWordsPage::WpBtnSpellCkClick() {}
void TWordsPage::WpBtnFontClick() {}

} // namespace Orvo::Ui
