/*
 * Reads RTF bytes one token at a time, with every read checked against the end of the input.
 * next() looks at the byte at the current position and returns a group brace, a run of plain text,
 * or hands a backslash to controlWord(). controlWord() reads control words with their optional
 * numeric parameter, control symbols, \'hh hex bytes and \bin payloads. Both methods share m_pos
 * and move it past whatever they return, so repeated calls walk the input once and End comes back
 * once it is used up. Input cut off inside an escape yields Truncated and leaves the position at
 * the end.
 */
#include "core/words/RtfTokenizer.h"

#include <limits>

namespace Orvo::Words {

namespace {
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Returns 0 to 15 for a hex digit in either case and -1 for any other byte, which controlWord
// treats as a malformed pair.
int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
// Longest control word and parameter the format allows; longer ones are cut, never overrun.
constexpr int MaxWordLength = 32;
// Ten digits keep the value within qint64 before it is clamped to int: the most is 9,999,999,999.
constexpr int MaxDigits = 10;
} // namespace

RtfTokenizer::RtfTokenizer(QByteArrayView data) : m_data(data) {}

RtfTokenizer::Token RtfTokenizer::next()
{
    Token token;
    const qsizetype size = m_data.size();
    const char *data = m_data.data();
    // Line ends and NUL bytes are skipped one at a time here, so a file of only line breaks
    // returns End straight away.
    while (m_pos < size) {
        const char c = data[m_pos];
        if (c == '{') {
            ++m_pos;
            token.kind = Kind::GroupOpen;
            return token;
        }
        if (c == '}') {
            ++m_pos;
            token.kind = Kind::GroupClose;
            return token;
        }
        if (c == '\\')
            return controlWord();
        if (c == '\r' || c == '\n' || c == '\0') { // line ends in the file carry no meaning
            ++m_pos;
            continue;
        }
        // A text run stops before any byte that next() handles on its own, so a Text token never
        // holds a brace, a backslash or a line end.
        const qsizetype start = m_pos;
        while (m_pos < size) {
            const char d = data[m_pos];
            if (d == '{' || d == '}' || d == '\\' || d == '\r' || d == '\n' || d == '\0')
                break;
            ++m_pos;
        }
        token.kind = Kind::Text;
        // The token's view points into the tokenizer's input, so that input must outlive every
        // token taken from it.
        token.word = m_data.sliced(start, m_pos - start);
        return token;
    }
    token.kind = Kind::End;
    return token;
}

RtfTokenizer::Token RtfTokenizer::controlWord()
{
    Token token;
    const qsizetype size = m_data.size();
    const char *data = m_data.data();
    ++m_pos; // the backslash
    if (m_pos >= size) {
        token.kind = Kind::Truncated;
        return token;
    }
    const char first = data[m_pos];
    if (!isLetter(first)) {
        ++m_pos;
        // \'hh needs two more bytes; with fewer, the rest of the input is consumed and Truncated
        // is returned.
        if (first == '\'') {
            if (m_pos + 2 > size) {
                m_pos = size;
                token.kind = Kind::Truncated;
                return token;
            }
            const int high = hexValue(data[m_pos]);
            const int low = hexValue(data[m_pos + 1]);
            m_pos += 2;
            if (high < 0 || low < 0) { // not a hex pair: drop it like other readers do
                token.kind = Kind::Symbol;
                token.symbol = '\0';
                return token;
            }
            token.kind = Kind::HexByte;
            token.byte = static_cast<unsigned char>(high * 16 + low);
            return token;
        }
        token.kind = Kind::Symbol;
        // A backslash before CR or LF comes back as the symbol '\n' either way; any other
        // non-letter, such as '{' or '~', is returned as it stands.
        token.symbol = (first == '\r' || first == '\n') ? '\n' : first;
        return token;
    }
    const qsizetype start = m_pos;
    while (m_pos < size && isLetter(data[m_pos]))
        ++m_pos;
    token.kind = Kind::Word;
    // Letters past MaxWordLength are still consumed but left out of the name, so a 40-letter word
    // yields its first 32.
    token.word = m_data.sliced(start, std::min<qsizetype>(m_pos - start, MaxWordLength));
    if (m_pos < size && (data[m_pos] == '-' || isDigit(data[m_pos]))) {
        bool negative = false;
        if (data[m_pos] == '-') {
            negative = true;
            ++m_pos;
        }
        qint64 value = 0;
        int digits = 0;
        while (m_pos < size && isDigit(data[m_pos])) {
            // Digits after the tenth are consumed but ignored: 123456789012 keeps 1234567890,
            // which the clamp below cuts to 2147483647.
            if (digits < MaxDigits)
                value = value * 10 + (data[m_pos] - '0');
            ++digits;
            ++m_pos;
        }
        if (negative)
            value = -value;
        value = std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        token.parameter = static_cast<int>(value);
        // A lone '-' with no digits is consumed but leaves hasParameter false and parameter 0.
        token.hasParameter = digits > 0;
    }
    // A single space after a control word only delimits it and is not text.
    if (m_pos < size && data[m_pos] == ' ')
        ++m_pos;
    // \binN is followed by N raw bytes, returned as one Binary token so braces or backslashes
    // inside them are never parsed. A negative N counts as zero, and a payload longer than the
    // rest of the input gives Truncated.
    if (token.word == "bin" && token.hasParameter) {
        const qsizetype length = std::max(0, token.parameter);
        if (length > size - m_pos) {
            m_pos = size;
            token.kind = Kind::Truncated;
            return token;
        }
        token.kind = Kind::Binary;
        token.word = m_data.sliced(m_pos, length);
        m_pos += length;
    }
    return token;
}

} // namespace Orvo::Words
