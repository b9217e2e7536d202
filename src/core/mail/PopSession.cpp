/*
 * Speaks POP3 over a connection that libcurl opens and logs in with, writing the command lines
 * itself and reading the replies through PopReplies. Every public command goes through exchange.
 * exchange pulls commands from a generator, queues their lines in m_outgoing and hands each reply
 * back in order. open runs on the first exchange and reads CAPA to learn whether commands may be
 * sent ahead. receive and sendPending move bytes with curl_easy_recv and curl_easy_send, polling
 * the socket in 50 ms steps so the cancel flag is seen. m_broken marks a session that cannot go
 * on. close sends QUIT only on an open, unbroken session, and drop shuts the socket before libcurl
 * cleans up.
 */
#include "core/mail/PopSession.h"

#include "core/mail/ServerAddress.h"
#include "core/mail/TlsRequirement.h"

#include <curl/curl.h>
#include <QElapsedTimer>
#include <poll.h>
#include <sys/socket.h>
#include <mutex>
#include <optional>

namespace Orvo::Mail {

namespace {
// curl_global_init runs once per process, even when several sessions start on different threads.
void ensureCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// How far a pipelining session asks ahead of the reply it reads: enough to keep the line
// busy with small messages, small enough that a Cancel finishes what was asked for at once.
constexpr qint64 AheadBytes = 256 * 1024;
// With 10 KB messages, each asked at 10304 expected bytes, 26 are in flight before the byte limit
// stops asking. With 1 KB messages the command limit of 200 stops it first.
constexpr int AheadCommands = 200;
// What a reply is expected to take beyond the message itself, and for a header.
constexpr qint64 ReplyOverhead = 64;
// HeaderBytes is what a TOP reply is assumed to take; ReplyOverhead is what a DELE takes and what
// is added to a RETR's LIST size.
constexpr qint64 HeaderBytes = 4096;
// How often a wait for the server looks at the cancel flag.
constexpr int CancelPollMs = 50;

// A non-zero return makes libcurl abort the transfer, so a cancel also stops a connect or login in
// progress.
int onProgress(void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<PopSession *>(self)->cancelled() ? 1 : 0;
}

// CURL_SOCKET_BAD when libcurl cannot name the socket of the connection.
curl_socket_t socketOf(void *curl)
{
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(static_cast<CURL *>(curl), CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK)
        return CURL_SOCKET_BAD;
    return socket;
}
} // namespace

// m_curl stays null when libcurl cannot create a handle; open then refuses with "The POP3 session
// is closed".
PopSession::PopSession(const Options &options) : m_options(options), m_pin(options.trustedCertificate)
{
    ensureCurl();
    m_baseUrl = ServerAddress::parse(options.server, DefaultPort).url("pop3", TlsPort);
    m_curl = curl_easy_init();
    if (m_curl)
        m_pin.applyTo(m_curl);
}

PopSession::~PopSession() { close(); }

QString PopSession::serverError(const QString &text) const
{
    return QStringLiteral("POP3 server %1: %2").arg(m_options.server, text);
}

bool PopSession::open(QString &error)
{
    // A broken session is never reopened. A null handle also covers a session already dropped by
    // close.
    if (m_broken || !m_curl) {
        error = m_curl ? serverError(QStringLiteral("the connection was lost"))
                       : QStringLiteral("The POP3 session is closed");
        return false;
    }
    if (m_opened)
        return true;
    if (cancelled()) {
        error = QStringLiteral("Mail transfer canceled");
        return false;
    }
    // curl connects and logs in (reading the greeting, CAPA, STLS, AUTH or USER/PASS) and
    // hands over the connection; the commands after the login are ours.
    CURL *curl = static_cast<CURL *>(m_curl);
    char message[CURL_ERROR_SIZE] = {};
    const QByteArray url = m_baseUrl.toUtf8();
    const QByteArray user = m_options.user.toUtf8();
    const QByteArray password = m_options.password.toUtf8();
    const QByteArray caFile = m_options.caFile.toUtf8();
    const long timeout = m_options.timeoutSeconds;
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(m_options.requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeout);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    const CURLcode code = curl_easy_perform(curl);
    // The error buffer lives on this stack frame, so libcurl must not keep pointing at it after
    // this method returns.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    if (code != CURLE_OK) {
        m_broken = true;
        m_certificateRejected = CertificatePin::isCertificateFailure(code) || m_pin.mismatched();
        // A cancel is reported first, whatever the code. Then come a pin mismatch, a refused TLS
        // upgrade when TLS is required and a refused login. Any other failure gets libcurl's own
        // text.
        if (cancelled())
            error = QStringLiteral("Mail transfer canceled");
        else if (m_pin.mismatched())
            error = serverError(QStringLiteral("the certificate is not the one you trusted"));
        else if (code == CURLE_USE_SSL_FAILED && m_options.requireTls)
            error = TlsRequirement::refusal(TlsRequirement::Protocol::Pop3, m_options.server);
        else if (code == CURLE_LOGIN_DENIED)
            error = serverError(
                QStringLiteral("the server refused the user name or password for %1").arg(m_options.user));
        else
            error = serverError(message[0] ? QString::fromUtf8(message)
                                           : QString::fromUtf8(curl_easy_strerror(code)));
        return false;
    }
    // Set before CAPA because single goes through exchange, which calls open again and must find
    // the session open.
    m_opened = true;
    // Commands go ahead of their replies only to a server that says it takes them so.
    PopReplies::Reply capabilities;
    QString ignored;
    // A server that answers CAPA with -ERR still gives a usable session without pipelining; only a
    // connection lost during CAPA makes open fail.
    if (single("CAPA", true, capabilities, ignored)) {
        for (const QByteArray &line : capabilities.body.split('\n'))
            m_pipelining = m_pipelining || line.trimmed().toUpper() == "PIPELINING";
    }
    if (m_broken) {
        error = ignored;
        return false;
    }
    return true;
}

bool PopSession::sendPending(QString &error)
{
    while (!m_outgoing.isEmpty()) {
        size_t sent = 0;
        const CURLcode code = curl_easy_send(static_cast<CURL *>(m_curl), m_outgoing.constData(),
                                             size_t(m_outgoing.size()), &sent);
        // The socket takes no more for now; what is left stays in m_outgoing and goes out from
        // receive's loop, which polls for POLLOUT while it is not empty.
        if (code == CURLE_AGAIN)
            return true;
        if (code != CURLE_OK) {
            m_broken = true;
            error = serverError(QStringLiteral("the connection was lost"));
            return false;
        }
        m_outgoing.remove(0, qsizetype(sent));
    }
    return true;
}

// Returns as soon as any bytes arrive, so the timeout counts time with nothing received, not the
// length of a whole reply.
bool PopSession::receive(QString &error)
{
    const curl_socket_t socket = socketOf(m_curl);
    QElapsedTimer quiet;
    quiet.start();
    for (;;) {
        // A cancel in the middle of a reply leaves the session out of step: it is dropped,
        // without QUIT, and the server keeps every message.
        if (cancelled()) {
            m_broken = true;
            error = QStringLiteral("Mail transfer canceled");
            return false;
        }
        if (!sendPending(error))
            return false;
        // TLS may hold decrypted bytes the socket no longer shows: read until curl has none.
        bool received = false;
        for (;;) {
            char buffer[64 * 1024];
            size_t got = 0;
            const CURLcode code = curl_easy_recv(static_cast<CURL *>(m_curl), buffer, sizeof buffer, &got);
            if (code == CURLE_AGAIN)
                break;
            // CURLE_OK with no bytes means the server closed the connection.
            if (code != CURLE_OK || got == 0) {
                m_broken = true;
                error = serverError(QStringLiteral("the connection was lost"));
                return false;
            }
            m_replies.append(buffer, qsizetype(got));
            received = true;
        }
        if (received)
            return true;
        if (quiet.elapsed() > qint64(m_options.timeoutSeconds) * 1000) {
            m_broken = true;
            error = serverError(QStringLiteral("no reply within %1 seconds").arg(m_options.timeoutSeconds));
            return false;
        }
        // Waits at most CancelPollMs, so the cancel flag and the timeout are looked at again every
        // 50 ms. The poll result is not needed, since the next pass tries to read and send anyway.
        pollfd wait{socket, short(POLLIN | (m_outgoing.isEmpty() ? 0 : POLLOUT)), 0};
        (void)::poll(&wait, 1, CancelPollMs);
    }
}

bool PopSession::exchange(const std::function<std::optional<Command>()> &next,
                          const std::function<void(const Command &, PopReplies::Reply &)> &reply,
                          const std::function<void(const Command &, qint64)> &progress, QString &error)
{
    if (!open(error))
        return false;
    if (cancelled()) {
        error = QStringLiteral("Mail transfer canceled");
        return false;
    }
    QList<Command> inFlight;
    qint64 aheadBytes = 0;
    bool asking = true;
    bool refused = false;
    // At least one command is always in flight while commands remain. More are added only for a
    // pipelining server, while the expected bytes stay under AheadBytes and fewer than
    // AheadCommands are waiting.
    const auto ask = [&] {
        while (asking
               && (inFlight.isEmpty()
                   || (m_pipelining && aheadBytes < AheadBytes && inFlight.size() < AheadCommands))) {
            std::optional<Command> command = next();
            if (!command) {
                asking = false;
                break;
            }
            m_outgoing += command->line + "\r\n";
            aheadBytes += command->expected;
            inFlight.append(std::move(*command));
        }
    };
    ask();
    bool waited = false;
    while (!inFlight.isEmpty()) {
        std::optional<PopReplies::Reply> answer = m_replies.take(inFlight.first().multiline);
        if (!answer) {
            // Progress is reported only after a wait that brought bytes without completing the
            // reply; pending also counts bytes received for replies asked after it.
            if (waited && progress)
                progress(inFlight.first(), m_replies.pending());
            if (!receive(error))
                return false;
            waited = true;
            continue;
        }
        const Command done = inFlight.takeFirst();
        aheadBytes -= done.expected;
        waited = false;
        if (!answer->ok && !refused) {
            // The replies already asked for are still read, so the session stays usable.
            refused = true;
            asking = false;
            // Only the first refusal is reported; an empty status names the command line instead.
            error = serverError(QString::fromUtf8(answer->status.isEmpty() ? done.line : answer->status));
        }
        // The refused reply is handed on too, so callers see its ok flag.
        reply(done, *answer);
        ask();
    }
    return !refused;
}

bool PopSession::single(const QByteArray &line, bool multiline, PopReplies::Reply &reply, QString &error)
{
    bool asked = false;
    return exchange(
        [&]() -> std::optional<Command> {
            if (asked)
                return std::nullopt;
            asked = true;
            // Expected bytes are 0, so this one command alone is in flight.
            return Command{0, line, multiline, 0};
        },
        [&](const Command &, PopReplies::Reply &answer) { reply = std::move(answer); }, {}, error);
}

bool PopSession::list(QList<qint64> &sizes, QString &error)
{
    PopReplies::Reply reply;
    if (!single("LIST", true, reply, error))
        return false;
    sizes.clear();
    // The body's last line ends in "\n", so the split yields a final empty piece with fewer than
    // two parts, and it is skipped. Sizes are kept in the order the lines arrive.
    for (const QByteArray &line : reply.body.split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() >= 2)
            sizes << parts.at(1).toLongLong();
    }
    return true;
}

bool PopSession::uidl(QHash<int, QString> &ids, QString &error)
{
    PopReplies::Reply reply;
    if (!single("UIDL", true, reply, error))
        return false;
    ids.clear();
    for (const QByteArray &line : reply.body.split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() >= 2)
            ids.insert(parts.at(0).toInt(), QString::fromLatin1(parts.at(1)));
    }
    return true;
}

bool PopSession::headers(int count, const std::function<bool(int, const QByteArray &)> &header,
                         QString &error)
{
    int asked = 0;
    bool wanted = true;
    return exchange(
        [&]() -> std::optional<Command> {
            // Once `header` returns false, no more TOP commands are asked; replies already in
            // flight are still read, but not handed on.
            if (!wanted || asked >= count || cancelled())
                return std::nullopt;
            ++asked;
            return Command{asked, "TOP " + QByteArray::number(asked) + " 1", true, HeaderBytes};
        },
        [&](const Command &command, PopReplies::Reply &reply) {
            if (reply.ok && wanted)
                wanted = header(command.n, reply.body);
        },
        {}, error);
}

bool PopSession::retrieve(const Feed &feed, QString &error)
{
    // head records the message whose arriving was already reported through progress, so each
    // message's arriving is reported once, either at its first progress or at its reply.
    int head = 0; // the message whose reply is awaited
    return exchange(
        [&]() -> std::optional<Command> {
            // A cancel ends the feed as if it had no more messages; the RETRs already asked for
            // are still read.
            const int n = cancelled() ? 0 : feed.next();
            if (n <= 0)
                return std::nullopt;
            return Command{n, "RETR " + QByteArray::number(n), true, feed.sizeOf(n) + ReplyOverhead};
        },
        [&](const Command &command, PopReplies::Reply &reply) {
            if (head != command.n && feed.arriving)
                feed.arriving(command.n);
            head = 0;
            if (reply.ok)
                feed.received(command.n, reply.body);
        },
        [&](const Command &command, qint64 received) {
            if (head != command.n) {
                head = command.n;
                if (feed.arriving)
                    feed.arriving(command.n);
            }
            if (feed.progress)
                feed.progress(command.n, received);
        },
        error);
}

bool PopSession::remove(const QList<int> &numbers, QString &error)
{
    if (numbers.isEmpty())
        return true;
    qsizetype asked = 0;
    return exchange(
        [&]() -> std::optional<Command> {
            if (asked >= numbers.size())
                return std::nullopt;
            const int n = numbers.at(asked++);
            // DELE has a one-line reply, so it is not read as a multi-line one.
            return Command{n, "DELE " + QByteArray::number(n), false, ReplyOverhead};
        },
        [](const Command &, PopReplies::Reply &) {}, {}, error);
}

void PopSession::close()
{
    if (!m_curl)
        return;
    if (m_opened && !m_broken) {
        // QUIT applies the deletion marks; the reply says the server has done so.
        m_finishing = true;
        PopReplies::Reply reply;
        QString ignored;
        (void)single("QUIT", false, reply, ignored);
    }
    drop();
}

void PopSession::drop()
{
    // curl would say QUIT itself on cleaning up a connection it thinks is in order; once
    // ours has ended (or must end without one), the socket is shut first so it cannot.
    if (m_opened) {
        // Shutting the socket keeps libcurl's cleanup from sending its own QUIT over it.
        const curl_socket_t socket = socketOf(m_curl);
        if (socket != CURL_SOCKET_BAD)
            ::shutdown(socket, SHUT_RDWR);
    }
    curl_easy_cleanup(static_cast<CURL *>(m_curl));
    // Null afterwards, so the destructor's close after an explicit close does nothing.
    m_curl = nullptr;
}

} // namespace Orvo::Mail
