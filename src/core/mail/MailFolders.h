#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace Orvo::Store {
class TDataMod;
class Table;
} // namespace Orvo::Store
namespace Orvo::Platform {
class Prompter;
}

namespace Orvo::Mail {

class MailFileSweeper;

/// The mail folders (`mailcats`) and the moves between them: the shown folder filters the
/// e-mail table, folders are created and deleted by the rules of the e-mail page, messages
/// move by their `MailCategory`, and emptying the Trash deletes rows and files together.
/// Folder names only ever reach SQL as bound values.
class MailFolders final {
public:
    /// The folders the mail code writes into, which cannot be deleted.
    static const QStringList &required();
    /// `MailCategory` and `CategoryName` hold this many characters: a longer folder name
    /// could never hold a message, so it is refused when the folder is created.
    static constexpr int NameWidth = 12;

    MailFolders(Store::TDataMod &data, Platform::Prompter &prompter, QString mailFolder);
    ~MailFolders();

    /// Every folder, in the table's order.
    QStringList names() const;
    /// Filters the e-mail table to `name`; the messages it holds.
    int show(const QString &name);
    QString shown() const { return m_shown; }
    int shownCount() const;

    /// Asks for a name and adds the folder; the new name, or nothing when cancelled or refused.
    std::optional<QString> create();
    /// Deletes an empty folder that is not required; false after telling why not.
    bool remove(const QString &name);

    /// Moves the messages of the e-mail table's rows `rowIds` to `folder`, all of them or, on
    /// failure, none; they leave the shown folder unless it is `folder`.
    bool moveTo(const QList<qint64> &rowIds, const QString &folder);
    /// The Delete key on the list: to the Trash without asking; nothing when the Trash is shown.
    bool moveToTrash(const QList<qint64> &rowIds);
    /// Asks, then deletes every message of the Trash: the rows at once, in one transaction,
    /// then their files in the background (missing files are passed over); true when the
    /// rows were deleted.
    bool emptyTrash();
    /// Removes the files of emptied messages; waits for them when the folders are closed.
    MailFileSweeper &fileSweeper() { return *m_sweeper; }

private:
    bool failed(const QString &error) const;

    Store::TDataMod &m_data;
    Platform::Prompter &m_prompter;
    QString m_mailFolder;
    QString m_shown;
    std::unique_ptr<MailFileSweeper> m_sweeper;
};

} // namespace Orvo::Mail
