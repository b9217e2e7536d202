#include "core/mail/PopSession.h"

#include "core/mail/ServerAddress.h"

#include <curl/curl.h>
#include <cerrno>
#include <sys/socket.h>
#include <mutex>

namespace Orvo::Mail {

namespace {
void ensureCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
} // namespace

PopSession::PopSession(const Options &options) : m_options(options), m_pin(options.trustedCertificate)
{
    ensureCurl();
    m_baseUrl = ServerAddress::parse(options.server, DefaultPort).url("pop3", TlsPort);
    m_curl = curl_easy_init();
    if (m_curl)
        m_pin.applyTo(m_curl);
}

PopSession::~PopSession() { close(); }

void PopSession::close()
{
    // Cleaning up the handle ends the cached connection; curl sends QUIT first when the
    // connection is still in order.
    if (m_curl)
        curl_easy_cleanup(static_cast<CURL *>(m_curl));
    m_curl = nullptr;
}

size_t PopSession::onData(char *data, size_t size, size_t count, void *self)
{
    auto *session = static_cast<PopSession *>(self);
    if (session->cancelled())
        return 0;
    session->m_sink->append(data, qsizetype(size * count));
    if (session->m_progress && *session->m_progress)
        (*session->m_progress)(session->m_sink->size());
    return size * count;
}

int PopSession::onProgress(void *self, long long, long long, long long, long long)
{
    return static_cast<PopSession *>(self)->cancelled() ? 1 : 0;
}

bool PopSession::perform(const QString &path, const char *command, bool noBody, QByteArray &out,
                         const std::function<void(qint64)> &progress, QString &error)
{
    if (!m_curl) {
        error = QStringLiteral("The POP3 session is closed");
        return false;
    }
    if (cancelled()) {
        error = QStringLiteral("Mail transfer canceled");
        return false;
    }
    // curl would quietly open a new session when the old one was lost; message numbers
    // and deletion marks belong to one session, so a lost session ends the work instead.
    if (m_connected && !connectionAlive()) {
        error = QStringLiteral("POP3 server %1: the connection was lost").arg(m_options.server);
        return false;
    }
    CURL *curl = static_cast<CURL *>(m_curl);
    char message[CURL_ERROR_SIZE] = {};
    const QByteArray url = (m_baseUrl + path).toUtf8();
    const QByteArray user = m_options.user.toUtf8();
    const QByteArray password = m_options.password.toUtf8();
    const QByteArray caFile = m_options.caFile.toUtf8();
    const long timeout = m_options.timeoutSeconds;
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeout);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, timeout);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, command);
    curl_easy_setopt(curl, CURLOPT_NOBODY, noBody ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &PopSession::onData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &PopSession::onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    out.clear();
    m_sink = &out;
    m_progress = &progress;
    const CURLcode code = curl_easy_perform(curl);
    m_sink = nullptr;
    m_progress = nullptr;
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    if (code == CURLE_OK) {
        m_connected = true;
        return true;
    }
    m_certificateRejected = CertificatePin::isCertificateFailure(code) || m_pin.mismatched();
    if (cancelled())
        error = QStringLiteral("Mail transfer canceled");
    else if (m_pin.mismatched())
        error = QStringLiteral("POP3 server %1: the certificate is not the one you trusted")
                    .arg(m_options.server);
    else
        error =
            QStringLiteral("POP3 server %1: %2")
                .arg(m_options.server,
                     message[0] ? QString::fromUtf8(message) : QString::fromUtf8(curl_easy_strerror(code)));
    return false;
}

bool PopSession::list(QList<qint64> &sizes, QString &error)
{
    QByteArray out;
    if (!perform(QString(), nullptr, false, out, {}, error))
        return false;
    sizes.clear();
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() >= 2)
            sizes << parts.at(1).toLongLong();
    }
    return true;
}

bool PopSession::uidl(QHash<int, QString> &ids, QString &error)
{
    QByteArray out;
    if (!perform(QString(), "UIDL", false, out, {}, error))
        return false;
    ids.clear();
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() >= 2)
            ids.insert(parts.at(0).toInt(), QString::fromLatin1(parts.at(1)));
    }
    return true;
}

bool PopSession::top(int n, QByteArray &header, QString &error)
{
    const QByteArray command = "TOP " + QByteArray::number(n) + " 1";
    return perform(QString(), command.constData(), false, header, {}, error);
}

bool PopSession::retrieve(int n, QByteArray &message, const std::function<void(qint64)> &progress,
                          QString &error)
{
    if (!perform(QString::number(n), nullptr, false, message, progress, error))
        return false;
    // curl ends a body without its terminating line as quietly as a whole one when the
    // server drops the line. A whole message leaves the session open and waiting for the
    // next command; a cut one leaves the connection closed.
    if (!connectionAlive()) {
        error = QStringLiteral("POP3 server %1: the connection was lost while message %2 was being received")
                    .arg(m_options.server)
                    .arg(n);
        return false;
    }
    return true;
}

bool PopSession::connectionAlive() const
{
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (!m_curl || curl_easy_getinfo(static_cast<CURL *>(m_curl), CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK
        || socket == CURL_SOCKET_BAD)
        return false;
    char byte = 0;
    const ssize_t peeked = ::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (peeked == 0)
        return false; // the server closed its end
    return peeked > 0 || errno == EAGAIN || errno == EWOULDBLOCK;
}

bool PopSession::remove(int n, QString &error)
{
    QByteArray out;
    return perform(QString::number(n), "DELE", true, out, {}, error);
}

} // namespace Orvo::Mail
