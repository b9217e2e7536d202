/*
 * Builds the main window's contacts page and turns its buttons, grid keys and letter tabs into
 * calls on the ContactBook it owns. The constructor ties the book to the shared data module and
 * prompter, and the Dialler to a port map from the registry. buildControls lays out a toolbar
 * above a vertical splitter, with the contact grid on top and the A to Z tabs and notes grid
 * below. Add, Edit and Add Note start a row in the book, run a modal form, cancel the row unless
 * the form was accepted, and refresh the table. Import and export run as background transfers, one
 * at a time, tracked in m_transfer.
 */
#include "ui/widgets/Glyphs.h"
#include "ui/organizer/TContactsPage.h"

#include "core/organizer/ContactTransfer.h"
#include "core/platform/BackgroundJob.h"
#include "core/platform/Clock.h"
#include "core/platform/InterfaceLanguage.h"
#include "core/platform/Prompter.h"
#include "core/setup/SetupEditor.h"
#include "core/store/AliasRegistry.h"
#include "core/store/TDataMod.h"
#include "ui/organizer/TCbEntryForm.h"
#include "ui/organizer/TCbNotesForm.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/DbGrid.h"
#include "ui/widgets/TransferRunner.h"
#include "ui/desktop/ReportPrinter.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace Orvo::Ui {

using Store::TableModel;

// m_dialler takes m_ports, so m_ports must stay declared before it in the class, because members
// are built in declaration order.
TContactsPage::TContactsPage(AppContext &context, QWidget *parent)
    : QWidget(parent), m_context(context), m_book(*context.data, context.prompter), m_ports(context.registry),
      m_dialler(m_ports, context.prompter)
{
    setObjectName(QStringLiteral("CbTabSheet"));
    buildControls();
}

TContactsPage::~TContactsPage() = default;

void TContactsPage::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    auto *bar = new QWidget(this);
    bar->setFixedHeight(30);
    auto *tools = new QHBoxLayout(bar);
    tools->setContentsMargins(0, 0, 0, 0);
    // Each tool button gets an object name, a glyph, a tooltip and the slot its click calls. The
    // lambda captures bar and tools by reference and is used only inside this method.
    auto button = [&](const char *name, const char *icon, const char *hint, void (TContactsPage::*slot)()) {
        QToolButton *b = iconButton(QString::fromLatin1(name), glyph(icon), QString::fromLatin1(hint), bar);
        connect(b, &QToolButton::clicked, this, slot);
        tools->addWidget(b);
    };
    auto label = [&](const char *name, const QString &text) {
        auto *caption = new QLabel(text, bar);
        caption->setObjectName(QString::fromLatin1(name));
        tools->addWidget(caption);
        return caption;
    };
    // The labels are kept so they can become buddies of the grids once those exist, further down.
    QLabel *contactsLabel = label("CbLabelContacts", QStringLiteral("Con&tacts:"));
    button("CbBtnAdd", Glyph::Add, "Add a new Contact", &TContactsPage::CbBtnAddClick);
    button("CbBtnDelete", Glyph::Delete, "Delete a Contact entry", &TContactsPage::CbBtnDeleteClick);
    button("CbBtnEdit", Glyph::Edit, "Edit a Contact entry", &TContactsPage::CbBtnEditClick);
    button("CbBtnPhone", Glyph::Dial, "Dial this phone number", &TContactsPage::CbBtnPhoneClick);
    button("CbBtnPrint", Glyph::Print, "Print a list of Contacts", &TContactsPage::CbBtnPrintClick);
    tools->addSpacing(24);
    QLabel *notesLabel = label("CbLabelNotes", QStringLiteral("&Notes:"));
    button("CbBtnAddNote", Glyph::Add, "Add a new Note for this Contact", &TContactsPage::CbBtnAddNoteClick);
    button("CbBtnNoteDelete", Glyph::Delete, "Delete this Note", &TContactsPage::CbBtnNoteDeleteClick);
    tools->addSpacing(24);
    // Contacts from other address books come in and go out as vCard files.
    auto transfer = [&](const char *name, const QString &caption, const char *hint,
                        void (TContactsPage::*slot)()) {
        QPushButton *b = textButton(QString::fromLatin1(name), caption, bar, QString::fromLatin1(hint));
        connect(b, &QPushButton::clicked, this, slot);
        tools->addWidget(b);
    };
    transfer("CbBtnImport", QStringLiteral("&Import..."), "Import contacts from a vCard file",
             &TContactsPage::CbBtnImportClick);
    transfer("CbBtnExport", QStringLiteral("E&xport..."),
             "Export the selected or all contacts as a vCard file", &TContactsPage::CbBtnExportClick);
    tools->addStretch();
    layout->addWidget(bar);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    QList<Store::TableModel::Column> columns;
    // Columns follow the order fieldTitles gives. The widths below apply by position, so a column
    // past the tenth keeps its default width.
    for (const auto &[field, title] : Organizer::ContactBook::fieldTitles())
        columns.append({field, title});
    m_contacts = new DbGrid(m_book.contacts(), columns, splitter);
    m_contacts->setObjectName(QStringLiteral("CbDBGridContacts"));
    // Several contacts can be chosen for an export.
    m_contacts->allowSeveralRows();
    m_contacts->setWordWrap(false);
    const int widths[] = {90, 110, 130, 120, 110, 100, 115, 100, 170, 110};
    for (int column = 0; column < int(std::size(widths)); ++column)
        m_contacts->setColumnWidth(column, widths[column]);
    m_contacts->setAccessibleName(QStringLiteral("Contacts"));
    // The Delete key runs the delete button's slot, and a double-click on a row runs the edit
    // button's slot.
    connect(m_contacts, &DbGrid::deletePressed, this, &TContactsPage::CbBtnDeleteClick);
    connect(m_contacts, &DbGrid::rowDoubleClicked, this, &TContactsPage::CbBtnEditClick);
    // Mouse events on a grid arrive at its viewport, so the filter watches the viewport and not
    // the grid itself.
    m_contacts->viewport()->installEventFilter(this);

    auto *lower = new QWidget(splitter);
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->setSpacing(2);
    m_letters = new QTabBar(lower);
    m_letters->setObjectName(QStringLiteral("TabCtlContacts"));
    m_letters->setAccessibleName(QStringLiteral("Jump to letter"));
    m_letters->setShape(QTabBar::RoundedSouth);
    m_letters->setExpanding(false);
    m_letters->setDrawBase(false);
    m_letters->setStyleSheet(QStringLiteral(
        "QTabBar::tab { min-width: 25px; max-width: 25px; height: 16px; padding: 0px;"
        " border: 1px solid rgb(160,160,160); border-top: none; background: rgb(240,240,240); }"
        "QTabBar::tab:selected { background: rgb(221,215,176); font-weight: bold; }"));
    // This adds 26 tabs, where index 0 is 'A' and index 25 is 'Z'.
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        m_letters->addTab(QString(QLatin1Char(letter)));
    // The signal is connected after the tabs exist, so the current index set by the first addTab
    // does not trigger a jump while building.
    connect(m_letters, &QTabBar::currentChanged, this, &TContactsPage::TabCtlContactsChange);
    lowerLayout->addWidget(m_letters);

    m_notes = new DbGrid(m_book.notes(),
                         {{QStringLiteral("NoteDate"), QStringLiteral("Date")},
                          {QStringLiteral("Notes"), QStringLiteral("Notes")}},
                         lower);
    m_notes->setObjectName(QStringLiteral("CbDBGridNotes"));
    m_notes->setWordWrap(false);
    m_notes->setAccessibleName(QStringLiteral("Notes"));
    // Only the date column gets a fixed width; the notes column keeps the grid's sizing.
    m_notes->setColumnWidth(0, 90);
    // The captions above the lists lead to them by their Alt+letters.
    contactsLabel->setBuddy(m_contacts);
    notesLabel->setBuddy(m_notes);
    connect(m_notes, &DbGrid::deletePressed, this, &TContactsPage::CbBtnNoteDeleteClick);
    lowerLayout->addWidget(m_notes);

    splitter->addWidget(m_contacts);
    splitter->addWidget(lower);
    // With a 3:1 stretch, the contact grid takes three parts of any extra height for each one the
    // lower half takes.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter);
}

bool TContactsPage::eventFilter(QObject *watched, QEvent *event)
{
    // A double-click on an empty book has no row to hit: it starts a new contact, as the
    // edit button does there.
    if (watched == m_contacts->viewport() && event->type() == QEvent::MouseButtonDblClick
        && m_book.contacts().isEmpty()) {
        CbBtnEditClick();
        // Returning true consumes the double-click so the grid does not handle it as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TContactsPage::runEntryDialog()
{
    TCbEntryForm dialog(m_book, this);
    // Any result other than Accepted (Cancel, Esc, the close box) makes the book discard the
    // appended or edited row. The table is refreshed either way so the grid shows what was kept.
    if (dialog.exec() != QDialog::Accepted)
        m_book.cancelContact();
    (void)m_book.contacts().refresh();
}

void TContactsPage::CbBtnAddClick()
{
    // When beginNew returns false, no dialog opens; the book decides whether a new row can start.
    if (m_book.beginNew())
        runEntryDialog();
}

void TContactsPage::CbBtnEditClick()
{
    // beginEdit works the same way, and it also serves the empty-book double-click above.
    if (m_book.beginEdit())
        runEntryDialog();
}

// The removal rules belong to the book; the page only forwards the button and the Delete key.
void TContactsPage::CbBtnDeleteClick() { m_book.removeContact(); }

void TContactsPage::CbBtnPhoneClick()
{
    const QString number = m_book.phoneNumber();
    // A contact with no number gets a plain message, and nothing is dialled.
    if (number.isEmpty()) {
        m_context.prompter.show(Platform::Prompter::Kind::Plain,
                                QStringLiteral("No Phone number for this Contact"));
        return;
    }
    // The language the window shows and Setup's modem choices in force, edited or not yet saved.
    const Setup::SetupEditor::Values &setup = m_context.setup->values();
    // Language, port and dial type are all pushed to the dialler before each dial, so changes made
    // since the last call take effect.
    m_dialler.setLanguage(m_context.language.index());
    m_dialler.setPort(setup.portIndex);
    m_dialler.setDialType(setup.dialTypeIndex);
    m_dialler.dial(number);
}

void TContactsPage::CbBtnPrintClick() { ReportPrinter::print(m_book.report(), m_context); }

void TContactsPage::CbBtnAddNoteClick()
{
    // The note row is started for today's date. If beginNote refuses, no dialog opens.
    if (!m_book.beginNote(m_context.clock.today()))
        return;
    TCbNotesForm dialog(m_book, m_context.clock, this);
    // A note dialog that is not accepted is discarded through cancelNote. The notes table is
    // refreshed in both cases.
    if (dialog.exec() != QDialog::Accepted)
        m_book.cancelNote();
    (void)m_book.notes().refresh();
}

void TContactsPage::CbBtnNoteDeleteClick() { m_book.removeNote(); }

void TContactsPage::TabCtlContactsChange(int index)
{
    // index is -1 when the bar has no current tab. Otherwise the tab's single letter is the jump
    // target, for example index 2 gives 'C'.
    if (index >= 0)
        m_book.jumpTo(m_letters->tabText(index).at(0));
}

void TContactsPage::CbBtnImportClick()
{
    // Only one transfer runs at a time. The QPointer becomes null once the job object is
    // destroyed, which lets a new transfer start.
    if (m_transfer && m_transfer->isRunning())
        return;
    const std::optional<QString> path =
        m_context.prompter.openFile(QStringLiteral("Import Contacts"), m_context.path(QStringLiteral("Docs")),
                                    QStringLiteral("vCard files (*.vcf *.vcard);;All files (*)"));
    if (!path)
        return;
    // The work lambda gets the data folder and file path by value. The second lambda refreshes the
    // contacts table once the import has run.
    const QString dataFolder = m_context.data->db().folder();
    Platform::Prompter &prompter = m_context.prompter;
    m_transfer = runTransfer(
        this, prompter, QStringLiteral("Importing Contacts"),
        QStringLiteral("The import was cancelled; no contact was imported."),
        [dataFolder, file = *path, &prompter](Platform::JobControl &control) {
            return Organizer::ContactTransfer::importFile(dataFolder, file, prompter, control);
        },
        [this] { (void)m_book.contacts().refresh(); });
}

void TContactsPage::CbBtnExportClick()
{
    if (m_transfer && m_transfer->isRunning())
        return;
    Store::Table &table = m_book.contacts();
    // An empty book gets an information message, and no save dialog opens.
    if (table.isEmpty()) {
        m_context.prompter.show(Platform::Prompter::Kind::Information,
                                QStringLiteral("No contacts to export!"));
        return;
    }
    QList<qint64> chosen = m_contacts->selectedRowIds();
    // Example: with 3 of 10 rows selected, the question reads "Export only the 3 selected
    // contacts? No exports all 10 contacts." Yes keeps the 3 ids, No clears them, and Cancel
    // stops. When nothing is selected, or every row is, the list is cleared, and an empty list
    // exports all contacts.
    if (!chosen.isEmpty() && chosen.size() < table.recordCount()) {
        using Button = Platform::Prompter::Button;
        const Button answer = m_context.prompter.ask(
            Platform::Prompter::Kind::Confirmation,
            QStringLiteral("Export only the %1 selected contact%2?\r\nNo exports all %3 contacts.")
                .arg(chosen.size())
                .arg(chosen.size() == 1 ? QString() : QStringLiteral("s"))
                .arg(table.recordCount()),
            Button::Yes | Button::No | Button::Cancel);
        if (answer == Button::Cancel)
            return;
        if (answer == Button::No)
            chosen.clear();
    } else {
        chosen.clear();
    }
    const std::optional<QString> path =
        m_context.prompter.saveFile(QStringLiteral("Export Contacts"), m_context.path(QStringLiteral("Docs")),
                                    QStringLiteral("vCard files (*.vcf)"), QStringLiteral("vcf"));
    if (!path)
        return;
    const QString dataFolder = m_context.data->db().folder();
    // Export has no finishing callback, because the book's tables are only read.
    m_transfer =
        runTransfer(this, m_context.prompter, QStringLiteral("Exporting Contacts"),
                    QStringLiteral("The export was cancelled; no file was written."),
                    [dataFolder, file = *path, chosen](Platform::JobControl &control) {
                        return Organizer::ContactTransfer::exportFile(dataFolder, file, chosen, control);
                    });
}

} // namespace Orvo::Ui
