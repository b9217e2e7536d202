#pragma once

#include <QByteArray>

namespace Orvo::Mail {

/// A certificate the user chose to trust for one server, enforced on a libcurl handle: the
/// TLS handshake succeeds only when the server presents exactly that certificate, whatever
/// its issuer or names, and fails when it presents another (which the user is then asked
/// about again). Without a trusted certificate the handle keeps curl's full verification.
class CertificatePin final {
public:
    explicit CertificatePin(QByteArray sha256 = {}) : m_expected(std::move(sha256)) {}

    /// Installs the check on `curl` (a CURL *); does nothing when no certificate is trusted.
    void applyTo(void *curl);

    bool isSet() const { return !m_expected.isEmpty(); }
    /// The server presented a certificate other than the trusted one.
    bool mismatched() const { return m_mismatched; }
    /// Whether a curl result code means the server's certificate was not accepted.
    static bool isCertificateFailure(int curlCode);

    // Called from OpenSSL's verification through curl's context hook.
    bool accepts(const QByteArray &presented);

private:
    QByteArray m_expected;
    bool m_mismatched = false;
};

} // namespace Orvo::Mail
