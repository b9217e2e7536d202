#pragma once

#include "ui/shell/AppContext.h"
#include "core/mail/MailAccounts.h"
#include "core/platform/Clock.h"
#include "core/platform/InterfaceLanguage.h"
#include "core/platform/Opener.h"
#include "core/store/AliasRegistry.h"
#include "core/setup/SetupEditor.h"
#include "core/store/TDataMod.h"
#include "support/FakePrintTarget.h"
#include "support/ScriptedPrompter.h"

#include <QList>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

namespace Orvo::Test {

/// A clock the test sets.
class FixedClock final : public Platform::Clock {
public:
    QDateTime current = QDateTime(QDate(2026, 12, 12), QTime(9, 30));
    QDateTime now() const override { return current; }
};

/// An opener that only records what it was asked to open.
class RecordingOpener final : public Platform::Opener {
public:
    QList<QUrl> opened;
    bool open(const QUrl &url) override
    {
        opened << url;
        return true;
    }
};

/// A program folder of the test's own: "Data" holding a fresh copy of the shipped empty
/// database, the alias "OrvoData" registered in a private config folder, the data module
/// opened on it with the setup values (loaded when a Setup dialog is made), and a context with a
/// scripted prompter, a fixed clock, a recording opener, the interface language (English) and
/// a fake print target (no printer until the test installs one; its pages go to printerPdf()).
class ProgramFixture final {
public:
    explicit ProgramFixture(bool openData = true);

    bool isValid() const { return m_valid; }
    QString error() const { return m_error; }
    QString folder() const { return m_context->programFolder; }
    QString dataFolder() const { return folder() + QStringLiteral("Data"); }
    QString configFolder() const { return m_dir.path() + QStringLiteral("/config"); }
    QString printerPdf() const { return m_dir.path() + QStringLiteral("/printer.pdf"); }

    Store::AliasRegistry &registry() { return *m_registry; }
    Store::TDataMod &data() { return *m_data; }
    /// The setup values of the context; only when the data store was opened.
    Setup::SetupEditor &setup() { return *m_setup; }
    AppContext &context() { return *m_context; }
    FakePrintTarget &printTarget() { return *m_printTarget; }

    ScriptedPrompter prompter;
    FixedClock clock;
    RecordingOpener opener;
    Platform::InterfaceLanguage language;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Store::AliasRegistry> m_registry;
    std::unique_ptr<Store::TDataMod> m_data;
    std::unique_ptr<FakePrintTarget> m_printTarget;
    std::unique_ptr<Mail::MailAccounts> m_accounts;
    std::unique_ptr<Setup::SetupEditor> m_setup;
    std::unique_ptr<AppContext> m_context;
    bool m_valid = false;
    QString m_error;
};

} // namespace Orvo::Test
