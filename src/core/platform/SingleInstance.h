#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace Orvo::Platform {

/// Keeps one copy of the suite running per user and configuration folder. The first copy
/// listens on a local socket; a later copy finds it there, asks it to come forward and
/// ends. A window caption plays no part, so a copy showing another caption is still found.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &key, QObject *parent = nullptr);
    ~SingleInstance() override;

    /// The socket name for a configuration folder: copies with different folders run side by side.
    static QString keyFor(const QString &configDir);

    /// True when another copy answered and was asked to come forward.
    bool notifyRunning();
    /// Starts listening; false when the name cannot be taken.
    [[nodiscard]] bool listen();

signals:
    void raiseRequested();

private:
    QString m_key;
    QLocalServer *m_server = nullptr;
};

} // namespace Orvo::Platform
