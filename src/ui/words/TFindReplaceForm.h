#pragma once

#include "core/words/FindReplace.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTextCursor;

namespace Orvo::Ui {

class TorvoRichEdit;

/// "Find / Replace": the modeless dialog that stays on top while the user works on, made
/// once and only hidden by Cancel, so its texts and boxes keep their values between uses.
/// It acts on whichever document is current when a button is pressed; the rules are
/// Words::FindReplace's.
class TFindReplaceForm final : public QDialog {
    Q_OBJECT
public:
    /// `currentEditor` gives the current document's editor at the moment a button acts.
    TFindReplaceForm(Platform::Prompter &prompter, std::function<TorvoRichEdit *()> currentEditor,
                     QWidget *parent = nullptr);

public slots:
    void FormShow();
    void FEditChange(const QString &text);
    void BtnFindNextClick();
    void BtnReplaceClick();
    void BtnReplaceAllClick();
    void BtnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    enum class Action { FindNext, Replace, ReplaceAll };
    void run(Action action);
    void reveal(const QTextCursor &cursor);

    Words::FindReplace m_tool;
    std::function<TorvoRichEdit *()> m_currentEditor;
    QLineEdit *m_find = nullptr;
    QLineEdit *m_replace = nullptr;
    QCheckBox *m_wholeWord = nullptr;
    QCheckBox *m_matchCase = nullptr;
    QCheckBox *m_startAtTop = nullptr;
    QCheckBox *m_searchUp = nullptr;
    QPushButton *m_findNext = nullptr;
    QPushButton *m_replaceOne = nullptr;
    QPushButton *m_replaceAll = nullptr;
    /// The editor the running search works on, and which way it goes.
    TorvoRichEdit *m_editor = nullptr;
    bool m_upward = false;
};

} // namespace Orvo::Ui
