#pragma once

#include <QByteArray>

namespace Orvo::Mail {

/// A certificate the user chose to trust for one server, enforced on a libcurl handle: the
/// TLS handshake succeeds only when the server presents exactly that certificate, whatever
/// its issuer or names, and fails when it presents another (which the user is then asked
/// about again). Without a trusted certificate the handle keeps curl's full verification.
/// Either way it notes whether TLS began on the handle: a transfer that succeeded after that
/// ran encrypted, which the account remembers.
class CertificatePin final {
public:
    explicit CertificatePin(QByteArray sha256 = {}) : m_expected(std::move(sha256)) {}

    /// Installs the check on `curl` (a CURL *), and the note of a TLS handshake.
    void applyTo(void *curl);

    bool isSet() const { return !m_expected.isEmpty(); }
    /// The server presented a certificate other than the trusted one.
    bool mismatched() const { return m_mismatched; }
    /// A TLS handshake began on the handle (STARTTLS, STLS or a TLS port).
    bool tlsBegun() const { return m_tlsBegun; }
    /// Whether a curl result code means the server's certificate was not accepted.
    static bool isCertificateFailure(int curlCode);

    // Called from OpenSSL's verification through curl's context hook.
    bool accepts(const QByteArray &presented);
    void noteTlsBegun() { m_tlsBegun = true; }

private:
    QByteArray m_expected;
    bool m_mismatched = false;
    bool m_tlsBegun = false;
};

} // namespace Orvo::Mail
