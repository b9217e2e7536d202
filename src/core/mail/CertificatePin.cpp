#include "core/mail/CertificatePin.h"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace Orvo::Mail {

namespace {

int pinIndex()
{
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

int verifyAgainstPin(int, X509_STORE_CTX *store)
{
    auto *ssl = static_cast<SSL *>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    auto *pin = static_cast<CertificatePin *>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), pinIndex()));
    X509 *leaf = X509_STORE_CTX_get0_cert(store);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!pin || !leaf || X509_digest(leaf, EVP_sha256(), digest, &length) != 1)
        return 0;
    if (!pin->accepts(QByteArray(reinterpret_cast<const char *>(digest), int(length))))
        return 0;
    // The user trusts this very certificate: its issuer and names no longer matter.
    X509_STORE_CTX_set_error(store, X509_V_OK);
    return 1;
}

// curl makes a TLS context only when the handshake is about to begin.
CURLcode installCheck(CURL *, void *sslContext, void *data)
{
    auto *pin = static_cast<CertificatePin *>(data);
    pin->noteTlsBegun();
    if (!pin->isSet())
        return CURLE_OK;
    auto *context = static_cast<SSL_CTX *>(sslContext);
    SSL_CTX_set_ex_data(context, pinIndex(), pin);
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, &verifyAgainstPin);
    return CURLE_OK;
}

} // namespace

void CertificatePin::applyTo(void *handle)
{
    CURL *curl = static_cast<CURL *>(handle);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, &installCheck);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, this);
    if (!isSet())
        return;
    // The pinned certificate stands for the name check too: it may name the server otherwise.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
}

bool CertificatePin::accepts(const QByteArray &presented)
{
    if (presented == m_expected)
        return true;
    m_mismatched = true;
    return false;
}

bool CertificatePin::isCertificateFailure(int curlCode)
{
    return curlCode == CURLE_PEER_FAILED_VERIFICATION || curlCode == CURLE_SSL_ISSUER_ERROR;
}

} // namespace Orvo::Mail
