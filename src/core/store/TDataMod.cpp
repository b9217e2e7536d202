/*
 * Opens the suite's data store and builds its shared tables in a fixed order. The connection comes
 * first, then each table cursor and its ordering index, then the link that makes notes follow
 * contacts, the e-mail folder filter and the refdocs resting position, and last the settings
 * record. Both ways of opening share openTables. isOpen turns true only when every step succeeds.
 */
#include "core/store/TDataMod.h"

#include "core/store/AliasRegistry.h"

namespace Orvo::Store {

TDataMod::TDataMod(QObject *parent) : QObject(parent) {}

TDataMod::~TDataMod() = default;

bool TDataMod::open(const AliasRegistry &registry, QString &error)
{
    // The && stops early, so tables are built only once the connection is open, and the
    // connection's own error stays in error.
    return m_db.openAlias(registry, error) && openTables(error);
}

bool TDataMod::openFolder(const QString &folder, QString &error)
{
    return m_db.openFolder(folder, error) && openTables(error);
}

Filter TDataMod::refDocsRestingFilter()
{
    return Filter::where(QStringLiteral("RecordName"), Filter::Op::Equal, SettingsRecord::RecordName);
}

bool TDataMod::openTables(QString &error)
{
    auto make = [this](const char *name) { return std::make_unique<Table>(m_db, QString::fromLatin1(name)); };
    m_contacts = make("contacts");
    m_notes = make("cbnotes");
    m_appts = make("calappts");
    m_tasks = make("caltasks");
    m_webmarks = make("webmarks");
    m_email = make("email");
    m_mailcats = make("mailcats");
    m_refdocs = make("refdocs");
    m_accounts = make("mailaccts");

    // Each setIndexName also reloads its table in the new order. A name the table's info does not
    // list stops the chain here.
    bool ok = m_contacts->setIndexName(QStringLiteral("lastname.idx"))
        && m_notes->setIndexName(QStringLiteral("RecordNumber"))
        && m_appts->setIndexName(QStringLiteral("datetimeidx"))
        && m_webmarks->setIndexName(QStringLiteral("wmname"))
        && m_email->setIndexName(QStringLiteral("emailsender"));
    if (!ok) {
        error = QStringLiteral("The data store's indexes are incomplete");
        return false;
    }
    // Whenever the contacts cursor moves, notes reload to the rows whose RecordNumber matches the
    // current contact.
    m_notes->setMasterLink(m_contacts.get(), QStringLiteral("RecordNumber"), QStringLiteral("RecordNumber"));
    // The e-mail table is always shown one folder at a time.
    m_email->setFilter(
        Filter::where(QStringLiteral("MailCategory"), Filter::Op::Equal, QStringLiteral("InBox")));
    m_email->setFiltered(true);
    restRefDocs();

    m_settings = std::make_unique<SettingsRecord>(m_db);
    if (!m_settings->load(error))
        return false;
    m_open = true;
    return true;
}

void TDataMod::restRefDocs()
{
    // Cancel comes first so that a pending edit is discarded. Without it, the setFilter below
    // would post the edit through its browse check.
    m_refdocs->cancel();
    m_refdocs->setFilter(refDocsRestingFilter());
    m_refdocs->setFiltered(true);
    m_refdocs->first();
}

} // namespace Orvo::Store
