#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace Orvo::Store {
class TDataMod;
class Table;
} // namespace Orvo::Store
namespace Orvo::Platform {
class Prompter;
} // namespace Orvo::Platform

namespace Orvo::Organizer {

/// The reference documents kept beside the settings record in `refdocs`: the list of names,
/// and one document put on show. The table is shared with the settings record, so whatever
/// changes its filter hands it back through rest(); a name is only ever a bound value.
class ReferenceDocuments final {
public:
    /// The width of `RecordName` in the table.
    static constexpr int MaxNameLength = 40;

    explicit ReferenceDocuments(Store::TDataMod &data);

    /// Every document's name, settings record left out, in the order of the names combo.
    [[nodiscard]] QStringList names(QString &error) const;
    /// Whether `name` is the settings record's own name, which no document may take.
    static bool isReservedName(const QString &name);
    /// The combo's order: ignoring case first, then by case, so the list never depends on the
    /// order in which names were added.
    static bool lessThan(const QString &left, const QString &right);
    /// Where `name` goes into a list kept in that order.
    static int sortedPosition(const QStringList &names, const QString &name);

    /// Puts the table on the document named (none when there is no such document).
    void showOnly(const QString &name);
    /// The table back on its resting filter: the settings record is current again.
    void rest();
    Store::Table &table() const;

private:
    Store::TDataMod &m_data;
};

/// The maintenance of the documents: browse all of them, add, edit, delete, with the
/// browsing and changing states. The table shows every document but the settings record
/// while this lives; its destructor drops a pending change and rests the table.
class ReferenceDocumentFile final : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Saved, Refused, Failed };

    ReferenceDocumentFile(Store::TDataMod &data, Platform::Prompter &prompter, QObject *parent = nullptr);
    ~ReferenceDocumentFile() override;

    Store::Table &table() const;
    bool isChanging() const { return m_changing; }

    /// A new, empty document.
    [[nodiscard]] bool add();
    /// The current document into editing; on an empty list, a new one as add().
    [[nodiscard]] bool edit();
    /// Asks, then deletes the current document.
    bool remove();
    /// Stores the document being added or edited under `name`, refusing an empty name, the
    /// settings record's name and a name another document holds.
    Outcome accept(const QString &name, const QString &memo);
    void cancel();

signals:
    void changingChanged(bool changing);
    void nameAdded(const QString &name);
    void nameRemoved(const QString &name);

private:
    bool nameTaken(const QString &name, qint64 ownRowId, QString &error) const;
    void setChanging(bool on);
    bool failed(const QString &error) const;

    Store::TDataMod &m_data;
    Platform::Prompter &m_prompter;
    bool m_changing = false;
};

} // namespace Orvo::Organizer
