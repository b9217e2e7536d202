#include "ui/words/TorvoRichEdit.h"

#include "core/words/DocumentFile.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

namespace Orvo::Ui {

TorvoRichEdit::TorvoRichEdit(QWidget *parent) : QTextEdit(parent)
{
    setFont(QFont(QStringLiteral("Times New Roman"), 12));
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(false);
    setAcceptRichText(true);
    // Tab stops every half inch, as documents from other word processors expect.
    setTabStopDistance(logicalDpiX() / 2.0);
}

bool TorvoRichEdit::isModified() const { return document()->isModified(); }

void TorvoRichEdit::setModified(bool modified) { document()->setModified(modified); }

qint64 TorvoRichEdit::length() const { return Words::DocumentFile::lengthOf(*document()); }

qint64 TorvoRichEdit::room() const
{
    const QTextCursor cursor = textCursor();
    return Words::DocumentFile::MaxLength - length() + (cursor.selectionEnd() - cursor.selectionStart());
}

void TorvoRichEdit::applyFont(const QString &family, const QString &pointSize)
{
    QFont chosen = font();
    if (!family.trimmed().isEmpty())
        chosen.setFamily(family.trimmed());
    bool ok = false;
    const int size = pointSize.trimmed().toInt(&ok);
    if (ok && size > 0)
        chosen.setPointSize(size);
    setFont(chosen);
    document()->setDefaultFont(chosen);
}

void TorvoRichEdit::showDocument(QTextDocument *document)
{
    // The editor's first document belongs to its text control, which frees it on the switch.
    document->setDefaultFont(font());
    setDocument(document);
    moveCursor(QTextCursor::Start);
}

void TorvoRichEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
        setOverwriteMode(!overwriteMode());
        emit typingModeChanged(overwriteMode());
        event->accept();
        return;
    }
    // The menu key and Shift+F10 open the editor's menu at the caret, as the right button does
    // at the pointer.
    const bool asksForMenu = (event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier)
        || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (asksForMenu && contextMenuPolicy() == Qt::CustomContextMenu) {
        emit customContextMenuRequested(cursorRect().center());
        event->accept();
        return;
    }
    const QString text = event->text();
    const bool typesText = !text.isEmpty()
        && (text.at(0).isPrint() || text == QLatin1String("\t") || event->key() == Qt::Key_Return
            || event->key() == Qt::Key_Enter);
    if (typesText && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && room() < 1) {
        QApplication::beep();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void TorvoRichEdit::mousePressEvent(QMouseEvent *event)
{
    // A plain click on a link places the caret for editing, as anywhere else; Ctrl follows it.
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier)) {
        if (const QString href = anchorAt(event->position().toPoint()); !href.isEmpty()) {
            event->accept();
            emit linkActivated(href);
            return;
        }
    }
    QTextEdit::mousePressEvent(event);
    emit mouseDown();
}

void TorvoRichEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (event->commitString().size() > room()) {
        QApplication::beep();
        event->accept();
        return;
    }
    QTextEdit::inputMethodEvent(event);
}

void TorvoRichEdit::insertFromMimeData(const QMimeData *source)
{
    // What fits is pasted as text; beyond the limit nothing more goes in.
    const qint64 available = room();
    const QString text = source->text();
    if (text.size() > available) {
        QApplication::beep();
        if (available > 0)
            textCursor().insertText(text.left(int(available)));
        return;
    }
    QTextEdit::insertFromMimeData(source);
}

} // namespace Orvo::Ui
