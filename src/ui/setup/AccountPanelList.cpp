#include "ui/setup/AccountPanelList.h"

#include "core/mail/MailAccounts.h"
#include "core/store/Table.h"
#include "ui/widgets/Controls.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace Orvo::Ui {

using Store::Table;

namespace {

const char RowProperty[] = "accountRow";

// Only the current panel's captions carry an Alt+letter: the other panels show the same
// captions and take no input, so their letters would only clash with the current one's.
// The letters avoid the page's own (the tabs, OK and "Email Accounts").
struct TextField {
    const char *objectName;
    const char *field;
    const char *caption; // with its "&"
    int column, line;
};

// Two columns: the SMTP pair on the left, the POP pair and password on the right.
const TextField TextFields[] = {
    {"DBEditSmtpServer", "SmtpServer", "SMTP Ser&ver", 0, 0},
    {"DBEditSmtpUserName", "SmtpUserName", "SMTP User &Name", 0, 1},
    {"DBEditPopServer", "PopServer", "&POP Server", 1, 0},
    {"DBEditPopUserName", "PopUserName", "POP User Na&me", 1, 1},
    {"DBEditPopPassword", "PopPassword", "POP Pass&word", 1, 2},
};

struct CheckField {
    const char *objectName;
    const char *field;
    const char *caption; // with its "&"
};

const CheckField CheckFields[] = {
    {"DBCkBxDialUp", "DialUp", "&Dial Up Account        "},
    {"DBCkBxRtnAdd", "ReturnAddress", "Use Add&ress"},
};

QString withoutLetter(const char *caption) { return QString::fromLatin1(caption).remove(QLatin1Char('&')); }

} // namespace

int AccountPanelList::panelHeight() { return 92; }

AccountPanelList::AccountPanelList(Mail::MailAccounts &accounts, QWidget *parent)
    : QScrollArea(parent), m_accounts(accounts)
{
    setObjectName(QStringLiteral("DBCtrlGridAccounts"));
    setAccessibleName(QStringLiteral("Email accounts"));
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFixedHeight(3 * panelHeight() + 2 * frameWidth());
    m_body = new QWidget(this);
    m_layout = new QVBoxLayout(m_body);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
    setWidget(m_body);

    // Rebuilding from inside a control's own signal would delete that control: queue it.
    auto queue = [this] {
        if (m_rebuildQueued)
            return;
        m_rebuildQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_rebuildQueued = false;
            rebuild();
        });
    };
    Table &table = accounts.table();
    connect(&table, &Table::rowsReset, this, queue);
    connect(&table, &Table::stateChanged, this, queue);
    connect(&accounts, &Mail::MailAccounts::editingChanged, this, queue);
    connect(&table, &Table::currentChanged, this, [this, queue] {
        // A field write keeps the row; only a move to another row redraws the panels.
        const int shown =
            m_accounts.table().state() == Table::State::Insert ? -1 : m_accounts.table().position();
        if (shown != m_shownPosition)
            queue();
    });
    rebuild();
}

void AccountPanelList::rebuild()
{
    Table &table = m_accounts.table();
    const bool inserting = table.state() == Table::State::Insert;
    m_currentPanel = nullptr;
    m_smtpServer = nullptr;
    while (m_layout->count() > 1) {
        QWidget *old = m_layout->takeAt(0)->widget();
        old->hide();
        old->deleteLater();
    }
    const int rows = table.recordCount();
    m_shownPosition = inserting ? -1 : table.position();
    for (int row = 0; row < rows; ++row)
        m_layout->insertWidget(m_layout->count() - 1, buildPanel(row, !inserting && row == table.position()));
    if (inserting)
        m_layout->insertWidget(m_layout->count() - 1, buildPanel(rows, true));
    if (m_currentPanel)
        QTimer::singleShot(0, this, [this] {
            if (m_currentPanel)
                ensureWidgetVisible(m_currentPanel, 0, 0);
        });
}

QFrame *AccountPanelList::buildPanel(int row, bool current)
{
    Table &table = m_accounts.table();
    const bool editable = current && m_accounts.isEditing();
    auto valueOf = [&](const char *field) {
        const QString name = QString::fromLatin1(field);
        return current ? table.value(name) : table.valueAt(row, table.info().fieldIndex(name));
    };

    auto *panel = new QFrame(m_body);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFixedHeight(panelHeight());
    panel->setProperty(RowProperty, row);
    panel->installEventFilter(this);
    if (current) {
        panel->setObjectName(QStringLiteral("AccountPanelSelected"));
        panel->setAutoFillBackground(true);
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, LightYellow);
        panel->setPalette(palette);
        m_currentPanel = panel;
    }
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(2);

    auto fence = [&](QWidget *control) {
        // Other panels are pictures of their rows: clicks reach the panel, never the control.
        if (!current) {
            control->setAttribute(Qt::WA_TransparentForMouseEvents);
            control->setFocusPolicy(Qt::NoFocus);
        }
    };
    for (const TextField &entry : TextFields) {
        auto *edit = new QLineEdit(panel);
        const QString field = QString::fromLatin1(entry.field);
        const int width = table.info().fields.value(table.info().fieldIndex(field)).width;
        if (width > 0)
            edit->setMaxLength(width);
        edit->setText(valueOf(entry.field).toString());
        edit->setCursorPosition(0);
        edit->setReadOnly(!editable);
        const bool password = field == QLatin1String("PopPassword");
        if (password) {
            edit->setEchoMode(QLineEdit::Password);
            // The edit shows the scrambled form; a new password replaces it rather than
            // being typed beside it, which would store a password nobody knows.
            if (editable)
                edit->installEventFilter(this);
        }
        fence(edit);
        edit->setAccessibleName(withoutLetter(entry.caption));
        if (current) {
            edit->setObjectName(QString::fromLatin1(entry.objectName));
            // Any change of the text is the account's, typed or set by assistive technology
            // (which sets the whole text without any editing signal); the text shown above
            // was put there before these connections.
            if (password)
                connect(edit, &QLineEdit::textChanged, this,
                        [this](const QString &text) { (void)m_accounts.setPassword(text); });
            else
                connect(edit, &QLineEdit::textChanged, this,
                        [this, field](const QString &text) { (void)m_accounts.setField(field, text); });
            if (entry.column == 0 && entry.line == 0)
                m_smtpServer = edit;
        }
        QLabel *label = current ? buddyLabel(QString::fromLatin1(entry.caption), edit, panel)
                                : new QLabel(withoutLetter(entry.caption), panel);
        grid->addWidget(label, entry.line, entry.column * 2);
        grid->addWidget(edit, entry.line, entry.column * 2 + 1);
    }
    auto *checks = new QHBoxLayout;
    for (const CheckField &entry : CheckFields) {
        auto *box =
            new QCheckBox(current ? QString::fromLatin1(entry.caption) : withoutLetter(entry.caption), panel);
        box->setAccessibleName(withoutLetter(entry.caption).trimmed());
        box->setChecked(valueOf(entry.field).toBool());
        if (!editable) {
            // Shown, not greyed, like the other panels; only the editing state takes clicks.
            box->setAttribute(Qt::WA_TransparentForMouseEvents);
            box->setFocusPolicy(Qt::NoFocus);
        }
        if (current) {
            box->setObjectName(QString::fromLatin1(entry.objectName));
            const QString field = QString::fromLatin1(entry.field);
            connect(box, &QCheckBox::toggled, this,
                    [this, field](bool on) { (void)m_accounts.setField(field, on); });
        }
        checks->addWidget(box);
    }
    checks->addStretch(1);
    grid->addLayout(checks, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return panel;
}

bool AccountPanelList::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto *edit = qobject_cast<QLineEdit *>(watched))
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    } else if (event->type() == QEvent::MouseButtonPress) {
        const QVariant row = watched->property(RowProperty);
        if (row.isValid()) {
            const int clicked = row.toInt();
            QTimer::singleShot(0, this, [this, clicked] { panelClicked(clicked); });
            return true;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void AccountPanelList::panelClicked(int row)
{
    m_accounts.cancelAccountEdit();
    if (row < m_accounts.table().recordCount())
        m_accounts.table().moveTo(row);
}

void AccountPanelList::focusSmtpServer()
{
    // The editing panel is rebuilt by a call already queued; this one runs after it.
    QTimer::singleShot(0, this, [this] {
        if (m_smtpServer)
            m_smtpServer->setFocus();
    });
}

} // namespace Orvo::Ui
