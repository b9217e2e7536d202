#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace Orvo::Mail {

/// A message the user sends: plain text without attachments, multipart/mixed with them.
/// GMime writes it, so the subject and file names are encoded as the standards want and
/// nothing the user typed can start a header line of its own.
class OutgoingMessage final {
public:
    struct Attachment {
        QString name; // the name the recipient sees
        QByteArray data;
    };

    QString from;
    QStringList to, cc, bcc;
    QString subject;
    QString body;
    QList<Attachment> attachments;
    QDateTime date;
    /// A reply's threading (RFC 5322): the Message-ID of the message answered, and the
    /// chain of ids before it, so other programs file the answer under it.
    QString inReplyTo;
    QStringList references;

    /// The addresses typed in one field, separated by commas or semicolons; blanks dropped.
    static QStringList addressList(const QString &typed);
    /// True for one bare address "local@domain": no display name, no second address, no
    /// space, control character or character that separates or quotes addresses.
    static bool isPlainAddress(const QString &address);
    /// The first address of to, cc, bcc or from that is not a plain address, with the words
    /// the user reads ("The To address \"x\" is not a valid e-mail address"); empty when all are.
    QString addressProblem() const;
    /// Every address the server is to deliver to: To, then CC, then BCC.
    QStringList recipients() const { return to + cc + bcc; }

    /// Reads a file into an attachment under the file's own name; nullopt and a message
    /// naming the file and the cause when it cannot be read.
    static std::optional<Attachment> readFile(const QString &path, QString &error);

    /// The message as stored and sent (CRLF line ends). It keeps its Bcc header: the store
    /// shows whom it went to, and the sender leaves that header out on the wire.
    QByteArray toBytes() const;
    /// Line breaks and other control characters of a header text turned into spaces.
    static QString singleLine(const QString &text);
};

} // namespace Orvo::Mail
