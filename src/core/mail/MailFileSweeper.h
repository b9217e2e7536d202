#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

namespace Orvo::Platform {
class BackgroundJob;
}

namespace Orvo::Mail {

/// Removes the files of messages whose rows are already deleted, off the caller's thread, so
/// emptying a large Trash shows the emptied list at once. The rows go first and the files
/// after them: a file left behind is an orphan nobody shows, never a message without its
/// text. Files that are already missing are passed over.
class MailFileSweeper final : public QObject {
    Q_OBJECT
public:
    explicit MailFileSweeper(QObject *parent = nullptr);
    /// Finishes the removals under way before returning: their rows are gone, so stopping
    /// half-way would only leave files that nothing refers to.
    ~MailFileSweeper() override;

    /// Starts removing `paths` in the background.
    void remove(QStringList paths);
    bool isBusy() const { return !m_jobs.isEmpty(); }
    /// Waits until every removal started so far has ended.
    void waitForDone();

signals:
    /// Every removal started so far has ended.
    void idle();

private:
    QList<Platform::BackgroundJob *> m_jobs;
};

} // namespace Orvo::Mail
