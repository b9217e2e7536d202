#pragma once

#include "core/words/TMargin.h"

#include <QTextEdit>

namespace Orvo::Ui {

/// The rich-text editor of a document tab: word wrap, a vertical scroll bar only, the Tab
/// key typing a tab, a limit of 5,000,000 characters, the plain-text flag that governs how
/// the document is saved, and the print margins it is printed with.
class TorvoRichEdit final : public QTextEdit {
    Q_OBJECT
public:
    explicit TorvoRichEdit(QWidget *parent = nullptr);

    Words::TMargin &Margins() { return m_margins; }
    const Words::TMargin &Margins() const { return m_margins; }

    /// Load and save as plain text instead of RTF; it changes nothing on screen.
    bool isPlainTextMode() const { return m_plainText; }
    void setPlainTextMode(bool on) { m_plainText = on; }

    bool isModified() const;
    void setModified(bool modified);
    /// Characters in the editor, paragraph breaks included.
    qint64 length() const;
    bool isEmpty() const { return length() == 0; }

    /// The settings font: a family name and a size in points as decimal text. A size that is
    /// not a positive number leaves the present size.
    void applyFont(const QString &family, const QString &pointSize);
    /// Shows a document the session owns, in the editor's font, caret at the start.
    void showDocument(QTextDocument *document);

signals:
    /// A mouse button went down in the text, after the control placed the caret.
    void mouseDown();
    /// Ctrl and the left button went down on a link: the address it leads to.
    void linkActivated(const QString &href);
    /// The Insert key switched between inserting and typing over.
    void typingModeChanged(bool overwrite);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    qint64 room() const;

    Words::TMargin m_margins;
    bool m_plainText = false;
};

} // namespace Orvo::Ui
