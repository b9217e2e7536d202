/*
 * Starts and inspects local mail servers for tests: a private dovecot POP3 server, a Python SMTP
 * sink, a scripted POP3 server that drops the line, and Python relays that throttle or strip
 * encryption offers. Each rig takes a port from freeLocalPort, starts its process, and waits for a
 * READY line on its output or a greeting carrying a fresh rigToken. The port may have been taken
 * by another server in between, and the token tells the two apart. Each rig's destructor ends its
 * process through endProcess, which terminates and then kills. Tests read results back from files:
 * maildir contents, sink message files, and command and client logs.
 */
#include "support/MailRig.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Orvo::Test {

namespace {
/// Whom the private dovecot serves mail as. dovecot refuses to serve mail as root, so a rig
/// started by root gives the test user's files to the "mail" system user; anyone else runs
/// the whole server as themselves (dovecot's rootless set-up), with no chown at all.
struct MailOwner {
    uid_t uid;
    gid_t gid;
    // Names for the config's @USER@ and @GROUP@; the numeric id is used when no name can be looked
    // up.
    QString user;
    QString group;
};

// Root maps to the mail system user and anyone else to their own effective account. If the account
// lookup fails, the effective uid and gid are used.
MailOwner mailOwner()
{
    const bool root = ::geteuid() == 0;
    const passwd *account = root ? ::getpwnam("mail") : ::getpwuid(::geteuid());
    const uid_t uid = account ? account->pw_uid : ::geteuid();
    const gid_t gid = account ? account->pw_gid : ::getegid();
    const group *accountGroup = ::getgrgid(gid);
    return {uid, gid, account ? QString::fromLocal8Bit(account->pw_name) : QString::number(uid),
            accountGroup ? QString::fromLocal8Bit(accountGroup->gr_name) : QString::number(gid)};
}

// False when the file cannot be opened or not every byte was written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(bytes) == bytes.size();
}

/// Only root needs (and may) hand the maildir to the mail user.
void chownTree(const QString &path, const MailOwner &owner)
{
    if (::geteuid() != 0)
        return;
    // A failed chown stops the descent at that path, leaving everything below it as it was.
    if (::chown(QFile::encodeName(path).constData(), owner.uid, owner.gid) != 0)
        return;
    const QDir dir(path);
    for (const QString &name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        chownTree(dir.filePath(name), owner);
}

// Reads one output line per pass and drops lines that do not start with READY. False when the
// process ends first or timeoutMs passes.
bool waitForReady(QProcess &process, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        if (process.canReadLine() && process.readLine().startsWith("READY"))
            return true;
        if (process.state() == QProcess::NotRunning)
            return false;
        process.waitForReadyRead(200);
    }
    return false;
}

/// A self-signed certificate for 127.0.0.1 as cert.pem and key.pem in `dir`.
bool makeCertificate(const QString &dir, QString &error)
{
    // -nodes leaves the key unencrypted, so the server loads it without a passphrase; the
    // certificate lasts two days.
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                   QStringLiteral("-keyout"), dir + QStringLiteral("/key.pem"), QStringLiteral("-out"),
                   dir + QStringLiteral("/cert.pem")});
    // A timeout and a nonzero exit give the same message.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        error = QStringLiteral("openssl could not make a certificate");
        return false;
    }
    return true;
}

// Closing stdin first lets a script that reads commands from it see end of input; then terminate,
// with kill after 5 s.
void endProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.closeWriteChannel();
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(2000);
    }
}
} // namespace

// ORVO_RIGS_DIR wins, with a trailing slash added when missing. Otherwise the path is the source
// tree's tests/rigs/ when ORVO_SOURCE_DIR was defined at build time, else a path relative to the
// working directory.
QString rigsFolder()
{
    // A copy the unprivileged re-run makes where its user can read it.
    const QString copied = qEnvironmentVariable("ORVO_RIGS_DIR");
    if (!copied.isEmpty())
        return copied.endsWith(QLatin1Char('/')) ? copied : copied + QLatin1Char('/');
#ifdef ORVO_SOURCE_DIR
    return QStringLiteral(ORVO_SOURCE_DIR "/tests/rigs/");
#else
    return QStringLiteral("tests/rigs/");
#endif
}

// Returns 0 when nothing can be bound; the listening server closes when this returns, freeing the
// port again.
quint16 freeLocalPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

// Twelve lowercase letters, so 26^12 possible tokens.
QByteArray rigToken()
{
    QByteArray token;
    for (int i = 0; i < 12; ++i)
        token += char('a' + QRandomGenerator::global()->bounded(26));
    return token;
}

bool waitForGreeting(quint16 port, const QByteArray &prefix, const QByteArray &token, const QProcess &server,
                     int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // Each pass makes a new connection, then sleeps 100 ms; it stops when time is up or the server
    // process has ended.
    while (timer.elapsed() < timeoutMs && server.state() != QProcess::NotRunning) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (socket.waitForConnected(500)) {
            // Waits in 1 s steps until a whole line is buffered or nothing more arrives.
            while (!socket.canReadLine() && socket.waitForReadyRead(1000)) {
            }
            if (socket.canReadLine()) {
                const QByteArray greeting = socket.readLine();
                // Another rig's server on the port this one meant to take: not ours, ever.
                if (greeting.startsWith(prefix))
                    return greeting.contains(token);
            }
        }
        // A greeting without the prefix, or a refused connection, is retried after this pause.
        QThread::msleep(100);
    }
    return false;
}

PopRig::PopRig(bool tls) : m_tls(tls) {}

PopRig::~PopRig() { stop(); }

QString PopRig::server() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

QString PopRig::maildir() const { return m_dir.path() + QStringLiteral("/home/Maildir/"); }

bool PopRig::start(QString &error)
{
    // The chmod to 0755 lets other users enter the folder, such as the mail user the home is
    // handed to under root.
    const QString dir = m_dir.path();
    ::chmod(QFile::encodeName(dir).constData(), 0755);
    QDir().mkpath(dir + QStringLiteral("/run"));
    // The maildir's cur, new and tmp subfolders must exist before dovecot serves it.
    for (const char *sub : {"cur", "new", "tmp"})
        QDir().mkpath(maildir() + QLatin1String(sub));
    const MailOwner owner = mailOwner();
    // chownTree does nothing unless running as root.
    chownTree(dir + QStringLiteral("/home"), owner);
    // A passwd-style user line: user:password:uid:gid::home. For uid 1000 and gid 1000 the fields
    // after the password read 1000:1000::<dir>/home.
    writeFile(dir + QStringLiteral("/passwd"),
              QStringLiteral("%1:%2:%3:%4::%5/home\n")
                  .arg(user(), password())
                  .arg(owner.uid)
                  .arg(owner.gid)
                  .arg(dir)
                  .toUtf8());
    // Plain POP3 unless tls; with tls the config points dovecot at the certificate and key made
    // next.
    QString ssl = QStringLiteral("ssl = no");
    if (m_tls) {
        if (!makeCertificate(dir, error))
            return false;
        ssl = QStringLiteral("ssl = yes\nssl_cert = <%1/cert.pem\nssl_key = <%1/key.pem").arg(dir);
    }
    // The template's @DIR@, @PORT@, @SSL@, @USER@ and @GROUP@ placeholders are filled in per
    // attempt below.
    QFile tmpl(rigsFolder() + QStringLiteral("dovecot.conf.in"));
    if (!tmpl.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("missing ") + tmpl.fileName();
        return false;
    }
    const QString configTemplate = QString::fromUtf8(tmpl.readAll());
    // A port another test's server took between our finding it and dovecot binding it: the
    // greeting tells, and the next free port is tried.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Each attempt takes a new port and token, so a server on a port from an earlier attempt
        // never passes for this one.
        m_port = freeLocalPort();
        const QByteArray token = rigToken();
        QString config = configTemplate;
        config.replace(QStringLiteral("@DIR@"), dir)
            .replace(QStringLiteral("@PORT@"), QString::number(m_port))
            .replace(QStringLiteral("@SSL@"), ssl)
            .replace(QStringLiteral("@USER@"), owner.user)
            .replace(QStringLiteral("@GROUP@"), owner.group);
        // The token in this greeting is what waitForGreeting looks for.
        config +=
            QStringLiteral("login_greeting = Orvo test rig %1 ready.\n").arg(QString::fromLatin1(token));
        // Set only when lockSessions() was called before start().
        if (m_lockSessions)
            config += QStringLiteral("pop3_lock_session = yes\n");
        const QString configPath = dir + QStringLiteral("/dovecot.conf");
        writeFile(configPath, config.toUtf8());
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral("/usr/sbin/dovecot"),
                        {QStringLiteral("-F"), QStringLiteral("-c"), configPath});
        // +OK is the start of a POP3 greeting line.
        if (m_process.waitForStarted(5000) && waitForGreeting(m_port, "+OK", token, m_process))
            return true;
        // The error joins dovecot's own output and its log file. Each failed attempt overwrites
        // it, so only the last attempt's reason is kept.
        QFile log(dir + QStringLiteral("/run/log"));
        log.open(QIODevice::ReadOnly);
        error = QStringLiteral("dovecot did not start: ") + QString::fromUtf8(m_process.readAll())
            + QString::fromUtf8(log.readAll());
        // The failed server is ended before the next attempt reuses m_process.
        stop();
    }
    // Three failed attempts leave the last error in place.
    return false;
}

void PopRig::stop() { endProcess(m_process); }

// The third message added (m_added 2) is named 1700000002.M2P1.orvo. It is written in tmp and then
// renamed into new, so it appears there only as a whole file. Under root it is handed to the mail
// user first. False when the write or the rename fails.
bool PopRig::addMessage(const QByteArray &raw)
{
    // maildir orders new mail by file name; the counter keeps the order of adding.
    const QString name = QStringLiteral("%1.M%2P1.orvo").arg(1700000000 + m_added).arg(m_added);
    ++m_added;
    const QString tmp = maildir() + QStringLiteral("tmp/") + name;
    if (!writeFile(tmp, raw))
        return false;
    chownTree(tmp, mailOwner());
    return QFile::rename(tmp, maildir() + QStringLiteral("new/") + name);
}

void PopRig::removeAll()
{
    // Only cur and new are emptied; tmp is left as it is.
    for (const char *sub : {"cur", "new"}) {
        QDir dir(maildir() + QLatin1String(sub));
        for (const QString &name : dir.entryList(QDir::Files))
            dir.remove(name);
    }
}

QList<QByteArray> PopRig::messages() const
{
    QStringList paths;
    // Each entry is the name before ':' then '|' then the full path. A message moved to cur with
    // maildir flags after ':' thus sorts as it did in new.
    for (const char *sub : {"cur", "new"}) {
        const QDir dir(maildir() + QLatin1String(sub));
        for (const QString &name : dir.entryList(QDir::Files))
            paths << name.section(QLatin1Char(':'), 0, 0) + QLatin1Char('|') + dir.filePath(name);
    }
    paths.sort();
    QList<QByteArray> result;
    for (const QString &entry : paths) {
        // The part after '|' is the path, used only to read the file; unreadable files are
        // skipped.
        QFile file(entry.section(QLatin1Char('|'), 1));
        if (file.open(QIODevice::ReadOnly))
            result << file.readAll();
    }
    return result;
}

SmtpRig::SmtpRig(bool tls) : m_tls(tls) {}

// Only records settings in m_environment; the sink gets them as environment variables when start()
// runs.
void SmtpRig::requireLogin(const QString &user, const QString &password, bool alsoWithoutTls,
                           bool mailOnlyAfterLogin)
{
    m_environment.insert(QStringLiteral("ORVO_SINK_LOGIN"), user + QLatin1Char(':') + password);
    if (alsoWithoutTls)
        m_environment.insert(QStringLiteral("ORVO_SINK_AUTH_PLAIN"), QStringLiteral("1"));
    if (mailOnlyAfterLogin)
        m_environment.insert(QStringLiteral("ORVO_SINK_AUTH_REQUIRED"), QStringLiteral("1"));
}

void SmtpRig::allowPlainMail()
{
    // Only has effect when set before start(), like requireLogin.
    m_environment.insert(QStringLiteral("ORVO_SINK_TLS_OPTIONAL"), QStringLiteral("1"));
}

QString SmtpRig::caFile() const { return m_tls ? m_dir.path() + QStringLiteral("/cert.pem") : QString(); }

SmtpRig::~SmtpRig() { stop(); }

QString SmtpRig::server() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

bool SmtpRig::start(QString &error)
{
    // Unlike PopRig, a port taken by another server fails start() at once, with no second attempt.
    m_port = freeLocalPort();
    const QByteArray token = rigToken();
    // The sink gets the token as ORVO_SINK_IDENT and must greet with 220 and that token.
    m_environment.insert(QStringLiteral("ORVO_SINK_IDENT"), QString::fromLatin1(token));
    QStringList arguments{rigsFolder() + QStringLiteral("smtp_sink.py"), QString::number(m_port),
                          m_dir.path()};
    if (m_tls) {
        if (!makeCertificate(m_dir.path(), error))
            return false;
        // With tls the sink also gets the certificate and key paths as arguments.
        arguments << caFile() << m_dir.path() + QStringLiteral("/key.pem");
    }
    // Settings added to m_environment after this line do not reach the running sink.
    m_process.setProcessEnvironment(m_environment);
    m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
    // The sink must both print READY and greet on its port; either failing within its timeout ends
    // it.
    if (!waitForReady(m_process, 15000) || !waitForGreeting(m_port, "220", token, m_process)) {
        error =
            QStringLiteral("SMTP sink did not start: ") + QString::fromUtf8(m_process.readAllStandardError());
        stop();
        return false;
    }
    return true;
}

void SmtpRig::stop() { endProcess(m_process); }

QList<QByteArray> SmtpRig::received() const
{
    QList<QByteArray> result;
    const QDir dir(m_dir.path());
    // Files named msg* in name order, skipping any whose name ends in .tmp.
    for (const QString &name : dir.entryList({QStringLiteral("msg*")}, QDir::Files, QDir::Name)) {
        if (name.endsWith(QLatin1String(".tmp")))
            continue;
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            result << file.readAll();
    }
    return result;
}

DroppingPopRig::DroppingPopRig() = default;

DroppingPopRig::~DroppingPopRig() { endProcess(m_process); }

QString DroppingPopRig::server() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

bool DroppingPopRig::start(QString &error)
{
    // The script logs each command it receives to the commands file, which commands() reads back.
    m_port = freeLocalPort();
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    {rigsFolder() + QStringLiteral("pop3_drop.py"), QString::number(m_port),
                     m_dir.path() + QStringLiteral("/commands")});
    // Only the READY line is checked; there is no greeting token here.
    if (!waitForReady(m_process, 15000)) {
        error = QStringLiteral("scripted POP3 server did not start: ")
            + QString::fromUtf8(m_process.readAllStandardError());
        return false;
    }
    return true;
}

// One entry per nonempty line; empty while the file does not exist.
QStringList DroppingPopRig::commands() const
{
    QFile file(m_dir.path() + QStringLiteral("/commands"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The relays share tests/rigs/relay.py; -B keeps Python from writing its bytecode into the
// checkout beside it.
SlowLineRig::SlowLineRig() = default;

SlowLineRig::~SlowLineRig() { endProcess(m_process); }

QString SlowLineRig::server() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

// Relays from a new port to targetPort, passing the server's bytes on at bytesPerSecond; only
// READY is checked.
bool SlowLineRig::start(quint16 targetPort, int bytesPerSecond, QString &error)
{
    m_port = freeLocalPort();
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-B"), rigsFolder() + QStringLiteral("throttle.py"),
                     QString::number(m_port), QString::number(targetPort), QString::number(bytesPerSecond)});
    if (!waitForReady(m_process, 15000)) {
        error = QStringLiteral("the slow line did not start: ")
            + QString::fromUtf8(m_process.readAllStandardError());
        return false;
    }
    return true;
}

// Runs openssl and keeps the part after '=' with the colons removed, so "sha256 Fingerprint=AB:CD"
// gives "ABCD". Empty when openssl fails or takes more than 10 s.
QString sha256Of(const QString &certificateFile)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("x509"), QStringLiteral("-noout"), QStringLiteral("-fingerprint"),
                   QStringLiteral("-sha256"), QStringLiteral("-in"), certificateFile});
    if (!openssl.waitForFinished(10000) || openssl.exitCode() != 0)
        return {};
    // "sha256 Fingerprint=AB:CD:..."
    return QString::fromLatin1(openssl.readAllStandardOutput())
        .section(QLatin1Char('='), 1)
        .trimmed()
        .remove(QLatin1Char(':'));
}

StripTlsRig::StripTlsRig() = default;

StripTlsRig::~StripTlsRig() { endProcess(m_process); }

QString StripTlsRig::server() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

// The relay writes each byte the client sends to client.log in the temporary folder, which
// clientBytes() reads back.
bool StripTlsRig::start(quint16 targetPort, QString &error)
{
    m_port = freeLocalPort();
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-B"), rigsFolder() + QStringLiteral("starttls_strip.py"),
                     QString::number(m_port), QString::number(targetPort),
                     m_dir.filePath(QStringLiteral("client.log"))});
    if (!waitForReady(m_process, 15000)) {
        error = QStringLiteral("the man in the middle did not start: ")
            + QString::fromUtf8(m_process.readAllStandardError());
        return false;
    }
    return true;
}

// The relay takes strip or pass as one line on its stdin and answers with another READY line.
// False when that answer does not come within 15 s.
bool StripTlsRig::setStripping(bool strip)
{
    m_process.write(strip ? "strip\n" : "pass\n");
    // The next connection must find the new setting in force.
    return waitForReady(m_process, 15000);
}

QByteArray StripTlsRig::clientBytes() const
{
    QFile log(m_dir.filePath(QStringLiteral("client.log")));
    // Empty when the relay has logged nothing yet and no file exists.
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

} // namespace Orvo::Test
