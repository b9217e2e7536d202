/*
 * Applies and reads back the four paragraph looks through Qt's text-list and block-format API.
 * apply wraps every change in one edit block, so a single undo reverts it. Bulleting goes through
 * createList; the other looks first take the touched paragraphs out of any list and then set the
 * alignment. at judges the cursor's block by its list style first and by its alignment second.
 */
#include "core/words/ParagraphLook.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace Orvo::Words {

namespace {

// Only disc, circle and square lists count as bullets; decimal and other numbered styles do not.
bool isBullet(QTextListFormat::Style style)
{
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
        || style == QTextListFormat::ListSquare;
}

// The paragraphs the selection touches leave whatever list they were in.
void removeNumbering(QTextCursor &cursor)
{
    const QTextDocument *document = cursor.document();
    // The loop stops at the block after the one holding the selection's end, so the last touched
    // paragraph is included. At the document's end that next block is invalid, and the isValid
    // test ends the loop.
    const QTextBlock end = document->findBlock(cursor.selectionEnd()).next();
    for (QTextBlock block = document->findBlock(cursor.selectionStart()); block.isValid() && block != end;
         block = block.next()) {
        if (QTextList *list = block.textList()) {
            list->remove(block);
            QTextBlockFormat format = block.blockFormat();
            // The indent is reset to 0 so that a paragraph taken out of a list goes back to the
            // margin.
            format.setIndent(0);
            QTextCursor(block).setBlockFormat(format);
        }
    }
}

} // namespace

void ParagraphLook::apply(QTextCursor &cursor, Kind kind)
{
    cursor.beginEditBlock();
    QTextBlockFormat alignment;
    if (kind == Kind::Bullet) {
        const QTextList *current = cursor.currentList();
        // A caret already inside a bullet list keeps that list. A selection, or a paragraph with
        // no list or a numbered one, is put into a new disc list.
        if (!current || !isBullet(current->format().style()) || cursor.hasSelection())
            cursor.createList(QTextListFormat::ListDisc);
        // AlignAbsolute keeps "left" on the left even in right-to-left text; centring needs no
        // such flag.
        alignment.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    } else {
        removeNumbering(cursor);
        alignment.setAlignment(kind == Kind::Center      ? Qt::AlignHCenter
                                   : kind == Kind::Right ? Qt::AlignRight | Qt::AlignAbsolute
                                                         : Qt::AlignLeft | Qt::AlignAbsolute);
    }
    // Merging changes only the alignment and keeps the blocks' other properties, including a
    // list's indent.
    cursor.mergeBlockFormat(alignment);
    cursor.endEditBlock();
}

std::optional<ParagraphLook::Kind> ParagraphLook::at(const QTextCursor &cursor)
{
    const QTextBlock block = cursor.block();
    if (const QTextList *list = block.textList(); list && isBullet(list->format().style()))
        return Kind::Bullet;
    // Only the horizontal bits are checked, centre before right. For example, right with
    // AlignAbsolute gives Right, and a block with no alignment set gives Left.
    const Qt::Alignment alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (alignment & Qt::AlignHCenter)
        return Kind::Center;
    if (alignment & Qt::AlignRight)
        return Kind::Right;
    if (alignment & Qt::AlignJustify)
        return std::nullopt;
    return Kind::Left;
}

} // namespace Orvo::Words
