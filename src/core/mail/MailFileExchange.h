#pragma once

#include "core/mail/MailStore.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Orvo::Platform {
class JobControl;
}

namespace Orvo::Mail {

/// Brings mbox and .eml files into a mail folder and takes a folder's messages (or some of
/// them) out as one mbox file (mboxrd) or as .eml files. Runs on a worker thread with a
/// database connection of its own. Imports store through MailStore, as fetched mail is
/// stored: files placed without replacing any, every row in one transaction, so a cancel or
/// a failure keeps nothing; a message imported before (the same bytes, still kept) is not
/// stored again.
class MailFileExchange final {
public:
    MailFileExchange(const QString &dataFolder, const QString &mailFolder);

    [[nodiscard]] bool importMbox(const QString &path, const QString &category, Platform::JobControl &job,
                                  QString &summary, QString &error) const;
    [[nodiscard]] bool importEml(const QStringList &paths, const QString &category, Platform::JobControl &job,
                                 QString &summary, QString &error) const;

    /// The messages `numbers` of `category`, or all of it when `numbers` is empty, oldest
    /// first, into the mbox file `path` (written whole or not at all).
    [[nodiscard]] bool exportMbox(const QString &category, const QList<qint64> &numbers, const QString &path,
                                  Platform::JobControl &job, QString &summary, QString &error) const;
    /// The same messages as .eml files in `folder`, one each, named after their subjects;
    /// a name already there gets a number, so no file is ever replaced.
    [[nodiscard]] bool exportEml(const QString &category, const QList<qint64> &numbers, const QString &folder,
                                 Platform::JobControl &job, QString &summary, QString &error) const;

private:
    struct Outgoing {
        qint64 number = 0;
        QString address;
        QString subject;
        QByteArray fromLine;
        QByteArray bytes;
    };
    bool store(const QList<QByteArray> &messages, const QList<MessageFields> &fields, const QString &source,
               const QString &category, Platform::JobControl &job, QString &summary, QString &error) const;
    bool collect(const QString &category, const QList<qint64> &numbers, const QString &doing,
                 Platform::JobControl &job, QList<Outgoing> &out, QString &error) const;

    QString m_dataFolder;
    QString m_mailFolder; // with a trailing '/'
};

} // namespace Orvo::Mail
