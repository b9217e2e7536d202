#include "core/mail/MailFileSweeper.h"

#include <QFile>
#include <QThread>

namespace Orvo::Mail {

MailFileSweeper::MailFileSweeper(QObject *parent) : QObject(parent) {}

MailFileSweeper::~MailFileSweeper() { waitForDone(); }

void MailFileSweeper::remove(QStringList paths)
{
    if (paths.isEmpty())
        return;
    QThread *thread = QThread::create([paths = std::move(paths)] {
        for (const QString &path : paths)
            (void)QFile::remove(path); // a file already gone is what we want
    });
    thread->setParent(this);
    m_threads << thread;
    connect(thread, &QThread::finished, this, [this, thread] {
        if (!m_threads.removeOne(thread))
            return; // waitForDone() has taken it already
        thread->deleteLater();
        if (m_threads.isEmpty())
            emit idle();
    });
    thread->start();
}

void MailFileSweeper::waitForDone()
{
    if (m_threads.isEmpty())
        return;
    const QList<QThread *> threads = std::exchange(m_threads, {});
    for (QThread *thread : threads) {
        thread->wait();
        delete thread;
    }
    emit idle();
}

} // namespace Orvo::Mail
