/*
 * Keeps the newest transfer progress under a mutex and emits updated only once until the window
 * calls take.
 */
#include "core/mail/TransferReport.h"

namespace Orvo::Mail {

void TransferReport::changed(std::unique_lock<std::mutex> &lock)
{
    const bool notify = !m_notified;
    m_notified = true;
    // Unlocking before emitting lets a directly connected slot call take without locking the held
    // mutex a second time.
    lock.unlock();
    if (notify)
        emit updated(); // queued to the window's thread when called from the worker
}

void TransferReport::setStatus(const QString &text)
{
    std::unique_lock lock(m_mutex);
    if (m_state.status == text)
        return;
    m_state.status = text;
    changed(lock);
}

void TransferReport::setPercent(int percent)
{
    std::unique_lock lock(m_mutex);
    if (m_state.percent == percent)
        return;
    m_state.percent = percent;
    changed(lock);
}

void TransferReport::addStored(int count)
{
    std::unique_lock lock(m_mutex);
    // Unlike the setters, this notifies even when count is 0.
    m_state.stored += count;
    changed(lock);
}

TransferReport::Snapshot TransferReport::take()
{
    std::lock_guard lock(m_mutex);
    m_notified = false;
    return m_state;
}

} // namespace Orvo::Mail
