#pragma once

#include "core/store/SettingsRecord.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace Orvo::Platform {
class Prompter;
}
namespace Orvo::Mail {
class MailAccounts;
}

namespace Orvo::Setup {
using Store::Setting;
using Store::SettingsRecord;

/// The rules of the Setup dialog without its widgets. Its values are the in-memory copy of
/// the settings that the dialog shows and the other pages read: they are loaded from the
/// settings record, every change goes into the record's pending edit at once, OK saves the
/// pending lines and Cancel drops them.
class SetupEditor final : public QObject {
    Q_OBJECT
public:
    static constexpr int PortCount = 4;     // "COM 1" to "COM 4"
    static constexpr int DialTypeCount = 2; // "Tone", "Pulse"
    static constexpr int LanguageCount = 5; // English, French, German, Italian, Spanish
    static constexpr int MaxSpamLines = SettingsRecord::SpamLines;
    static const QString DefaultFontName; // "Times New Roman"
    static const QString DefaultFontSize; // "12"
    static const QString SpamWarning;

    /// What the controls hold. Combo indexes are -1 for no selection.
    struct Values {
        QString name, address1, address2, address3;
        QString fontName, fontSize;
        int portIndex = -1, dialTypeIndex = -1, languageIndex = -1;
        QString faxSender, faxNumber, coverPageFile;
        QString emailAddress, signatureFile;
        int accountCount = 0;
        bool leaveOnServer = false, fullHeaders = false, quoteReply = false, skipFetched = false;
        QStringList spamSubjects, spamAddresses;
    };

    SetupEditor(SettingsRecord &settings, Mail::MailAccounts &accounts, Platform::Prompter &prompter,
                QString programFolder, QObject *parent = nullptr);

    /// Loads every value from the record. A numeric line that is not a number is reported
    /// through the prompter and the rest of the load is skipped; returns false then.
    bool load();
    /// Opening the dialog: loads, lists every account, and shows the spam notice.
    bool open();

    const Values &values() const { return m_values; }
    /// The mail accounts whose toolbar the dialog shows and whose number it counts.
    Mail::MailAccounts &accounts() const { return m_accounts; }

    /// An edit's whole text into its line (0-3, 10-14).
    void setText(Setting line, const QString &text);
    /// A combo's item index into line 6, 7 or 9.
    void setIndex(Setting line, int index);
    /// A mail check box into line 26, 27, 28 or 30 as "Yes" or "No".
    void setChecked(Setting line, bool checked);

    /// The number of lines a spam list's text holds; a final line break adds none.
    static int spamLineCount(const QString &text);
    /// The lines of a spam list's text, the same way.
    static QStringList spamLines(const QString &text);
    /// A change of a spam list (SpamSubjects or SpamAddresses). A text of more than 50
    /// lines is refused as a whole and false returned: the list keeps its previous text.
    bool setSpamText(Setting list, const QString &text);
    /// Focus left a spam list: when it was modified, its lines go to the record's 50 lines
    /// of that list, empty text where the list has none, so removed entries are erased.
    void leaveSpamList(Setting list);

    /// The file choosers of the cover page and the signature; cancelling clears the path.
    void chooseFaxCoverPage();
    void chooseSignatureFile();
    /// The font choice; on OK the name goes to line 4, the size to line 5.
    void chooseFont();

    /// OK: saves every pending line at once and discards an unfinished account edit.
    /// A failed save is reported and false returned; the changes stay pending.
    bool saveSetup();
    /// Cancel, Esc and the close box: restores the stored record, discards an unfinished
    /// account edit and loads the values again, so the other pages read the stored ones.
    void cancelSetup();

signals:
    /// The values changed other than by the control itself (load, choosers, font).
    void valuesChanged();

private:
    void chooseFile(Setting line, const QString &title);
    QStringList &spamList(Setting list);
    bool loadIndex(Setting line, int count, int &index);

    SettingsRecord &m_settings;
    Mail::MailAccounts &m_accounts;
    Platform::Prompter &m_prompter;
    QString m_programFolder;
    Values m_values;
    bool m_subjectsModified = false;
    bool m_addressesModified = false;
};

} // namespace Orvo::Setup
