/*
 * Builds the fixture in steps; each step writes its reason into m_error and returns early. m_valid
 * therefore turns true only after every step succeeds, so a test should check isValid() first. The
 * context is made with its data and setup empty, and they are filled in only once the data module
 * has opened.
 */
#include "support/ProgramFixture.h"

#include <QDir>

namespace Orvo::Test {

ProgramFixture::ProgramFixture(bool openData)
{
    const QString root = m_dir.path() + QStringLiteral("/program/");
    QDir().mkpath(root);
    m_registry = std::make_unique<Store::AliasRegistry>(m_dir.path() + QStringLiteral("/config"));
    m_data = std::make_unique<Store::TDataMod>();
    m_printTarget = std::make_unique<FakePrintTarget>(root, false, printerPdf());
    m_context = std::make_unique<AppContext>(
        AppContext{root, *m_registry, nullptr, prompter, clock, opener, *m_printTarget, language});
    if (!Store::Database::createEmpty(root + QStringLiteral("Data"), m_error))
        return;
    if (!m_registry->setFolder(QString::fromLatin1(Store::Database::AliasName), root + QStringLiteral("Data"),
                               m_error))
        return;
    // Without openData the context's data pointer stays null and no setup editor is made.
    if (openData) {
        if (!m_data->open(*m_registry, m_error))
            return;
        m_context->data = m_data.get();
        m_accounts = std::make_unique<Mail::MailAccounts>(m_data->MlAcctTbl(), *m_registry, prompter);
        // As in the program: the values exist before the pages and the Setup dialog loads them.
        m_setup = std::make_unique<Setup::SetupEditor>(m_data->settings(), *m_accounts, prompter, root);
        m_context->setup = m_setup.get();
    }
    m_valid = true;
}

} // namespace Orvo::Test
