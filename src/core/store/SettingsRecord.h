#pragma once

#include <QMap>
#include <QObject>
#include <QStringList>
#include <optional>

namespace Orvo::Store {

class Database;

/// The numbered lines of the settings record, by the names the rest of the suite uses.
enum class Setting : int {
    ReturnName = 0,
    ReturnAddr1 = 1,
    ReturnAddr2 = 2,
    ReturnAddr3 = 3,
    WordsFontName = 4,
    WordsFontSize = 5,
    ModemPortIndex = 6,
    DialTypeIndex = 7,
    LastContactNumber = 8,
    LanguageIndex = 9,
    FaxSender = 10,
    StationFaxNumber = 11,
    FaxCoverPageFile = 12,
    ReturnEmailAddress = 13,
    SignatureFile = 14,
    LeaveOnServer = 26,
    ShowFullHeaders = 27,
    QuoteReply = 28,
    LastMailNumber = 29,
    SkipFetchedMail = 30,
    SpamSubjects = 50,   // 50 lines, 50 to 99
    SpamAddresses = 100, // 50 lines, 100 to 149
};

/// The user's settings: the memo of the `refdocs` row 'SetupRecord', read and written as
/// lines 0 to 149. Changes go into a pending edit that save() writes and cancel() drops.
/// save() writes only the lines changed in the edit over the stored text, inside one
/// transaction, so a counter taken meanwhile by another connection is never written back
/// to an older value.
class SettingsRecord final : public QObject {
    Q_OBJECT
public:
    static constexpr int LineCount = 150;
    static constexpr int MaxLineLength = 4096;
    static constexpr int SpamLines = 50;
    static const QString RecordName;

    explicit SettingsRecord(Database &db, QObject *parent = nullptr);

    [[nodiscard]] bool load(QString &error);

    /// The line as pending or stored; empty beyond the end of the text.
    QString line(int number) const;
    QString line(Setting setting) const { return line(int(setting)); }
    /// True exactly when the line reads "Yes".
    bool isYes(Setting setting) const { return line(setting) == QLatin1String("Yes"); }
    /// A line that must hold a decimal number; nullopt and a message naming it otherwise.
    std::optional<qint64> number(Setting setting, QString &error) const;

    /// Writes into the pending edit; a line the record does not hold is not added.
    void setLine(int number, const QString &text);
    void setLine(Setting setting, const QString &text) { setLine(int(setting), text); }
    bool isEditing() const { return !m_pending.isEmpty(); }

    [[nodiscard]] bool save(QString &error);
    void cancel();

    /// The record counter rule: reads the line as n, stores n + 1 at once and returns it.
    /// Numbers handed out are never handed out again.
    [[nodiscard]] std::optional<qint64> takeNextNumber(Setting counter, QString &error);
    /// The same for a block of `count` numbers in one step: returns the first of them.
    [[nodiscard]] std::optional<qint64> takeNextNumbers(Setting counter, qint64 count, QString &error);

    static QStringList splitLines(const QString &memo);

signals:
    void saved();

private:
    bool readStored(QStringList &lines, QString &error) const;
    bool writeStored(const QStringList &lines, QString &error);

    Database &m_db;
    QStringList m_stored;
    QMap<int, QString> m_pending;
};

} // namespace Orvo::Store
