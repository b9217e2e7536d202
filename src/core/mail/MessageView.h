#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace Orvo::Mail {

/// A stored message as the reading pane shows it: the four header lines or the full header,
/// the body text, and the attachments with their names and contents.
class MessageView final {
public:
    struct Attachment {
        QString name; // as the message gives it; never used as a path as it is
        QByteArray data;
    };

    /// Reads a message file; nothing when it cannot be read.
    static std::optional<MessageView> load(const QString &path, QString &error);
    static MessageView parse(const QByteArray &raw);

    QString senderAddress() const { return m_from; }
    /// The message's own id ("<...>") and the ids of the thread before it, for a reply.
    QString messageId() const { return m_messageId; }
    QStringList references() const { return m_references; }
    /// Every address of the To and the Cc header, in order.
    QStringList toAddresses() const { return m_toAll; }
    QStringList ccAddresses() const { return m_ccAll; }
    QString subject() const { return m_subject; }
    QString date() const { return m_date; }
    /// The text of the message's body, without the header.
    QString body() const { return m_body; }
    /// The lines of the reading pane: the header part (four lines, or every header line as
    /// stored), an empty line, then the body.
    QString paneText(bool fullHeaders) const;
    const QList<Attachment> &attachments() const { return m_attachments; }

    /// The strip's picture for an attachment: 1 for "doc" and "txt", 2 for "zip", 0 otherwise,
    /// by the three characters after the extension's dot, compared with case.
    static int iconFor(const QString &name);
    /// The name an attachment is saved under: its last path component only, so that a name
    /// such as "../../x" or "/etc/x" stays inside the folder chosen; never empty, "." or "..".
    static QString safeFileName(const QString &name);
    /// Where attachment `index` goes when the user chose `chosenPath`: the chosen folder and
    /// the attachment's own (safe) name.
    QString savePath(int index, const QString &chosenPath) const;
    /// Writes attachment `index` to savePath(); false and a message on failure.
    bool saveAttachment(int index, const QString &chosenPath, QString &error) const;

private:
    QString m_from;
    QString m_to;
    QString m_date;
    QString m_subject;
    QStringList m_toAll;
    QStringList m_ccAll;
    QString m_messageId;
    QStringList m_references;
    QString m_header; // the header lines as stored
    QString m_body;
    QList<Attachment> m_attachments;
};

} // namespace Orvo::Mail
