#include "ui/words/TWordsPage.h"

#include "ui/fax/FaxCommands.h"

#include "core/platform/Clock.h"
#include "core/platform/Prompter.h"
#include "core/store/TDataMod.h"
#include "core/words/DocumentFile.h"
#include "core/words/DocumentPrinter.h"
#include "core/words/LetterLayout.h"
#include "core/words/WordsTexts.h"
#include "ui/shell/Controls.h"
#include "ui/words/TWpStartLtrForm.h"
#include "ui/words/TorvoRichEdit.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLocale>
#include <QMenu>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QStyle>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QVBoxLayout>

namespace Orvo::Ui {

using Platform::Prompter;
namespace Texts = Words::WordsTexts;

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

TWordsPage::TWordsPage(AppContext &context, QWidget *parent) : QWidget(parent), m_context(context)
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
    connect(m_pageControl, &QTabWidget::currentChanged, this, &TWordsPage::PageControl1Change);

    // The first document and its editor bear the names the rest of the program uses.
    addDocumentTab();
    m_tabSheet->setObjectName(QStringLiteral("TabSheet"));
    m_richEdit->setObjectName(QStringLiteral("RichEdit"));
}

QWidget *TWordsPage::buildToolbar()
{
    auto *bar = new QWidget(this);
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
        const QIcon icon = QIcon::fromTheme(QString::fromLatin1(entry.theme), standardIcon(entry.fallback));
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
    connect(m_ckBoxText, &QCheckBox::clicked, this, &TWordsPage::CkBoxTextClick);
    return bar;
}

QString TWordsPage::docsFolder() const { return m_context.path(QStringLiteral("Docs")); }

QString TWordsPage::captionOf(int index) const { return unescaped(m_pageControl->tabText(index)); }

QString TWordsPage::currentCaption() const { return captionOf(m_pageControl->indexOf(m_tabSheet)); }

void TWordsPage::setCurrentCaption(const QString &caption)
{
    m_pageControl->setTabText(m_pageControl->indexOf(m_tabSheet), escaped(caption));
}

void TWordsPage::applySettingsFont(TorvoRichEdit &editor) const
{
    if (!m_context.data || !m_context.data->isOpen())
        return;
    Store::SettingsRecord &settings = m_context.data->settings();
    editor.applyFont(settings.line(Store::Setting::WordsFontName),
                     settings.line(Store::Setting::WordsFontSize));
}

void TWordsPage::addDocumentTab()
{
    auto *sheet = new QWidget(m_pageControl);
    auto *fill = new QVBoxLayout(sheet);
    fill->setContentsMargins(0, 0, 0, 0);
    auto *editor = new TorvoRichEdit(sheet);
    editor->setAccessibleName(QStringLiteral("Document"));
    applySettingsFont(*editor);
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
    const int index = m_pageControl->addTab(sheet, Texts::Untitled);
    if (m_pageControl->currentIndex() != index)
        m_pageControl->setCurrentIndex(index);
    else
        PageControl1Change(index);
}

void TWordsPage::PageControl1Change(int index)
{
    QWidget *sheet = m_pageControl->widget(index);
    if (!sheet)
        return;
    m_tabSheet = sheet;
    m_richEdit = sheet->findChild<TorvoRichEdit *>();
    m_ckBoxText->setChecked(m_richEdit->isPlainTextMode());
    // The status strip and the Format menu's checks follow the caret once they exist.
}

void TWordsPage::showFirstTab()
{
    if (m_pageControl->currentIndex() != 0)
        m_pageControl->setCurrentIndex(0);
    else
        PageControl1Change(0);
}

void TWordsPage::dropCurrentTab()
{
    QWidget *sheet = m_tabSheet;
    m_pageControl->removeTab(m_pageControl->indexOf(sheet));
    delete sheet;
    showFirstTab();
}

void TWordsPage::WpBtnFileNewClick()
{
    if (!m_richEdit->isModified() && m_richEdit->isEmpty())
        return; // the empty current document is reused
    addDocumentTab();
}

void TWordsPage::WpBtnFileOpenClick()
{
    WpBtnFileNewClick();
    const std::optional<QString> chosen = m_context.prompter.openFile(QStringLiteral("Open"), docsFolder());
    if (!chosen) {
        if (m_pageControl->count() > 1)
            dropCurrentTab();
        return;
    }
    const bool plain = Words::DocumentFile::isPlainTextName(*chosen);
    m_richEdit->setPlainTextMode(plain);
    m_ckBoxText->setChecked(plain);
    setCurrentCaption(Words::DocumentFile::captionOf(*chosen));
    QString error;
    std::unique_ptr<QTextDocument> document = Words::DocumentFile::read(*chosen, plain, error);
    if (!document) {
        m_context.prompter.show(Prompter::Kind::Error, error);
        return;
    }
    m_richEdit->adoptDocument(std::move(document));
    m_richEdit->setModified(false);
}

TWordsPage::SaveResult TWordsPage::saveCurrentDocument()
{
    const QString caption = currentCaption();
    if (!m_richEdit->isModified()) {
        m_context.prompter.show(Prompter::Kind::Information, Texts::notChanged(caption));
        return SaveResult::Unchanged;
    }
    std::optional<QString> chosen =
        m_context.prompter.saveFile(QStringLiteral("Save As"), docsFolder() + QLatin1Char('/') + caption,
                                    Texts::SaveFilter, Texts::DefaultExtension);
    if (!chosen)
        return SaveResult::Cancelled;
    QString path = *chosen;
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + Texts::DefaultExtension;
    QString error;
    if (!Words::DocumentFile::write(path, *m_richEdit->document(), m_richEdit->isPlainTextMode(), error)) {
        m_context.prompter.show(Prompter::Kind::Error, error);
        return SaveResult::Failed;
    }
    setCurrentCaption(Words::DocumentFile::captionOf(path));
    m_richEdit->setModified(false);
    return SaveResult::Saved;
}

void TWordsPage::WpBtnFileSaveClick() { (void)saveCurrentDocument(); }

bool TWordsPage::closeCurrentDocument()
{
    if (m_richEdit->isModified()) {
        const Prompter::Button answer =
            m_context.prompter.ask(Prompter::Kind::Confirmation, Texts::closeQuestion(currentCaption()),
                                   Prompter::Button::Yes | Prompter::Button::No | Prompter::Button::Cancel);
        if (answer == Prompter::Button::Cancel)
            return false;
        // A cancelled save dialog still closes the document; a write that failed does
        // not, so a document is never dropped after the user asked to keep it.
        if (answer == Prompter::Button::Yes && saveCurrentDocument() == SaveResult::Failed)
            return false;
    }
    if (m_pageControl->count() == 1) {
        m_richEdit->clear();
        m_richEdit->setModified(false);
        m_richEdit->setPlainTextMode(false);
        setCurrentCaption(Texts::Untitled);
    } else {
        dropCurrentTab();
    }
    m_ckBoxText->setChecked(m_richEdit->isPlainTextMode());
    return true;
}

void TWordsPage::WpBtnFileCloseClick() { (void)closeCurrentDocument(); }

bool TWordsPage::closeAllDocuments()
{
    const int tabs = m_pageControl->count();
    for (int i = 0; i < tabs; ++i) {
        showFirstTab();
        if (!closeCurrentDocument())
            return false;
    }
    return true;
}

void TWordsPage::CkBoxTextClick() { m_richEdit->setPlainTextMode(m_ckBoxText->isChecked()); }

void TWordsPage::WpBtnFilePrintClick()
{
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        printToPdf();
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    printer.setDocName(currentCaption());
    QString error;
    if (!Words::DocumentPrinter::print(*m_richEdit->document(), printer, m_richEdit->Margins(), error))
        m_context.prompter.show(Prompter::Kind::Error, error);
}

void TWordsPage::printToPdf()
{
    // Without a printer the pages go to a PDF file beside the documents, and the user is
    // told where.
    const QString caption = currentCaption();
    const QString base =
        caption == Texts::Untitled ? QStringLiteral("Untitled") : QFileInfo(caption).completeBaseName();
    const QString path = QDir(docsFolder()).filePath(base + QStringLiteral(".pdf"));
    QSaveFile file(path);
    QString error;
    bool printed = file.open(QIODevice::WriteOnly);
    if (printed) {
        QPdfWriter writer(&file);
        writer.setTitle(caption);
        writer.setResolution(300);
        writer.setPageSize(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem
                               ? QPageSize(QPageSize::Letter)
                               : QPageSize(QPageSize::A4));
        printed =
            Words::DocumentPrinter::print(*m_richEdit->document(), writer, m_richEdit->Margins(), error);
    }
    if (printed && !file.commit())
        printed = false;
    if (!printed) {
        if (error.isEmpty())
            error = QStringLiteral("Cannot print to %1: %2").arg(path, file.errorString());
        m_context.prompter.show(Prompter::Kind::Error, error);
        return;
    }
    m_context.prompter.show(
        Prompter::Kind::Information,
        QStringLiteral("No printer is installed. The document was printed to %1").arg(path));
}

void TWordsPage::WpBtnStartLtrClick()
{
    WpBtnFileNewClick(); // reuses the current document only when it is empty and unchanged
    TWpStartLtrForm form(m_context.data->CbContTbl(), this);
    form.move(qMax(0, window()->x() + window()->width() - 440), window()->y() + 120);
    if (form.exec() != QDialog::Accepted) {
        if (form.cancelledByButton() && m_pageControl->count() >= 2)
            dropCurrentTab();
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
    const std::optional<QString> chosen = m_context.prompter.openFile(QStringLiteral("Open"), docsFolder());
    if (!chosen)
        return;
    QString error;
    std::unique_ptr<QTextDocument> loaded = Words::DocumentFile::read(*chosen, false, error);
    QTextCursor cursor = m_richEdit->textCursor();
    if (loaded
        && m_richEdit->length() - (cursor.selectionEnd() - cursor.selectionStart())
                + Words::DocumentFile::lengthOf(*loaded)
            > Words::DocumentFile::MaxLength) {
        error = QStringLiteral("Cannot insert %1: the document would hold more than 5,000,000 characters.")
                    .arg(Words::DocumentFile::captionOf(*chosen));
        loaded.reset();
    }
    if (!loaded) {
        m_context.prompter.show(Prompter::Kind::Error, error);
        return;
    }
    // Inserted straight at the caret: the user's clipboard is left as it was.
    cursor.insertFragment(QTextDocumentFragment(loaded.get()));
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
