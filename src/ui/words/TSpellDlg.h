#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace Orvo::Platform {
class Prompter;
}
namespace Orvo::Words {
class SpellCheck;
struct SpellLanguage;
} // namespace Orvo::Words

namespace Orvo::Ui {

class TorvoRichEdit;

/// The spelling dialog (`SpellDlg1`): shows each word the check does not know in its
/// sentence, selected in the editor too, with up to ten suggestions, and passes the user's
/// answer on to the check: Replace, Replace All, Skip, Skip All, Add (after asking) or
/// Cancel. Its texts are in the check's language; French, German and Spanish add buttons
/// that type accented letters into "Change to". While the check reads on, only Cancel works.
class TSpellDlg final : public QDialog {
    Q_OBJECT
public:
    TSpellDlg(Words::SpellCheck &check, const Words::SpellLanguage &language, Platform::Prompter &prompter,
              TorvoRichEdit &editor, QWidget *parent = nullptr);

    /// True once the whole text was checked; false after Cancel or a failure.
    bool completed() const { return m_completed; }

signals:
    /// A word was put before the user.
    void wordShown(const QString &word);

public slots:
    void SpBtnReplaceClick();
    void SpBtnReplaceAllClick();
    void SpBtnSkipClick();
    void SpBtnSkipAllClick();
    void SpBtnAddClick();
    void SpBtnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void showWord(const QString &word, const QStringList &suggestions);
    void setReading(bool reading);
    QString context(const QString &word) const;

    Words::SpellCheck &m_check;
    const Words::SpellLanguage &m_language;
    Platform::Prompter &m_prompter;
    TorvoRichEdit &m_editor;
    QLabel *m_context = nullptr;
    QLabel *m_word = nullptr;
    QLineEdit *m_changeTo = nullptr;
    QListWidget *m_suggestions = nullptr;
    QLabel *m_status = nullptr;
    QList<QWidget *> m_answers;
    bool m_started = false;
    bool m_completed = false;
};

} // namespace Orvo::Ui
