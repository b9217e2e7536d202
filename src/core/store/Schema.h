#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace Orvo::Store {

/// The schema's history: numbered steps compiled into the program (data/migrations) and
/// the version a database has reached, kept in its `PRAGMA user_version`.
class Schema final {
public:
    /// The version the program's steps lead to.
    static int currentVersion();
    /// The file names of the compiled-in steps, in the order they run.
    static QStringList stepNames();
    /// Why a folder holding the files `names` is not a usable list of steps (a name not of
    /// the form NNNN-what-it-does.sql, a gap or a repeated number); empty when it is.
    static QString checkStepNames(const QStringList &names);
    /// The version recorded in the database; -1 and a message when it cannot be read.
    static int versionOf(QSqlDatabase db, QString &error);

    /// The version recorded in the database file at `path`, read through a read-only
    /// connection of its own, so a file that is then refused is left exactly as it was;
    /// -1 and a message when it cannot be read.
    static int versionOfFile(const QString &path, QString &error);
    /// The refusal of a database that a newer program wrote; empty when `version` is one this
    /// program knows.
    static QString refusalOf(int version);

    enum class Start {
        Empty,   // a new file: every step from the first
        Existing // a database made earlier: data from before versions counts as version 1
    };
    /// Runs the steps `db` has not seen, in order, each in one transaction with its new
    /// version number. A database newer than the program is refused and left untouched.
    [[nodiscard]] static bool upgrade(QSqlDatabase db, Start start, QString &error);

    /// Runs a script of the steps' form: statements end with ';' at the end of a line,
    /// lines starting with "--" are comments.
    [[nodiscard]] static bool runScript(QSqlDatabase db, const QString &script, QString &error);
};

} // namespace Orvo::Store
