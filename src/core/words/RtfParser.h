#pragma once

#include "core/words/RtfDocumentBuilder.h"
#include "core/words/RtfState.h"
#include "core/words/RtfTokenizer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace Orvo::Words {

/// What a control word means to the parser; defined with the table of words.
enum class RtfOp;

/// Walks the tokens of one RTF document with a stack of group states, keeps the header
/// tables, and hands text and paragraph ends to the builder. Groups deeper than MaxDepth,
/// input that ends inside a group and \bin data running past the end are refused.
class RtfParser final {
public:
    static constexpr int MaxDepth = 1000;
    static constexpr int MaxColumns = 63;       // as many as the common word processors allow
    static constexpr int MaxTableDepth = 16;    // tables inside tables, deeper than anyone writes
    static constexpr int MaxPaperTwips = 31680; // 22 inches, as RTF's own limit
    static constexpr qsizetype MaxPictureBytes = 64 * 1024 * 1024;

    RtfParser(QByteArrayView rtf, RtfDocumentBuilder &builder);
    [[nodiscard]] bool run(QString &error);

private:
    /// A known control word as read: its meaning, the table's argument (a character, a tab
    /// kind, a border side) and its parameter.
    struct RtfWord {
        RtfOp op;
        char16_t arg;
        bool hasParameter;
        int parameter;
        /// "\b" and "\b1" switch on, "\b0" off.
        bool on() const { return !hasParameter || parameter != 0; }
    };

    RtfGroupState &state() { return m_stack.last(); }
    void controlWord(QByteArrayView name, bool hasParameter, int parameter);
    // Each kind of word; true when the word was of that kind.
    bool destinationWord(const RtfWord &w);
    bool tableDestinationWord(const RtfWord &w);
    bool documentWord(const RtfWord &w);
    bool characterWord(const RtfWord &w);
    bool paragraphWord(const RtfWord &w);
    bool rowWord(const RtfWord &w);
    void endNestedRow();
    void pictureWord(const RtfWord &w);
    void symbol(char symbol);
    void text(QByteArrayView bytes);
    void hexByte(unsigned char byte);
    void special(char16_t ch);
    void endGroup();
    void commitFont();
    void commitColor();
    void commitStyle();
    bool skipFallback();
    void endFieldInstruction();

    QByteArrayView m_rtf;
    RtfTokenizer m_tokens;
    qsizetype m_tokenStart = 0; // where the token in hand begins (or the line ends before it)
    RtfDocumentBuilder &m_builder;
    QList<RtfGroupState> m_stack;
    bool m_starred = false; // "\*" seen: an unknown destination follows
    int m_skip = 0;         // fallback characters still to drop after \u

    // Header tables being read.
    int m_fontNumber = -1;
    QByteArray m_fontName; // bytes not yet decoded
    QString m_fontText;    // decoded so far
    int m_fontCodePage = 0;
    int m_red = -1, m_green = -1, m_blue = -1;
    struct RtfStyle {
        RtfParState paragraph;
        RtfCharState character;
        QString name;
    };
    QHash<int, RtfStyle> m_styles; // \s number -> what its paragraphs take
    int m_styleNumber = 0;
    QByteArray m_styleName;
    QList<RtfListLevel> m_levels; // of the \list being read
    QString m_levelText;          // the \leveltext being read
    RtfRowDef m_row;              // of the outermost table's rows
    RtfRowDef m_nestedRow;        // of a nested table's row, read after its cells
    RtfPicture m_picture;         // of the \list being read, one a \listlevel
    int m_overrideListId = -1;
    QString m_fieldInstruction; // of the field being read
    QString m_fieldLink;        // its address, when it is a hyperlink
};

} // namespace Orvo::Words
