#pragma once

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTextEdit;
class QToolButton;

namespace Orvo::Organizer {
class ReferenceDocumentFile;
}

namespace Orvo::Ui {

/// "    Reference Document File Maintenance": browse the documents with the navigator, add,
/// edit and delete them. The rules and the two states live in ReferenceDocumentFile.
class TRefDocFileForm final : public QDialog {
    Q_OBJECT
public:
    TRefDocFileForm(Organizer::ReferenceDocumentFile &file, QWidget *parent = nullptr);

public slots:
    void BtnAddClick();
    void BtnDeleteClick();
    void BtnEditClick();
    void BtnOKClick();
    void BtnCancelClick();
    void BtnExitClick();
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void SelectAll1Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildNavigator();
    void showCurrentRow();
    void showState(bool changing);

    Organizer::ReferenceDocumentFile &m_file;
    QLineEdit *m_name = nullptr;
    QLabel *m_note = nullptr; // says why a damaged document is shown without its formatting
    QTextEdit *m_text = nullptr;
    std::optional<QString> m_damagedMemo; // the stored memo of a damaged document on show
    QWidget *m_navigator = nullptr;
    QList<QToolButton *> m_moves;
    QPushButton *m_add = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QMenu *m_popup = nullptr;
};

} // namespace Orvo::Ui
