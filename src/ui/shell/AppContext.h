#pragma once

#include "core/mail/MailContext.h"

namespace Orvo {
namespace Platform {
class Opener;
class PrintTarget;
class InterfaceLanguage;
} // namespace Platform
namespace Setup {
class SetupEditor;
}

/// What every page and dialog is handed at creation: the long-lived objects made in main.
/// `data` is null when the data store could not be opened; pages then stay empty. Mail is
/// handed only its part (Mail::MailContext), not the setup above it.
struct AppContext : Mail::MailContext {
    Platform::Opener &opener;
    Platform::PrintTarget &printTarget;
    /// The interface language the main window shows now; the dialler's prompts and the spell
    /// checker's dictionary follow it.
    Platform::InterfaceLanguage &language;
    /// The setup values in force: the in-memory copy of the settings that the Setup dialog
    /// edits (modem port, dial type, fax station, e-mail options, spam lists...). Pages read
    /// `setup->values()` and never the dialog's controls; only the dialog changes them. Made
    /// before the pages, loaded when the dialog is created; null while `data` is null.
    Setup::SetupEditor *setup = nullptr;
};

} // namespace Orvo
