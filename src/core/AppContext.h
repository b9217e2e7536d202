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
class Opener;
class PrintTarget;
} // namespace Platform

/// What every page and dialog is handed at creation: the long-lived objects made in main.
/// `data` is null when the data store could not be opened; pages then stay empty.
struct AppContext {
    QString programFolder; // with a trailing '/'
    Store::AliasRegistry &registry;
    Store::TDataMod *data;
    Platform::Prompter &prompter;
    Platform::Clock &clock;
    Platform::Opener &opener;
    Platform::PrintTarget &printTarget;

    QString path(const QString &relative) const { return programFolder + relative; }
};

} // namespace Orvo
