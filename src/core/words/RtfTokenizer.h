#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace Orvo::Words {

/// Splits RTF bytes into groups, control words, control symbols and text runs. It never reads
/// past the end of its input; \bin data is returned as one token so it cannot be mistaken for
/// markup.
class RtfTokenizer final {
public:
    enum class Kind { End, GroupOpen, GroupClose, Word, Symbol, HexByte, Text, Binary, Truncated };
    struct Token {
        Kind kind = Kind::End;
        QByteArrayView word; // control word name, text run or binary data
        int parameter = 0;
        bool hasParameter = false;
        char symbol = 0;        // for Symbol
        unsigned char byte = 0; // for HexByte
    };

    explicit RtfTokenizer(QByteArrayView data);
    Token next();
    qsizetype position() const { return m_pos; }

private:
    Token controlWord();
    QByteArrayView m_data;
    qsizetype m_pos = 0;
};

} // namespace Orvo::Words
