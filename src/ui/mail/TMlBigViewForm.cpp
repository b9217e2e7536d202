/*
 * A read-only dialog shows a message's plain text in a font larger than the reading pane's,
 * centred on the parent's screen. The caller may pass a shared pop-up menu for the editor, and a
 * double-click on the dialog ends in FormDblClick.
 */
#include "ui/mail/TMlBigViewForm.h"

#include "ui/words/TorvoRichEdit.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QVBoxLayout>

namespace Orvo::Ui {

TMlBigViewForm::TMlBigViewForm(const QString &text, const QFont &paneFont, QMenu *menu, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TMlBigViewForm"));
    setWindowTitle(QStringLiteral("The Big View"));
    m_editor = new TorvoRichEdit(this);
    m_editor->setObjectName(QStringLiteral("MlBvRichEdit"));
    m_editor->setReadOnly(true);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_editor->setAccessibleName(QStringLiteral("Message"));
    // Larger than the reading pane's text, 13 pixels to its 11: the point of the window.
    QFont font = paneFont;
    // The pane's pixel size is scaled by 13/11, rounded by adding 5 before the integer division,
    // with 13 as the minimum: 11 px gives 148/11 = 13, 16 px gives 213/11 = 19, and 8 px gives 9,
    // which is raised to 13.
    font.setPixelSize(qMax(13, (QFontInfo(paneFont).pixelSize() * 13 + 5) / 11));
    m_editor->setFont(font);
    m_editor->setPlainText(text);
    // Opens the text at its top.
    m_editor->moveCursor(QTextCursor::Start);
    if (menu) {
        m_editor->setContextMenuPolicy(Qt::CustomContextMenu);
        // The request position is in viewport coordinates, so it is mapped from the viewport to
        // place the menu at the pointer.
        connect(m_editor, &QWidget::customContextMenuRequested, this,
                [this, menu](const QPoint &at) { menu->exec(m_editor->viewport()->mapToGlobal(at)); });
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_editor);
    resize(594, 401);
    // Centring comes after the resize so rect() already has the final size; without a parent the
    // primary screen is used.
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TMlBigViewForm::mouseDoubleClickEvent(QMouseEvent *event)
{
    QDialog::mouseDoubleClickEvent(event);
    FormDblClick();
}

} // namespace Orvo::Ui
