// The editing tools of the word processor page: the pop-up menu, undo, find and replace,
// the spelling check and the status strip. The file commands are in TWordsPage.cpp.
#include "ui/words/TWordsPage.h"

#include "core/platform/InterfaceLanguage.h"
#include "core/platform/KeyboardLocks.h"
#include "core/platform/Prompter.h"
#include "core/platform/Opener.h"
#include "core/words/DocumentFile.h"
#include "core/words/DocumentLink.h"
#include "core/words/SpellCheck.h"
#include "core/words/SpellLanguage.h"
#include "core/words/StatusStrip.h"
#include "ui/words/TFindReplaceForm.h"
#include "ui/words/TSpellDlg.h"
#include "ui/words/TorvoRichEdit.h"
#include "ui/words/WpStatusBar.h"

#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTextCursor>
#include <QTextDocument>

namespace Orvo::Ui {

using Platform::KeyboardLocks;
using Platform::Prompter;
using Words::ParagraphLook;
using Words::StatusStrip;

// Builds the editor's pop-up menu once and keeps, in members, the actions other methods reach
// later: the link entry, its separator and the four paragraph looks in m_looks. It must run before
// setLook or checkLook, which dereference those slots.
void TWordsPage::buildWpMenu()
{
    m_wpMenu = new QMenu(this);
    m_wpMenu->setObjectName(QStringLiteral("WpMenu"));
    // Creates one action under a caption, names it for lookup by object name, wires it to a member
    // slot of the page and hands the action back so callers can keep it.
    const auto entry = [this](QMenu *menu, const char *name, const QString &caption,
                              void (TWordsPage::*slot)()) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    // Shown only when the menu opens on a link (see TWordsPage::showWpMenu).
    m_openLink = m_wpMenu->addAction(QStringLiteral("Open Link"));
    m_openLink->setObjectName(QStringLiteral("OpenLink1"));
    // m_menuLink is read when the action fires, not when the menu is built; if Words::openableLink
    // gives no URL for it, the click does nothing.
    connect(m_openLink, &QAction::triggered, this, [this] {
        if (const std::optional<QUrl> url = Words::openableLink(m_menuLink))
            m_context.opener.open(*url);
    });
    m_openLinkSeparator = m_wpMenu->addSeparator();
    m_openLinkSeparator->setObjectName(QStringLiteral("OpenLinkSeparator"));
    entry(m_wpMenu, "Cut1", QStringLiteral("Cut"), &TWordsPage::Cut1Click);
    entry(m_wpMenu, "Copy1", QStringLiteral("Copy"), &TWordsPage::Copy1Click);
    entry(m_wpMenu, "Paste1", QStringLiteral("Paste"), &TWordsPage::Paste1Click);
    entry(m_wpMenu, "SelectAll1", QStringLiteral("Select All"), &TWordsPage::DataModuleFormSelectAll1Click);
    m_wpMenu->addSeparator()->setObjectName(QStringLiteral("N1"));
    QMenu *format = m_wpMenu->addMenu(QStringLiteral("Format"));
    format->setObjectName(QStringLiteral("Format1"));
    // Radio items of one group; a look the menu does not offer leaves none checked.
    auto *looks = new QActionGroup(format);
    // With ExclusiveOptional, a click on the look already checked unchecks it before its slot
    // runs; setLook then calls checkLook, which checks it again, so the mark stays on the look
    // applied.
    looks->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // Each look sits at its kind's integer value in m_looks, the same index checkLook compares
    // against.
    m_looks[int(ParagraphLook::Kind::Left)] =
        entry(format, "Left1", QStringLiteral("Left"), &TWordsPage::Left1Click);
    m_looks[int(ParagraphLook::Kind::Center)] =
        entry(format, "Center1", QStringLiteral("Center"), &TWordsPage::Center1Click);
    m_looks[int(ParagraphLook::Kind::Right)] =
        entry(format, "Right1", QStringLiteral("Right"), &TWordsPage::Right1Click);
    m_looks[int(ParagraphLook::Kind::Bullet)] =
        entry(format, "Bullet1", QStringLiteral("Bullet"), &TWordsPage::Bullet1Click);
    for (QAction *look : m_looks) {
        look->setCheckable(true);
        looks->addAction(look);
    }
    m_looks[int(ParagraphLook::Kind::Left)]->setChecked(true);
    m_wpMenu->addSeparator()->setObjectName(QStringLiteral("N2"));
    QMenu *insert = m_wpMenu->addMenu(QStringLiteral("Insert"));
    insert->setObjectName(QStringLiteral("Insert1"));
    entry(insert, "Character1", QStringLiteral("Character"), &TWordsPage::DataModuleFormCharacter1Click);
    entry(insert, "InsertFile1", QStringLiteral("File"), &TWordsPage::InsertFile1Click);
}

// Each edit command does nothing while no editor is attached.
void TWordsPage::Cut1Click()
{
    if (m_richEdit)
        m_richEdit->cut();
}

void TWordsPage::Copy1Click()
{
    if (m_richEdit)
        m_richEdit->copy();
}

void TWordsPage::Paste1Click()
{
    if (m_richEdit)
        m_richEdit->paste();
}

void TWordsPage::DataModuleFormSelectAll1Click()
{
    if (m_richEdit)
        m_richEdit->selectAll();
}

// textCursor() returns a copy, but edits made through it still change the editor's document, so
// the look lands on the present caret or selection; the menu's check then follows the applied
// kind.
void TWordsPage::setLook(ParagraphLook::Kind kind)
{
    if (!m_richEdit)
        return;
    QTextCursor cursor = m_richEdit->textCursor();
    ParagraphLook::apply(cursor, kind);
    checkLook(kind);
}

// Checks only the slot whose index equals the kind and clears the rest; for example Center checks
// m_looks[int(Center)] alone, and an empty kind clears all four.
void TWordsPage::checkLook(std::optional<ParagraphLook::Kind> kind)
{
    for (int i = 0; i < 4; ++i)
        m_looks[i]->setChecked(kind && int(*kind) == i);
}

void TWordsPage::Left1Click() { setLook(ParagraphLook::Kind::Left); }
void TWordsPage::Center1Click() { setLook(ParagraphLook::Kind::Center); }
void TWordsPage::Right1Click() { setLook(ParagraphLook::Kind::Right); }
void TWordsPage::Bullet1Click() { setLook(ParagraphLook::Kind::Bullet); }

void TWordsPage::WpBtnUndoClick()
{
    if (m_richEdit)
        m_richEdit->undo();
}

// The form is made on the first click and reused afterwards. It gets a getter rather than the
// pointer, so it can read m_richEdit as it is when it asks. show, raise and activateWindow bring a
// form that is already open to the front.
void TWordsPage::WpBtnReplaceClick()
{
    if (!m_findForm)
        m_findForm = new TFindReplaceForm(
            m_context.prompter, [this] { return m_richEdit; }, this);
    m_findForm->show();
    m_findForm->raise();
    m_findForm->activateWindow();
}

// The dictionary language follows the interface language's index. When locate finds no dictionary
// files the check stops here; otherwise the dialog runs modally over the editor's document, and
// the closing message appears only if the dialog reports completed().
void TWordsPage::WpBtnSpellCkClick()
{
    if (!m_richEdit)
        return;
    const Words::SpellLanguage &language = Words::SpellLanguage::of(m_context.language.index());
    const auto files =
        Words::SpellCheck::locate(m_context.path(QStringLiteral("Dict/")), language, m_context.prompter);
    if (!files)
        return;
    Words::SpellCheck check(*m_richEdit->document(), *files);
    TSpellDlg dialog(check, language, m_context.prompter, *m_richEdit, window());
    dialog.exec();
    if (dialog.completed())
        m_context.prompter.show(Prompter::Kind::Information, language.completed);
}

// Stores the pointer without owning it; showLock and the Num Lock and Caps Lock clicks dereference
// m_locks unchecked, so this must be called before either.
void TWordsPage::setKeyboardLocks(KeyboardLocks &locks)
{
    m_locks = &locks;
    // The indicators start from the keyboard as it is, where it can be read.
    showLock(StatusStrip::NumLock);
    showLock(StatusStrip::CapsLock);
}

// Any section other than CapsLock reads Num Lock. When the lock state cannot be read, the section
// keeps the text it had.
void TWordsPage::showLock(int section)
{
    const bool caps = section == StatusStrip::CapsLock;
    if (const std::optional<bool> on =
            m_locks->isOn(caps ? KeyboardLocks::Lock::Caps : KeyboardLocks::Lock::Num))
        m_statusBar->setText(section, caps ? StatusStrip::capsLockText(*on) : StatusStrip::numLockText(*on));
}

// The position comes from selectionStart, so with a selection it reports the lower end whichever
// way the selection was made. resolve fills the properties the character format leaves unset from
// the document's default font, so the family shown is the one in effect.
void TWordsPage::refreshPosition()
{
    if (!m_richEdit)
        return;
    const QTextCursor cursor = m_richEdit->textCursor();
    m_statusBar->setText(StatusStrip::Position,
                         StatusStrip::positionText(*m_richEdit->document(), cursor.selectionStart()));
    const QFont font = cursor.charFormat().font().resolve(m_richEdit->document()->defaultFont());
    m_statusBar->setText(StatusStrip::FontName, font.family());
}

void TWordsPage::RichEditChange() { refreshPosition(); }

void TWordsPage::RichEditMouseDown() { refreshPosition(); }

void TWordsPage::FormKeyUp(int key)
{
    if (key == Qt::Key_CapsLock)
        showLock(StatusStrip::CapsLock);
    else if (key == Qt::Key_NumLock)
        showLock(StatusStrip::NumLock);
    else if (key == Qt::Key_Insert && m_richEdit)
        m_statusBar->setText(StatusStrip::TypingMode,
                             StatusStrip::typingModeText(m_richEdit->overwriteMode()));
}

// Only releases while the page's window is active count, and auto-repeat releases are skipped. The
// base filter always gets the event afterwards, so it still goes on to the widgets.
bool TWordsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease && QApplication::activeWindow() == window()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // A key release passes the filter once for each widget on its way up; the first counts.
        QWidget *first = QApplication::focusWidget() ? QApplication::focusWidget() : window();
        if (!key->isAutoRepeat() && watched == first)
            FormKeyUp(key->key());
    }
    return QWidget::eventFilter(watched, event);
}

void TWordsPage::WpStatusBarSectionClick(int section)
{
    if (!m_richEdit)
        return;
    switch (section) {
    case StatusStrip::Position: {
        QTextCursor cursor = m_richEdit->textCursor();
        // The cursor is a copy, so the move reaches the editor only once setTextCursor puts it
        // back; when goToLine returns false the caret stays where it was.
        if (StatusStrip::goToLine(cursor, m_context.prompter)) {
            m_richEdit->setTextCursor(cursor);
            m_richEdit->ensureCursorVisible();
            refreshPosition();
        }
        break;
    }
    case StatusStrip::NumLock:
    case StatusStrip::CapsLock: {
        const bool caps = section == StatusStrip::CapsLock;
        // When the lock cannot be toggled or read back, toggle yields nothing and the section's
        // text is left unchanged.
        const auto on =
            StatusStrip::toggle(*m_locks, caps ? KeyboardLocks::Lock::Caps : KeyboardLocks::Lock::Num);
        if (on)
            m_statusBar->setText(section,
                                 caps ? StatusStrip::capsLockText(*on) : StatusStrip::numLockText(*on));
        break;
    }
    case StatusStrip::TypingMode:
        // No desktop lets a program set an Insert lock: the click switches the editor's own mode.
        m_richEdit->setOverwriteMode(!m_richEdit->overwriteMode());
        m_statusBar->setText(section, StatusStrip::typingModeText(m_richEdit->overwriteMode()));
        break;
    case StatusStrip::Today: {
        // The text inserted is whatever the Today section shows at that moment.
        const QString date = m_statusBar->text(section);
        QTextCursor cursor = m_richEdit->textCursor();
        // The length after insertion is the present length, minus the selected characters the date
        // replaces, plus the date. With MaxLength minus 5 characters, no selection and a
        // 10-character date, the sum passes MaxLength and the click only beeps; with 10 characters
        // selected, it comes to MaxLength minus 5 and the date goes in.
        if (m_richEdit->length() - (cursor.selectionEnd() - cursor.selectionStart()) + date.size()
            > Words::DocumentFile::MaxLength) {
            QApplication::beep();
            break;
        }
        // insertText replaces the selection, and setTextCursor hands the moved copy back to the
        // editor.
        cursor.insertText(date);
        m_richEdit->setTextCursor(cursor);
        break;
    }
    default:
        break;
    }
}

} // namespace Orvo::Ui
