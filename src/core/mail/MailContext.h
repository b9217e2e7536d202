#pragma once

#include <QString>

namespace Orvo {
namespace Store {
class AliasRegistry;
class TDataMod;
} // namespace Store
namespace Platform {
class Prompter;
class Clock;
} // namespace Platform

namespace Mail {

/// What fetching and sending mail use of the long-lived objects made at start: the program
/// folder (its Mail/ and Docs/), the alias registry (the scrambling key), the tables, the
/// prompter and the clock. The windows' context extends it, so a page hands on its own.
/// `data` is null when the data store could not be opened.
struct MailContext {
    QString programFolder; // with a trailing '/'
    Store::AliasRegistry &registry;
    Store::TDataMod *data;
    Platform::Prompter &prompter;
    Platform::Clock &clock;

    QString path(const QString &relative) const { return programFolder + relative; }
};

} // namespace Mail
} // namespace Orvo
