#pragma once

#include "core/store/Database.h"
#include "core/store/SettingsRecord.h"
#include "core/store/Table.h"

#include <QObject>
#include <memory>

namespace Orvo::Store {

class AliasRegistry;

/// The data module: the one owner of the suite's open tables and of the settings record,
/// created once at start and handed to every page. All pages work on the same table
/// objects, so a row changed in one place is seen everywhere at once.
class TDataMod final : public QObject {
    Q_OBJECT
public:
    explicit TDataMod(QObject *parent = nullptr);
    ~TDataMod() override;

    /// Opens the tables through the alias "OrvoData" and loads the settings record.
    [[nodiscard]] bool open(const AliasRegistry &registry, QString &error);
    /// The same, on a data folder named directly (tests, the setup program).
    [[nodiscard]] bool openFolder(const QString &folder, QString &error);
    bool isOpen() const { return m_open; }

    Database &db() { return m_db; }
    SettingsRecord &settings() { return *m_settings; }

    Table &CbContTbl() { return *m_contacts; }
    Table &CbNotesTbl() { return *m_notes; }
    Table &ClApptsTbl() { return *m_appts; }
    Table &ClTasksTbl() { return *m_tasks; }
    Table &WebMarksTbl() { return *m_webmarks; }
    Table &EmailTbl() { return *m_email; }
    Table &ECatTbl() { return *m_mailcats; }
    Table &RefDocTbl() { return *m_refdocs; }
    Table &MlAcctTbl() { return *m_accounts; }

    /// Puts `refdocs` back on its resting filter, on which the settings record is the
    /// current row; every operation that changes that filter ends with this.
    void restRefDocs();
    static Filter refDocsRestingFilter();

private:
    bool openTables(QString &error);

    Database m_db;
    bool m_open = false;
    std::unique_ptr<SettingsRecord> m_settings;
    std::unique_ptr<Table> m_contacts, m_notes, m_appts, m_tasks, m_webmarks, m_email, m_mailcats, m_refdocs,
        m_accounts;
};

} // namespace Orvo::Store
