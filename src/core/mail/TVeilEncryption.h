#pragma once

#include <QString>
#include <functional>

namespace Orvo::Mail {

/// Scrambles stored POP3 passwords. Not cryptography: it keeps a password from being read
/// at a glance in the data file. The scrambled form is two hex digits of a random start
/// value, then two hex digits a byte, each byte added to the previous output byte modulo
/// 255 and XORed with the key's bytes in turn. Passwords are taken as UTF-8 bytes, so any
/// password survives (codes 0 and 255 never occur in UTF-8 text).
class TVeilEncryption final {
public:
    enum class TActionType { atEncryption, atDecryption };

    /// The key of four decimal digits used when the registry names none.
    static constexpr auto DefaultKey = "5813";
    /// The registry value that holds the key.
    static constexpr auto KeySetting = "Scrambler/Key";

    QString Input;
    QString Output;
    QString Key;
    TActionType Action = TActionType::atEncryption;

    /// Transforms Input by Action with Key into Output; an empty Input gives an empty Output.
    void Transform();

    /// The random start value of a scramble, 0 to 255; tests may fix it.
    std::function<int()> drawStart;

    static QString scramble(const QString &plain, const QString &key);
    static QString unscramble(const QString &scrambled, const QString &key);

private:
    QByteArray keyBytes() const;
};

} // namespace Orvo::Mail
