#pragma once

#include <QDateTime>

namespace Orvo::Platform {

/// Where "now" comes from, so date rules can be tested on any day.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

} // namespace Orvo::Platform
