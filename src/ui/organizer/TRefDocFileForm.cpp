#include "ui/widgets/Glyphs.h"
#include "ui/organizer/TRefDocFileForm.h"

#include "core/organizer/ReferenceDocuments.h"
#include "core/store/Table.h"
#include "core/words/RichMemo.h"
#include "ui/widgets/Controls.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace Orvo::Ui {

using Organizer::ReferenceDocumentFile;

TRefDocFileForm::TRefDocFileForm(ReferenceDocumentFile &file, QWidget *parent) : QDialog(parent), m_file(file)
{
    setObjectName(QStringLiteral("TRefDocFileForm"));
    setWindowTitle(QStringLiteral("    Reference Document File Maintenance"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMaximizeButtonHint);
    resize(620, 440);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("DBEdit1"));
    m_name->setMaxLength(Organizer::ReferenceDocuments::MaxNameLength);

    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("LblDamaged"));
    m_note->setWordWrap(true);
    // The note stays hidden until showCurrentRow finds damage to report.
    m_note->hide();

    m_text = new QTextEdit(this);
    m_text->setObjectName(QStringLiteral("DBRichedit1"));
    m_text->setAccessibleName(QStringLiteral("Document text"));
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab inserts a tab character into the text instead of moving focus.
    m_text->setTabChangesFocus(false);
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    // Each entry gives a pop-up action its object name, caption and slot.
    const struct {
        const char *name;
        const char *caption;
        void (TRefDocFileForm::*slot)();
    } entries[] = {{"Cut1", "Cut", &TRefDocFileForm::Cut1Click},
                   {"Copy1", "Copy", &TRefDocFileForm::Copy1Click},
                   {"Paste1", "Paste", &TRefDocFileForm::Paste1Click},
                   {"SelectAll1", "Select All", &TRefDocFileForm::SelectAll1Click}};
    for (const auto &entry : entries) {
        QAction *action = m_popup->addAction(QString::fromLatin1(entry.caption));
        action->setObjectName(QString::fromLatin1(entry.name));
        connect(action, &QAction::triggered, this, entry.slot);
    }
    m_text->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in viewport coordinates, so it is mapped from the viewport to place the
    // pop-up under the cursor, replacing the editor's own menu.
    connect(m_text, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_popup->exec(m_text->viewport()->mapToGlobal(at)); });

    m_add = textButton(QStringLiteral("BtnAdd"), QStringLiteral("&Add"), this,
                       QStringLiteral("Add new reference document"));
    m_delete = textButton(QStringLiteral("BtnDelete"), QStringLiteral("&Delete"), this,
                          QStringLiteral("Delete this document"));
    m_edit = textButton(QStringLiteral("BtnEdit"), QStringLiteral("&Edit"), this,
                        QStringLiteral("Edit this document"));
    m_ok = textButton(QStringLiteral("BtnOK"), QStringLiteral("&OK"), this, QStringLiteral("Accept changes"));
    m_cancel = textButton(QStringLiteral("BtnCancel"), QStringLiteral("&Cancel"), this,
                          QStringLiteral("Cancel changes"));
    QPushButton *exit =
        textButton(QStringLiteral("BtnExit"), QStringLiteral("E&xit"), this, QStringLiteral("Exit"));
    m_add->setIcon(glyph(Glyph::Add));
    m_delete->setIcon(glyph(Glyph::Delete));
    m_edit->setIcon(glyph(Glyph::Edit));
    m_ok->setIcon(glyph(Glyph::Accept));
    m_cancel->setIcon(glyph(Glyph::Cancel));
    exit->setIcon(glyph(Glyph::Exit));
    // No button is auto-default, so Enter in the name edit presses nothing.
    for (QPushButton *button : {m_add, m_delete, m_edit, m_ok, m_cancel, exit})
        button->setAutoDefault(false);
    connect(m_add, &QPushButton::clicked, this, &TRefDocFileForm::BtnAddClick);
    connect(m_delete, &QPushButton::clicked, this, &TRefDocFileForm::BtnDeleteClick);
    connect(m_edit, &QPushButton::clicked, this, &TRefDocFileForm::BtnEditClick);
    connect(m_ok, &QPushButton::clicked, this, &TRefDocFileForm::BtnOKClick);
    connect(m_cancel, &QPushButton::clicked, this, &TRefDocFileForm::BtnCancelClick);
    connect(exit, &QPushButton::clicked, this, &TRefDocFileForm::BtnExitClick);

    auto *top = new QHBoxLayout;
    top->addWidget(buddyLabel(QStringLiteral("&Name:"), m_name, this));
    top->addWidget(m_name, 1);
    top->addWidget(buildNavigator());
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {m_add, m_delete, m_edit, m_ok, m_cancel})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_note);
    layout->addWidget(m_text, 1);
    layout->addLayout(buttons);

    Store::Table &table = m_file.table();
    connect(&table, &Store::Table::currentChanged, this, &TRefDocFileForm::showCurrentRow);
    connect(&table, &Store::Table::rowsReset, this, &TRefDocFileForm::showCurrentRow);
    connect(&m_file, &ReferenceDocumentFile::changingChanged, this, &TRefDocFileForm::showState);
    // These calls bring the controls in line with the file's state before any signal arrives.
    // showCurrentRow returns at once if the file starts out changing.
    showState(m_file.isChanging());
    showCurrentRow();
}

QWidget *TRefDocFileForm::buildNavigator()
{
    m_navigator = new QWidget(this);
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    auto *row = new QHBoxLayout(m_navigator);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    Store::Table &table = m_file.table();
    const struct {
        const char *name;
        const char *hint;
        const char *icon;
        bool (Store::Table::*move)();
    } moves[] = {{"NavFirst", "First record", Glyph::First, &Store::Table::first},
                 {"NavPrior", "Prior record", Glyph::Previous, &Store::Table::prior},
                 {"NavNext", "Next record", Glyph::Next, &Store::Table::next},
                 {"NavLast", "Last record", Glyph::Last, &Store::Table::last}};
    for (const auto &move : moves) {
        QToolButton *button = iconButton(QString::fromLatin1(move.name), glyph(move.icon),
                                         QString::fromLatin1(move.hint), m_navigator);
        // The move's bool result is dropped; re-showing comes from the table's currentChanged
        // signal.
        connect(button, &QToolButton::clicked, this, [&table, step = move.move] { (table.*step)(); });
        row->addWidget(button);
        m_moves << button;
    }
    return m_navigator;
}

void TRefDocFileForm::showCurrentRow()
{
    // While changing, the edits hold the user's text, not the table's.
    if (m_file.isChanging())
        return;
    const Store::Table &table = m_file.table();
    // An empty table shows a blank name and an empty document.
    const bool any = !table.isEmpty();
    m_name->setText(any ? table.text(QStringLiteral("RecordName")) : QString());
    const QString memo = any ? table.text(QStringLiteral("Memo1")) : QString();
    QString damage;
    // damage comes back non-empty when the memo could not be read cleanly; its text becomes the
    // visible note.
    std::unique_ptr<QTextDocument> document = Words::RichMemo::toDocument(memo, &damage);
    m_note->setText(damage);
    m_note->setVisible(!damage.isEmpty());
    // An edit of a damaged document that leaves its text alone (a new name only) keeps what
    // is stored, which a repair tool may still read, rather than the text shown for it.
    m_damagedMemo = damage.isEmpty() ? std::nullopt : std::optional<QString>(memo);
    QFont font = document->defaultFont();
    // Every shown document gets a 10-point default font.
    font.setPointSize(10);
    document->setDefaultFont(font);
    // A document parented to the editor is freed by the editor when the next one comes.
    document->setParent(m_text);
    // Ownership passes from the unique_ptr to the editor's parent chain.
    m_text->setDocument(document.release());
}

void TRefDocFileForm::showState(bool changing)
{
    for (QWidget *browse : {static_cast<QWidget *>(m_add), static_cast<QWidget *>(m_delete),
                            static_cast<QWidget *>(m_edit), m_navigator})
        browse->setEnabled(!changing);
    // OK and Cancel are usable only while changing, the opposite of the browsing controls above.
    m_ok->setEnabled(changing);
    m_cancel->setEnabled(changing);
    m_name->setReadOnly(!changing);
    m_text->setReadOnly(!changing);
    // Read-only text still offers the pop-up's Copy and Select All.
    m_text->setTextInteractionFlags(changing ? Qt::TextEditorInteraction
                                             : Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Leaving the changing mode, after OK or Cancel, re-shows the stored row and replaces whatever
    // the edits held.
    if (!changing)
        showCurrentRow();
}

void TRefDocFileForm::BtnAddClick()
{
    // If the file refuses to add, the edits keep the current row. Otherwise they are blanked and
    // no stored memo is kept, so OK converts the editor's text.
    if (!m_file.add())
        return;
    m_name->clear();
    m_text->clear();
    m_note->hide();
    m_damagedMemo.reset();
    m_name->setFocus();
}

void TRefDocFileForm::BtnEditClick()
{
    // Emptiness is read before edit() changes the file's state. An edit begun on an empty table
    // starts from blank edits.
    const bool wasEmpty = m_file.table().isEmpty();
    if (!m_file.edit())
        return;
    if (wasEmpty) {
        m_name->clear();
        m_text->clear();
        m_note->hide();
        m_damagedMemo.reset();
    }
    m_text->setFocus();
}

void TRefDocFileForm::BtnDeleteClick() { m_file.remove(); }

void TRefDocFileForm::BtnOKClick()
{
    // Example: a damaged memo where only the name changed leaves the document unmodified, so the
    // stored string is written back byte for byte. Any change to the text sends fromDocument's
    // output instead.
    const QString memo = m_damagedMemo && !m_text->document()->isModified()
        ? *m_damagedMemo
        : Words::RichMemo::fromDocument(*m_text->document());
    // Refused keeps the file changing and returns focus to the name. Other outcomes reach the
    // controls through changingChanged.
    if (m_file.accept(m_name->text(), memo) == ReferenceDocumentFile::Outcome::Refused)
        m_name->setFocus();
}

void TRefDocFileForm::BtnCancelClick() { m_file.cancel(); }

void TRefDocFileForm::BtnExitClick() { close(); }

void TRefDocFileForm::closeEvent(QCloseEvent *event)
{
    // Cancelling here ensures no pending change outlives the dialog when the close box or Exit is
    // used.
    if (m_file.isChanging())
        m_file.cancel();
    QDialog::closeEvent(event);
}

// The four pop-up actions forward to the editor. Its interaction flags decide what they can do
// while the text is read-only.
void TRefDocFileForm::Cut1Click() { m_text->cut(); }
void TRefDocFileForm::Copy1Click() { m_text->copy(); }
void TRefDocFileForm::Paste1Click() { m_text->paste(); }
void TRefDocFileForm::SelectAll1Click() { m_text->selectAll(); }

} // namespace Orvo::Ui
