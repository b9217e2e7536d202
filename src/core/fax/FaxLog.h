#pragma once

#include <QString>

namespace Orvo::Platform {
class Clock;
}

namespace Orvo::Fax {

/// A fax history file: one dated line per fax started, finished or failed, appended.
class FaxLog final {
public:
    FaxLog(const QString &path, const Platform::Clock &clock) : m_path(path), m_clock(clock) {}

    const QString &path() const { return m_path; }
    /// Appends "mm/dd/yyyy hh:nn:ss  text"; false when the file cannot be written.
    bool add(const QString &text) const;

private:
    QString m_path;
    const Platform::Clock &m_clock;
};

} // namespace Orvo::Fax
