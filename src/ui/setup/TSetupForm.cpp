/*
 * Builds the modal Setup dialog's four tabs and binds each control to a Setting line of the
 * SetupEditor, so edits are written through as they happen. showValues copies editor values back
 * with signals blocked, so a redisplay never reads as a user change. The Email tab drives
 * MailAccounts through a toolbar, whose enabled buttons follow the editing state, and an
 * AccountPanelList. Modem port devices are kept in m_portDevices, one entry per port, and are
 * written to the registry only on OK, before the editor saves the setup. Cancel, Esc and the close
 * box all go through cancelSetup.
 */
#include "ui/widgets/Glyphs.h"
#include "ui/setup/TSetupForm.h"

#include "core/platform/PortMap.h"
#include "core/platform/Prompter.h"
#include "core/store/AliasRegistry.h"
#include "core/store/TDataMod.h"
#include "ui/setup/AccountPanelList.h"
#include "ui/widgets/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace Orvo::Ui {

using Setup::SetupEditor;
using Store::Setting;

namespace {

// Gives a display label the framed light yellow look; without autoFillBackground the palette's
// Window colour would never be painted.
void paintLightYellow(QLabel *label)
{
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, LightYellow);
    label->setPalette(palette);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMargin(2);
}

// Writes the text without firing textChanged, so a redisplay does not send the same value back to
// the editor. Skipping equal text also leaves the cursor where the user put it.
void setTextIfChanged(QLineEdit *edit, const QString &text)
{
    if (edit->text() != text) {
        const QSignalBlocker blocker(edit);
        edit->setText(text);
    }
}

} // namespace

TSetupForm::TSetupForm(AppContext &context, QWidget *parent)
    : QDialog(parent), m_context(context), m_editor(context.setup), m_accounts(&context.setup->accounts())
{
    // Created by the main window only when the data store is open, and so the setup values.
    setObjectName(QStringLiteral("TSetupForm"));
    setWindowTitle(QStringLiteral("Orvo Office Setup"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("SetupPageControl"));
    m_pages->setStyleSheet(QStringLiteral("QTabBar::tab:selected { background: rgb(221,215,176); }"));
    m_pages->addTab(buildUserPage(), QStringLiteral("&User"));
    m_pages->addTab(buildEmailPage(), QStringLiteral("&Email"));
    m_pages->addTab(buildEmail2Page(), QStringLiteral("Emai&l -2"));
    m_pages->addTab(buildSpamPage(), QStringLiteral("&Spam Filter"));
    layout->addWidget(m_pages);

    // A plain row, not a button box: a button box would make OK the default button, and
    // Enter in an edit would close the dialog and lose an account being typed.
    auto *buttons = new QHBoxLayout;
    auto *ok = textButton(QStringLiteral("SetupOkBtn"), QStringLiteral("&OK"), this);
    auto *cancel = textButton(QStringLiteral("SetupCancelBtn"), QStringLiteral("Cancel"), this);
    // Without autoDefault, a focused button does not take Enter, so Enter reaches keyPressEvent,
    // which saves an account or moves the focus on.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TSetupForm::SetupOkBtnClick);
    connect(cancel, &QPushButton::clicked, this, &TSetupForm::SetupCancelBtnClick);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // Every editor value change redisplays all controls. The editingChanged connection keeps the
    // five account toolbar buttons in step with the account edit state.
    connect(m_editor, &SetupEditor::valuesChanged, this, &TSetupForm::showValues);
    connect(m_accounts, &Mail::MailAccounts::editingChanged, this, &TSetupForm::showToolbarState);
    // Sets the non-editing state: Add, Delete and Edit enabled, OK and Cancel disabled.
    showToolbarState(false);
    // FormCreate: the controls hold the settings from the start, for the other pages.
    (void)m_editor->load(); // a broken number line was reported; start-up goes on
    // Shown here so every page holds values before the first show; showEvent reopens the editor
    // and shows them again.
    showValues();
    m_pages->setCurrentIndex(0);
    resize(560, 410);
}

TSetupForm::~TSetupForm()
{
    delete m_accountList; // before the account logic it draws from
    m_accountList = nullptr;
}

// Every settings edit is built here. The length cap comes from the settings record, and each
// unblocked textChanged, typed or set, is written straight to the editor under its Setting line.
QLineEdit *TSetupForm::lineEdit(const char *name, Setting line, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(Store::SettingsRecord::MaxLineLength);
    connect(edit, &QLineEdit::textChanged, this,
            [this, line](const QString &text) { m_editor->setText(line, text); });
    return edit;
}

QCheckBox *TSetupForm::checkBox(const char *name, const QString &caption, Setting line, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    // toggled, not clicked: a box ticked by the keyboard or by assistive technology saves too.
    connect(box, &QCheckBox::toggled, this, [this, line](bool on) { m_editor->setChecked(line, on); });
    return box;
}

// Index changes made by code are forwarded too, so showValues blocks signals before it sets a
// stored index.
QComboBox *TSetupForm::comboBox(const char *name, const QStringList &items, Setting line, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItems(items);
    connect(combo, &QComboBox::currentIndexChanged, this,
            [this, line](int index) { m_editor->setIndex(line, index); });
    return combo;
}

QWidget *TSetupForm::buildUserPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);

    auto *address = new QGroupBox(QStringLiteral("Return Address"), page);
    auto *addressForm = new QFormLayout(address);
    m_name = lineEdit("EditName", Setting::ReturnName, address);
    m_add1 = lineEdit("EditAdd1", Setting::ReturnAddr1, address);
    m_add2 = lineEdit("EditAdd2", Setting::ReturnAddr2, address);
    m_add3 = lineEdit("EditAdd3", Setting::ReturnAddr3, address);
    addressForm->addRow(buddyLabel(QStringLiteral("&Name"), m_name, address), m_name);
    addressForm->addRow(buddyLabel(QStringLiteral("Address &1"), m_add1, address), m_add1);
    addressForm->addRow(buddyLabel(QStringLiteral("Address &2"), m_add2, address), m_add2);
    addressForm->addRow(buddyLabel(QStringLiteral("Address &3"), m_add3, address), m_add3);
    grid->addWidget(address, 0, 0);

    auto *fax = new QGroupBox(QStringLiteral("Fax Station"), page);
    auto *faxForm = new QFormLayout(fax);
    m_faxSender = lineEdit("EditFaxSender", Setting::FaxSender, fax);
    m_faxNumber = lineEdit("EditFaxNumber", Setting::StationFaxNumber, fax);
    m_coverPage = lineEdit("EditFaxCoverPage", Setting::FaxCoverPageFile, fax);
    // The cover page path is chosen, not typed: the edit is read-only, and eventFilter opens the
    // chooser on a click, Enter or Space.
    m_coverPage->setReadOnly(true);
    m_coverPage->setToolTip(QStringLiteral("Click to choose the cover page file"));
    m_coverPage->installEventFilter(this);
    faxForm->addRow(buddyLabel(QStringLiteral("Sen&der"), m_faxSender, fax), m_faxSender);
    faxForm->addRow(buddyLabel(QStringLiteral("&Fax Number"), m_faxNumber, fax), m_faxNumber);
    faxForm->addRow(buddyLabel(QStringLiteral("&Cover Page"), m_coverPage, fax), m_coverPage);
    grid->addWidget(fax, 0, 1);

    auto *modem = new QGroupBox(QStringLiteral("Modem"), page);
    auto *modemForm = new QFormLayout(modem);
    // The four COM names are positions, not devices. Their index is stored as ModemPortIndex and
    // also picks an entry of m_portDevices.
    m_port = comboBox(
        "SetupComboBoxComPort",
        {QStringLiteral("COM 1"), QStringLiteral("COM 2"), QStringLiteral("COM 3"), QStringLiteral("COM 4")},
        Setting::ModemPortIndex, modem);
    m_tone = comboBox("SetupComboBoxTone", {QStringLiteral("Tone"), QStringLiteral("Pulse")},
                      Setting::DialTypeIndex, modem);
    m_device = new QComboBox(modem);
    m_device->setObjectName(QStringLiteral("SetupComboBoxDevice"));
    // A modem the system does not list (or one plugged in later) can still be named by path.
    m_device->setEditable(true);
    // NoInsert keeps typed paths out of the list; a typed path lives only in m_portDevices.
    m_device->setInsertPolicy(QComboBox::NoInsert);
    m_device->setToolTip(QStringLiteral("The device behind the chosen port, such as /dev/ttyUSB0"));
    // Picking another port shows the device remembered for it. This fires currentTextChanged on
    // the device box, which stores the same text back under the new index.
    connect(m_port, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && index < m_portDevices.size())
            m_device->setCurrentText(m_portDevices.at(index));
    });
    // Each text change of the device box, typed or set, is trimmed and stored for the chosen port,
    // so switching ports and back keeps what was typed. Out-of-range indexes, such as -1 for an
    // empty combo, are ignored.
    connect(m_device, &QComboBox::currentTextChanged, this, [this](const QString &device) {
        const int index = m_port->currentIndex();
        if (index >= 0 && index < m_portDevices.size())
            m_portDevices[index] = device.trimmed();
    });
    modemForm->addRow(buddyLabel(QStringLiteral("&Port"), m_port, modem), m_port);
    // The typing field is what the label names and its letter reaches; the box carries the
    // same name for assistive tools.
    m_device->setAccessibleName(QStringLiteral("Device"));
    modemForm->addRow(buddyLabel(QStringLiteral("De&vice"), m_device->lineEdit(), modem), m_device);
    modemForm->addRow(buddyLabel(QStringLiteral("&Type"), m_tone, modem), m_tone);
    grid->addWidget(modem, 1, 0);

    auto *words = new QGroupBox(QStringLiteral("Orvo Words"), page);
    words->setObjectName(QStringLiteral("GpBxOrvoWords"));
    auto *wordsGrid = new QGridLayout(words);
    auto *font =
        iconButton(QStringLiteral("BtnFont"), glyph(Glyph::Font), QStringLiteral("Default font"), words);
    // The editor makes the font choice; the result reaches the labels through valuesChanged and
    // showValues.
    connect(font, &QToolButton::clicked, m_editor, &SetupEditor::chooseFont);
    m_fontName = new QLabel(words);
    m_fontName->setObjectName(QStringLiteral("LblFontName"));
    m_fontName->setAccessibleName(QStringLiteral("Font name"));
    // A settings line may hold a name thousands of characters long: the label shows what fits
    // (the whole name in its tip) rather than widening Setup past the screen.
    m_fontName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    paintLightYellow(m_fontName);
    // ... but the default name always fits whole.
    m_fontName->setMinimumWidth(m_fontName->fontMetrics().horizontalAdvance(SetupEditor::DefaultFontName)
                                + 2 * (m_fontName->margin() + m_fontName->frameWidth()) + 2);
    m_fontSize = new QLabel(words);
    m_fontSize->setObjectName(QStringLiteral("RtnAddFontSize"));
    m_fontSize->setAccessibleName(QStringLiteral("Font size"));
    paintLightYellow(m_fontSize);
    m_language = comboBox("CmBxLang",
                          {QStringLiteral(" English"), QStringLiteral(" French"), QStringLiteral(" German"),
                           QStringLiteral(" Italian"), QStringLiteral(" Spanish")},
                          Setting::LanguageIndex, words);
    wordsGrid->addWidget(font, 0, 0);
    wordsGrid->addWidget(m_fontName, 0, 1);
    wordsGrid->addWidget(buddyLabel(QStringLiteral("S&ize"), m_fontSize, words), 0, 2);
    wordsGrid->addWidget(m_fontSize, 0, 3);
    wordsGrid->addWidget(buddyLabel(QStringLiteral("Lan&guage"), m_language, words), 1, 0);
    wordsGrid->addWidget(m_language, 1, 1, 1, 3);
    wordsGrid->setColumnStretch(1, 1);
    grid->addWidget(words, 1, 1);
    grid->setRowStretch(2, 1);
    return page;
}

QWidget *TSetupForm::buildEmailPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *bar = new QHBoxLayout;
    // Name, glyph and hint of each toolbar button, in the same order as the targets array below
    // that receives them.
    const struct {
        const char *name;
        const char *icon;
        const char *hint;
    } tools[] = {
        {"BtnAdd", Glyph::Add, "Add an account"},
        {"BtnDelete", Glyph::Delete, "Delete the account"},
        {"BtnEdit", Glyph::Edit, "Edit the account"},
        {"BtnOK", Glyph::Accept, "Save the account"},
        {"BtnCancel", Glyph::Cancel, "Cancel the account changes"},
    };
    QToolButton **targets[] = {&m_btnAdd, &m_btnDelete, &m_btnEdit, &m_btnOk, &m_btnCancel};
    // The count 5 matches both arrays.
    for (int i = 0; i < 5; ++i) {
        *targets[i] = iconButton(QString::fromLatin1(tools[i].name), glyph(tools[i].icon),
                                 QString::fromLatin1(tools[i].hint), page);
        bar->addWidget(*targets[i]);
    }
    Mail::MailAccounts &accounts = *m_accounts;
    // Add and Edit move the focus only when the account logic accepts the change. focusSmtpServer
    // sets it after the panel rebuild queued by editingChanged.
    connect(m_btnAdd, &QToolButton::clicked, this, [this, &accounts] {
        if (accounts.addAccount())
            m_accountList->focusSmtpServer();
    });
    connect(m_btnEdit, &QToolButton::clicked, this, [this, &accounts] {
        if (accounts.editAccount())
            m_accountList->focusSmtpServer();
    });
    // The results of save, cancel and delete are dropped here; the toolbar follows editingChanged
    // either way.
    connect(m_btnOk, &QToolButton::clicked, this, [&accounts] { (void)accounts.saveAccount(); });
    connect(m_btnCancel, &QToolButton::clicked, this, [&accounts] { accounts.cancelAccountEdit(); });
    connect(m_btnDelete, &QToolButton::clicked, this, [&accounts] { (void)accounts.deleteAccount(); });
    bar->addStretch(1);
    m_accountCount = new QLabel(page);
    m_accountCount->setObjectName(QStringLiteral("LblNumEmlAccts"));
    m_accountCount->setMinimumWidth(30);
    bar->addWidget(buddyLabel(QStringLiteral("Email &Accounts:"), m_accountCount, page));
    bar->addWidget(m_accountCount);
    layout->addLayout(bar);
    // Built after the toolbar's connections but before any click can run them, so m_accountList
    // exists when Add or Edit calls focusSmtpServer.
    m_accountList = new AccountPanelList(accounts, page);
    layout->addWidget(m_accountList);
    layout->addStretch(1);
    return page;
}

QWidget *TSetupForm::buildEmail2Page()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *getting = new QGroupBox(QStringLiteral(" Getting Email "), page);
    auto *gettingLayout = new QVBoxLayout(getting);
    m_leaveOnServer =
        checkBox("CkBxLvOnServer", QStringLiteral("Leave On Se&rver"), Setting::LeaveOnServer, getting);
    m_fullHeaders =
        checkBox("CkBoxFullHeaders", QStringLiteral("Show &Full Headers"), Setting::ShowFullHeaders, getting);
    m_quoteReply =
        checkBox("CkBoxQuoteReply", QStringLiteral("&Quote message in reply"), Setting::QuoteReply, getting);
    m_skipFetched = checkBox("CkBxSkipFetched", QStringLiteral("S&kip mail fetched before"),
                             Setting::SkipFetchedMail, getting);
    for (QCheckBox *box : {m_leaveOnServer, m_fullHeaders, m_quoteReply, m_skipFetched})
        gettingLayout->addWidget(box);
    layout->addWidget(getting);

    auto *sending = new QGroupBox(QStringLiteral(" Sending Email "), page);
    auto *sendingForm = new QFormLayout(sending);
    m_emailAddress = lineEdit("EditYourEmailAdd", Setting::ReturnEmailAddress, sending);
    m_sigFile = lineEdit("EditSigFile", Setting::SignatureFile, sending);
    // Read-only like the cover page: the signature file is picked through eventFilter and the
    // editor's chooser.
    m_sigFile->setReadOnly(true);
    m_sigFile->setToolTip(QStringLiteral("Click to choose the signature file"));
    m_sigFile->installEventFilter(this);
    sendingForm->addRow(buddyLabel(QStringLiteral("&Your email address"), m_emailAddress, sending),
                        m_emailAddress);
    sendingForm->addRow(buddyLabel(QStringLiteral("Si&gnature File"), m_sigFile, sending), m_sigFile);
    layout->addWidget(sending);
    layout->addStretch(1);
    return page;
}

// Spam lists are edited one entry per line. Nothing wraps, and Tab leaves the memo instead of
// inserting a tab. The filter watches for focus-out so that leaveSpamList can tell the editor
// which list was left.
QPlainTextEdit *TSetupForm::spamMemo(const char *name, Setting list, QWidget *parent)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(QString::fromLatin1(name));
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setTabChangesFocus(true);
    memo->installEventFilter(this);
    // The memo and its Setting are captured, so one handler serves both lists.
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo, list] { spamMemoChanged(memo, list); });
    return memo;
}

QWidget *TSetupForm::buildSpamPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    m_spamSubject = spamMemo("MemoSpamSubject", Setting::SpamSubjects, page);
    m_spamAddresses = spamMemo("MemoSpamAddresses", Setting::SpamAddresses, page);
    grid->addWidget(buddyLabel(QStringLiteral("&Delete mail if Subject contains:"), m_spamSubject, page), 0,
                    0);
    grid->addWidget(buddyLabel(QStringLiteral("Delete mail from these &Addresses:"), m_spamAddresses, page),
                    0, 1);
    grid->addWidget(m_spamSubject, 1, 0);
    grid->addWidget(m_spamAddresses, 1, 1);
    // Its text is set each time the dialog is shown, from SetupEditor::SpamWarning.
    m_spamWarning = new QLabel(page);
    m_spamWarning->setObjectName(QStringLiteral("LabelSpamWarning"));
    m_spamWarning->setStyleSheet(QStringLiteral("color: rgb(128,0,0); font-weight: bold;"));
    grid->addWidget(m_spamWarning, 2, 0, 1, 2);
    return page;
}

// Each edit is offered to the editor as the memo's whole text. Accepted text becomes this list's
// new fallback.
void TSetupForm::spamMemoChanged(QPlainTextEdit *memo, Setting list)
{
    // Any Setting other than SpamAddresses uses the subject fallback.
    QString &last = list == Setting::SpamAddresses ? m_lastSpamAddresses : m_lastSpamSubject;
    const QString text = memo->toPlainText();
    if (m_editor->setSpamText(list, text)) {
        last = text;
        return;
    }
    // Refused as a whole: the list goes back to what it held before this change.
    const int cursor = memo->textCursor().position();
    // Blocked, so restoring the old text does not call this method again.
    const QSignalBlocker blocker(memo);
    memo->setPlainText(last);
    QTextCursor restored = memo->textCursor();
    // The cursor returns to where it was, clamped to the restored text: with the cursor at 12 and
    // a 7-character fallback, it lands at 7.
    restored.setPosition(qMin(cursor, int(last.size())));
    memo->setTextCursor(restored);
}

// Copies every editor value into its control. Each write that could signal is either skipped when
// equal or made with signals blocked, so nothing here writes back to the editor.
void TSetupForm::showValues()
{
    const SetupEditor::Values &v = m_editor->values();
    setTextIfChanged(m_name, v.name);
    setTextIfChanged(m_add1, v.address1);
    setTextIfChanged(m_add2, v.address2);
    setTextIfChanged(m_add3, v.address3);
    setTextIfChanged(m_faxSender, v.faxSender);
    setTextIfChanged(m_faxNumber, v.faxNumber);
    setTextIfChanged(m_coverPage, v.coverPageFile);
    setTextIfChanged(m_emailAddress, v.emailAddress);
    setTextIfChanged(m_sigFile, v.signatureFile);
    m_fontName->setText(v.fontName);
    m_fontName->setToolTip(v.fontName);
    m_fontSize->setText(v.fontSize);
    const std::pair<QComboBox *, int> combos[] = {
        {m_port, v.portIndex}, {m_tone, v.dialTypeIndex}, {m_language, v.languageIndex}};
    for (const auto &[combo, index] : combos) {
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(index);
    }
    // Reloads the port devices after the port index is set, so the device box shows the device of
    // the stored port.
    showPortDevices();
    // Showing the stored values is not a change: the boxes save only what the user toggles.
    const std::pair<QCheckBox *, bool> boxes[] = {{m_leaveOnServer, v.leaveOnServer},
                                                  {m_fullHeaders, v.fullHeaders},
                                                  {m_quoteReply, v.quoteReply},
                                                  {m_skipFetched, v.skipFetched}};
    for (const auto &[box, checked] : boxes) {
        const QSignalBlocker blocker(box);
        box->setChecked(checked);
    }
    m_accountCount->setText(QString::number(v.accountCount));
    const std::pair<QPlainTextEdit *, const QStringList *> memos[] = {{m_spamSubject, &v.spamSubjects},
                                                                      {m_spamAddresses, &v.spamAddresses}};
    for (const auto &[memo, lines] : memos) {
        // A list being typed into already matches; rewriting it would move the cursor.
        if (SetupEditor::spamLines(memo->toPlainText()) == *lines)
            continue;
        const QSignalBlocker blocker(memo);
        // The fallback is read back from the memo after the write, so a later refused edit
        // restores exactly what is shown now.
        memo->setPlainText(lines->join(QLatin1Char('\n')));
        (memo == m_spamSubject ? m_lastSpamSubject : m_lastSpamAddresses) = memo->toPlainText();
    }
}

// Add, Delete and Edit are enabled only outside an account edit, and OK and Cancel only inside
// one.
void TSetupForm::showToolbarState(bool editing)
{
    m_btnAdd->setEnabled(!editing);
    m_btnDelete->setEnabled(!editing);
    m_btnEdit->setEnabled(!editing);
    m_btnOk->setEnabled(editing);
    m_btnCancel->setEnabled(editing);
}

void TSetupForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as restoring a minimised window, are skipped; only a show made by
    // the program reopens the settings.
    if (event->spontaneous())
        return;
    // FormShow: the settings record is the current row of its table again, and every
    // account is listed.
    m_context.data->restRefDocs();
    // The first page comes back into view only when the editor reports that the open succeeded;
    // otherwise the page last in view stays.
    const bool loaded = m_editor->open();
    m_spamWarning->setText(SetupEditor::SpamWarning);
    showValues();
    if (loaded)
        m_pages->setCurrentIndex(0);
}

bool TSetupForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_coverPage || watched == m_sigFile) {
        const bool clicked = event->type() == QEvent::MouseButtonRelease;
        const auto *key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent *>(event) : nullptr;
        // Enter and Space open the chooser too, for keyboard users.
        const bool keyed = key
            && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space);
        if (clicked || keyed) {
            watched == m_coverPage ? m_editor->chooseFaxCoverPage() : m_editor->chooseSignatureFile();
            // A key that opened the chooser is consumed, so the edit does not also act on it; a
            // mouse release still goes on to the edit.
            return keyed;
        }
    } else if (event->type() == QEvent::FocusOut
               && (watched == m_spamSubject || watched == m_spamAddresses)) {
        // Leaving a spam memo tells the editor which list was left.
        m_editor->leaveSpamList(watched == m_spamSubject ? Setting::SpamSubjects : Setting::SpamAddresses);
    }
    return QDialog::eventFilter(watched, event);
}

void TSetupForm::keyPressEvent(QKeyEvent *event)
{
    // Enter reaches the dialog from a field that does not use it itself. While an account is
    // typed it saves that account; elsewhere it moves on to the next field, as in the other
    // entry dialogs. Setup closes only by its own buttons, so no typing is lost to a stray Enter.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only a bare Enter counts. The keypad flag is masked off so keypad Enter matches too, while
    // Enter with Shift, Ctrl or Alt goes on to QDialog.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (m_accounts->isEditing())
            m_btnOk->click();
        else
            focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TSetupForm::SetupOkBtnClick()
{
    // Port devices are written first. If the registry refuses one, the editor is not saved and the
    // dialog stays open.
    if (savePortDevices() && m_editor->saveSetup())
        QDialog::accept();
}

// Rebuilds m_portDevices from the registry's port map, one path per port, then fills the device
// box with the system's serial ports, sorted.
void TSetupForm::showPortDevices()
{
    const Platform::PortMap ports(m_context.registry);
    m_portDevices.clear();
    for (int index = 0; index < Platform::PortMap::PortCount; ++index)
        m_portDevices << ports.devicePath(Platform::PortMap::portName(index));
    QStringList listed;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        listed << info.systemLocation();
    listed.sort();
    // Clearing and filling the box fires currentTextChanged, whose handler rewrites m_portDevices
    // for the current port; this copy restores the registry values afterwards.
    const QStringList devices = m_portDevices;
    m_device->clear(); // empties the edited text too; the devices are kept above
    m_device->addItems(listed);
    m_portDevices = devices;
    // An index outside the list, such as -1, gives an empty text through value().
    m_device->setCurrentText(m_portDevices.value(m_port->currentIndex()));
}

bool TSetupForm::savePortDevices()
{
    // Writes only devices that differ from what the registry holds. It stops at the first failed
    // write with an error prompt, and writes made before that failure stay made.
    const Platform::PortMap ports(m_context.registry);
    for (int index = 0; index < m_portDevices.size(); ++index) {
        const QString &device = m_portDevices.at(index);
        // An emptied box keeps the device the port had.
        if (device.isEmpty() || device == ports.devicePath(Platform::PortMap::portName(index)))
            continue;
        QString error;
        if (!m_context.registry.setValue(Platform::PortMap::settingKey(index), device, error)) {
            m_context.prompter.show(Platform::Prompter::Kind::Error, error);
            return false;
        }
    }
    return true;
}

void TSetupForm::SetupCancelBtnClick()
{
    // The editor discards its changes before the dialog closes as rejected.
    m_editor->cancelSetup();
    QDialog::reject();
}

// Esc and the window's close box reach reject, so they cancel the setup just as the Cancel button
// does.
void TSetupForm::reject() { SetupCancelBtnClick(); }

} // namespace Orvo::Ui
