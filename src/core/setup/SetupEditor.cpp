/*
 * Holds the Setup dialog's values in a Values copy and mirrors each change into the settings
 * record's pending edit. load fills the copy from the record, and open lists all mail accounts
 * before loading. Each set method updates one field and its record line together. Spam lists are
 * the exception: setSpamText changes only the copy and marks it modified, and leaveSpamList writes
 * it later, which saveSetup does for both lists before saving. cancelSetup drops the pending edit
 * and reloads, so the copy matches the stored record again.
 */
#include "core/setup/SetupEditor.h"

#include "core/mail/MailAccounts.h"
#include "core/platform/Prompter.h"

namespace Orvo::Setup {

using Platform::Prompter;

const QString SetupEditor::DefaultFontName = QStringLiteral("Times New Roman");
const QString SetupEditor::DefaultFontSize = QStringLiteral("12");
const QString SetupEditor::SpamWarning =
    QStringLiteral("    Important!  Please read the information in the\r\n      Help file before making Spam "
                   "Filter entries.");

namespace {

QString yesNo(bool yes) { return yes ? QStringLiteral("Yes") : QStringLiteral("No"); }

/// The lines of a list's text; a final line break does not start another line.
QStringList listLines(const QString &text)
{
    // Empty text gives no lines rather than one empty line.
    if (text.isEmpty())
        return {};
    QString plain = text;
    // Carriage returns are dropped, so CRLF and LF both separate lines; "a", blank, "b" written
    // with CRLF gives "a", "", "b": empty lines inside the text stay and only the final break is
    // discarded.
    plain.remove(QLatin1Char('\r'));
    QStringList lines = plain.split(QLatin1Char('\n'));
    if (plain.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    return lines;
}

} // namespace

SetupEditor::SetupEditor(SettingsRecord &settings, Mail::MailAccounts &accounts, Prompter &prompter,
                         QString programFolder, QObject *parent)
    : QObject(parent), m_settings(settings), m_accounts(accounts), m_prompter(prompter),
      m_programFolder(std::move(programFolder))
{
    // The counter follows every saved or deleted account, whoever saved it.
    connect(&accounts, &Mail::MailAccounts::countChanged, this, [this](int count) {
        // Kept in step with the account count whenever accounts change, without waiting for a
        // reload.
        m_values.accountCount = count;
        emit valuesChanged();
    });
}

bool SetupEditor::loadIndex(Setting line, int count, int &index)
{
    QString error;
    const auto number = m_settings.number(line, error);
    if (!number) {
        m_prompter.show(Prompter::Kind::Error, error);
        return false;
    }
    // Only a line that is not a number fails; a number outside 0..count-1 means no selection, e.g.
    // a port line of 7 with PortCount 4 gives -1.
    index = *number >= 0 && *number < count ? int(*number) : -1;
    return true;
}

bool SetupEditor::load()
{
    Values &v = m_values;
    v.name = m_settings.line(Setting::ReturnName);
    v.address1 = m_settings.line(Setting::ReturnAddr1);
    v.address2 = m_settings.line(Setting::ReturnAddr2);
    v.address3 = m_settings.line(Setting::ReturnAddr3);

    // A missing font name or size is filled with the default in the pending edit, so the default
    // is stored on the next save as well as shown.
    if (m_settings.line(Setting::WordsFontName).isEmpty())
        m_settings.setLine(Setting::WordsFontName, DefaultFontName);
    v.fontName = m_settings.line(Setting::WordsFontName);
    if (m_settings.line(Setting::WordsFontSize).isEmpty())
        m_settings.setLine(Setting::WordsFontSize, DefaultFontSize);
    v.fontSize = m_settings.line(Setting::WordsFontSize);

    // && stops at the first unreadable number, which loadIndex has already reported; indexes read
    // before it keep their new values.
    const bool numbersRead = loadIndex(Setting::ModemPortIndex, PortCount, v.portIndex)
        && loadIndex(Setting::DialTypeIndex, DialTypeCount, v.dialTypeIndex)
        && loadIndex(Setting::LanguageIndex, LanguageCount, v.languageIndex);
    if (numbersRead) {
        v.faxSender = m_settings.line(Setting::FaxSender);
        v.faxNumber = m_settings.line(Setting::StationFaxNumber);
        v.coverPageFile = m_settings.line(Setting::FaxCoverPageFile);
        v.emailAddress = m_settings.line(Setting::ReturnEmailAddress);
        v.signatureFile = m_settings.line(Setting::SignatureFile);
        v.accountCount = m_accounts.count();
        v.leaveOnServer = m_settings.isYes(Setting::LeaveOnServer);
        v.fullHeaders = m_settings.isYes(Setting::ShowFullHeaders);
        v.quoteReply = m_settings.isYes(Setting::QuoteReply);
        v.skipFetched = m_settings.isYes(Setting::SkipFetchedMail);
        v.spamSubjects.clear();
        v.spamAddresses.clear();
        // The record keeps each list as MaxSpamLines consecutive lines starting at the list's
        // first setting; empty lines are skipped, so the lists hold only the filled entries, in
        // order.
        for (int i = 0; i < MaxSpamLines; ++i) {
            const QString subject = m_settings.line(int(Setting::SpamSubjects) + i);
            if (!subject.isEmpty())
                v.spamSubjects << subject;
            const QString address = m_settings.line(int(Setting::SpamAddresses) + i);
            if (!address.isEmpty())
                v.spamAddresses << address;
        }
        // The lists now match the record, so leaving them unedited writes nothing.
        m_subjectsModified = m_addressesModified = false;
    }
    // Emitted even after a failed load, so the controls show what was read up to the failure.
    emit valuesChanged();
    return numbersRead;
}

bool SetupEditor::open()
{
    // All accounts are listed before the counter is read, so it counts what the list shows.
    Mail::MailAccounts::listFor(m_accounts.table(), Mail::MailAccounts::Use::Setup);
    return load();
}

void SetupEditor::setText(Setting line, const QString &text)
{
    QString *value = nullptr;
    switch (line) {
    case Setting::ReturnName:
        value = &m_values.name;
        break;
    case Setting::ReturnAddr1:
        value = &m_values.address1;
        break;
    case Setting::ReturnAddr2:
        value = &m_values.address2;
        break;
    case Setting::ReturnAddr3:
        value = &m_values.address3;
        break;
    case Setting::WordsFontName:
        value = &m_values.fontName;
        break;
    case Setting::WordsFontSize:
        value = &m_values.fontSize;
        break;
    case Setting::FaxSender:
        value = &m_values.faxSender;
        break;
    case Setting::StationFaxNumber:
        value = &m_values.faxNumber;
        break;
    case Setting::FaxCoverPageFile:
        value = &m_values.coverPageFile;
        break;
    case Setting::ReturnEmailAddress:
        value = &m_values.emailAddress;
        break;
    case Setting::SignatureFile:
        value = &m_values.signatureFile;
        break;
    default:
        // A setting that is not one of these text fields is ignored, leaving the values and the
        // record unchanged.
        return;
    }
    *value = text;
    m_settings.setLine(line, text);
}

void SetupEditor::setIndex(Setting line, int index)
{
    int *value = nullptr;
    switch (line) {
    case Setting::ModemPortIndex:
        value = &m_values.portIndex;
        break;
    case Setting::DialTypeIndex:
        value = &m_values.dialTypeIndex;
        break;
    case Setting::LanguageIndex:
        value = &m_values.languageIndex;
        break;
    default:
        return;
    }
    *value = index;
    m_settings.setLine(line, QString::number(index));
}

void SetupEditor::setChecked(Setting line, bool checked)
{
    bool *value = nullptr;
    switch (line) {
    case Setting::LeaveOnServer:
        value = &m_values.leaveOnServer;
        break;
    case Setting::ShowFullHeaders:
        value = &m_values.fullHeaders;
        break;
    case Setting::QuoteReply:
        value = &m_values.quoteReply;
        break;
    case Setting::SkipFetchedMail:
        value = &m_values.skipFetched;
        break;
    default:
        return;
    }
    *value = checked;
    m_settings.setLine(line, yesNo(checked));
}

int SetupEditor::spamLineCount(const QString &text) { return int(listLines(text).size()); }

QStringList SetupEditor::spamLines(const QString &text) { return listLines(text); }

QStringList &SetupEditor::spamList(Setting list)
{
    return list == Setting::SpamAddresses ? m_values.spamAddresses : m_values.spamSubjects;
}

bool SetupEditor::setSpamText(Setting list, const QString &text)
{
    if (list != Setting::SpamSubjects && list != Setting::SpamAddresses)
        return false;
    const QStringList lines = listLines(text);
    // A longer list would not fit the MaxSpamLines lines that leaveSpamList writes, so the whole
    // change is refused rather than cut.
    if (lines.size() > MaxSpamLines)
        return false;
    spamList(list) = lines;
    (list == Setting::SpamAddresses ? m_addressesModified : m_subjectsModified) = true;
    return true;
}

void SetupEditor::leaveSpamList(Setting list)
{
    if (list != Setting::SpamSubjects && list != Setting::SpamAddresses)
        return;
    bool &modified = list == Setting::SpamAddresses ? m_addressesModified : m_subjectsModified;
    if (!modified)
        return;
    const QStringList &lines = spamList(list);
    // Every one of the MaxSpamLines lines is written. lines.value(i) is empty past the list's end,
    // so a list cut from 5 entries to 3 clears the record's lines at offsets 3 and 4 and leaves
    // the rest empty.
    for (int i = 0; i < MaxSpamLines; ++i)
        m_settings.setLine(int(list) + i, lines.value(i));
    modified = false;
}

void SetupEditor::chooseFile(Setting line, const QString &title)
{
    // The chooser opens in the Docs folder; the name is appended directly, so programFolder is
    // expected to end with a separator.
    const auto file = m_prompter.openFile(title, m_programFolder + QStringLiteral("Docs"));
    setText(line, file.value_or(QString()));
    emit valuesChanged();
}

void SetupEditor::chooseFaxCoverPage()
{
    chooseFile(Setting::FaxCoverPageFile, QStringLiteral("Select Fax Cover Page File"));
}

void SetupEditor::chooseSignatureFile()
{
    chooseFile(Setting::SignatureFile, QStringLiteral("Select Email Signature File"));
}

void SetupEditor::chooseFont()
{
    bool sized = false;
    // The current size seeds the font dialog: " 14 " gives 14, while text that is not a positive
    // number, such as "abc" or "0", falls back to 12.
    const int size = m_values.fontSize.trimmed().toInt(&sized);
    const auto chosen = m_prompter.chooseFont({m_values.fontName, sized && size > 0 ? size : 12});
    if (!chosen)
        return;
    setText(Setting::WordsFontName, chosen->family);
    setText(Setting::WordsFontSize, QString::number(chosen->pointSize));
    emit valuesChanged();
}

bool SetupEditor::saveSetup()
{
    // A list still being edited has not lost focus yet; its lines belong to this save.
    leaveSpamList(Setting::SpamSubjects);
    leaveSpamList(Setting::SpamAddresses);
    QString error;
    if (!m_settings.save(error)) {
        m_prompter.show(Prompter::Kind::Error, error);
        return false;
    }
    // The account edit is discarded only after a successful save; after a failure it stays open
    // along with the pending lines.
    m_accounts.cancelAccountEdit();
    return true;
}

void SetupEditor::cancelSetup()
{
    m_settings.cancel();
    m_accounts.cancelAccountEdit();
    // The record is restored first, so load() reads the stored lines, not the cancelled ones.
    load();
}

} // namespace Orvo::Setup
