/*
 * Reads an RTF byte stream and drives an RtfDocumentBuilder with what it finds. run() takes tokens
 * from RtfTokenizer and keeps a stack of group states, each { copying its parent's formatting and
 * destination; control words are looked up in one table and offered in turn to handlers for
 * destinations, header tables, document, character, paragraph and row words. Fonts, colours, lists
 * and styles are collected in parser fields and handed to the builder as each entry ends. Text
 * reaches the builder only in the text destination, after syncTable has placed the cursor in the
 * right table cell. Pictures, footnotes and header/footer groups are sliced from the raw input
 * when their group closes.
 */
#include "core/words/RtfParser.h"

#include "core/words/RtfCodePage.h"

#include <QRegularExpression>

#include <string_view>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace Orvo::Words {

// Grouped by where the words act, and the order matters: isHeaderOp treats every op from
// FontCharset on as a header-table word that is dropped outside its table, so an op meant for text
// or paragraphs must be added before FontCharset.
enum class RtfOp {
    // destinations
    FontTable,
    ColorTable,
    ListTable,
    ListOverrideTable,
    LevelText,
    Footnote,
    HeaderFooter,
    Field,
    FieldInstruction,
    FieldResult,
    OldList,
    StyleSheet,
    Picture,
    ShapePicture,
    SkipGroup,
    // document
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCodePage,
    DefaultFont,
    UnicodeSkip,
    Unicode,
    // characters
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    Font,
    FontSize,
    Foreground,
    Background,
    SuperScript,
    SubScript,
    NoSuperSub,
    Up,
    Down,
    Hidden,
    // paragraphs
    Style,
    OtherStyle,
    Pard,
    AlignLeft,
    AlignCenter,
    AlignRight,
    AlignJustify,
    LeftIndent,
    RightIndent,
    FirstIndent,
    SpaceBefore,
    SpaceAfter,
    LineSpacing,
    LineMultiple,
    TabStop,
    TabKind,
    ListOverride,
    ListLevel,
    Par,
    Page,
    PageBreakBefore,
    Line,
    Tab,
    Cell,
    Row,
    NestedCell,
    NestedRow,
    NestedTableProperties,
    TableDepth,
    // table rows
    RowDefaults,
    RowLeft,
    CellRight,
    InTable,
    CellBorder,
    BorderNone,
    BorderOn,
    BorderWidth,
    BorderColor,
    CellShading,
    MergeFirst,
    Merged,
    VerticalFirst,
    VerticalMerged,
    Special,
    // the page
    PaperWidth,
    PaperHeight,
    MarginLeft,
    MarginRight,
    MarginTop,
    MarginBottom,
    Landscape,
    // pictures
    PictureKind,
    PictureWidth,
    PictureHeight,
    PictureGoalWidth,
    PictureGoalHeight,
    PictureScaleX,
    PictureScaleY,
    // header tables
    FontCharset,
    FontCodePage,
    Red,
    Green,
    Blue,
    List,
    ListLevelDefinition,
    LevelFormat,
    ListId,
    OldBullet,
    OldNumber,
};

namespace {

using Op = RtfOp;

// One lookup result: the op and, for some words, an argument in ch, which holds the character a
// Special word inserts, the QTextOption tab type of \tqr, \tqc or \tqdec, the cell side of a
// \clbrdr word, or the RtfPicture kind of a picture word.
struct Entry {
    Op op;
    char16_t ch = 0;
};

// Maps control word names to ops; built once, on the first call, through a function-local static
// and shared by every parser after that. A name missing here makes controlWord ignore the word, or
// skip the whole group when it follows \*.
const std::unordered_map<std::string_view, Entry> &words()
{
    static const std::unordered_map<std::string_view, Entry> table = [] {
        std::unordered_map<std::string_view, Entry> t;
        t["fonttbl"] = {Op::FontTable};
        t["colortbl"] = {Op::ColorTable};
        t["listtable"] = {Op::ListTable};
        t["listoverridetable"] = {Op::ListOverrideTable};
        t["leveltext"] = {Op::LevelText};
        t["field"] = {Op::Field};
        t["footnote"] = {Op::Footnote};
        // All eight header and footer variants share one op: each such group is kept as raw bytes,
        // not read.
        for (const char *w :
             {"header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr", "footerf"})
            t[w] = {Op::HeaderFooter};
        t["fldinst"] = {Op::FieldInstruction};
        t["fldrslt"] = {Op::FieldResult};
        t["pn"] = {Op::OldList};
        t["stylesheet"] = {Op::StyleSheet};
        t["pict"] = {Op::Picture};
        // Document-wide words and their section variants map to the same op, so a later section's
        // value overwrites the earlier one in the single page setup.
        for (const char *w : {"paperw", "pgwsxn"})
            t[w] = {Op::PaperWidth};
        for (const char *w : {"paperh", "pghsxn"})
            t[w] = {Op::PaperHeight};
        for (const char *w : {"margl", "marglsxn"})
            t[w] = {Op::MarginLeft};
        for (const char *w : {"margr", "margrsxn"})
            t[w] = {Op::MarginRight};
        for (const char *w : {"margt", "margtsxn"})
            t[w] = {Op::MarginTop};
        for (const char *w : {"margb", "margbsxn"})
            t[w] = {Op::MarginBottom};
        for (const char *w : {"landscape", "lndscpsxn"})
            t[w] = {Op::Landscape};
        t["shppict"] = {Op::ShapePicture};
        t["pngblip"] = {Op::PictureKind, RtfPicture::Png};
        t["jpegblip"] = {Op::PictureKind, RtfPicture::Jpeg};
        // Kinds the builder receives as Metafile or Other; per the builder's header, a picture it
        // cannot show becomes a placeholder that keeps its \pict group.
        for (const char *w : {"wmetafile", "emfblip", "pmmetafile"})
            t[w] = {Op::PictureKind, RtfPicture::Metafile};
        for (const char *w : {"macpict", "dibitmap", "wbitmap"})
            t[w] = {Op::PictureKind, RtfPicture::Other};
        t["picw"] = {Op::PictureWidth};
        t["pich"] = {Op::PictureHeight};
        t["picwgoal"] = {Op::PictureGoalWidth};
        t["pichgoal"] = {Op::PictureGoalHeight};
        t["picscalex"] = {Op::PictureScaleX};
        t["picscaley"] = {Op::PictureScaleY};
        // Groups whose content is not document text.
        for (const char *w :
             {"info",      "annotation",   "atnid",    "atnauthor", "comment",   "listtext",
              "pntext",    "pntxta",       "pntxtb",   "xmlnstbl",  "themedata", "colorschememapping",
              "datastore", "latentstyles", "rsidtbl",  "generator", "pgdsctbl",  "author",
              "title",     "subject",      "keywords", "operator",  "doccomm",   "nonshppict",
              "shpinst",   "objdata",      "txe",      "xe",        "tc",        "rxe",
              "bkmkstart", "bkmkend",      "revtbl",   "filetbl",   "userprops", "docvar",
              "template",  "nextfile",     "company",  "manager",   "category",  "hlinkbase"})
            t[w] = {Op::SkipGroup};
        // A flat copy of nested tables for readers that keep only one level: it would double them.
        t["nonesttables"] = {Op::SkipGroup};
        t["ansi"] = {Op::Ansi};
        t["mac"] = {Op::Mac};
        t["pc"] = {Op::Pc};
        t["pca"] = {Op::Pca};
        t["ansicpg"] = {Op::AnsiCodePage};
        t["deff"] = {Op::DefaultFont};
        t["uc"] = {Op::UnicodeSkip};
        t["u"] = {Op::Unicode};
        t["plain"] = {Op::Plain};
        t["b"] = {Op::Bold};
        t["i"] = {Op::Italic};
        for (const char *w :
             {"ul", "uld", "uldb", "ulw", "ulwave", "uldash", "uldashd", "uldashdd", "ulth", "ulthd",
              "ulthdash", "ulhwave", "ululdbwave", "ulldash", "ulthldash", "ulthdashd", "ulthdashdd"})
            t[w] = {Op::Underline};
        t["ulnone"] = {Op::UnderlineNone};
        t["strike"] = {Op::Strike};
        // Double strikethrough is read as plain strikethrough.
        t["striked"] = {Op::Strike};
        t["f"] = {Op::Font};
        t["fs"] = {Op::FontSize};
        t["cf"] = {Op::Foreground};
        t["cb"] = {Op::Background};
        // Three words all set the same background colour index; whichever comes last wins.
        t["chcbpat"] = {Op::Background};
        t["highlight"] = {Op::Background};
        t["super"] = {Op::SuperScript};
        t["sub"] = {Op::SubScript};
        t["nosupersub"] = {Op::NoSuperSub};
        t["up"] = {Op::Up};
        t["dn"] = {Op::Down};
        t["v"] = {Op::Hidden};
        t["s"] = {Op::Style};
        // Character, section and table style numbers: in the style sheet they keep the entry from
        // being stored; in text no handler claims them, so they are ignored.
        for (const char *w : {"cs", "ds", "ts"})
            t[w] = {Op::OtherStyle};
        t["pard"] = {Op::Pard};
        t["ql"] = {Op::AlignLeft};
        t["qc"] = {Op::AlignCenter};
        t["qr"] = {Op::AlignRight};
        t["qj"] = {Op::AlignJustify};
        t["li"] = {Op::LeftIndent};
        t["ri"] = {Op::RightIndent};
        t["fi"] = {Op::FirstIndent};
        t["sb"] = {Op::SpaceBefore};
        t["sa"] = {Op::SpaceAfter};
        t["sl"] = {Op::LineSpacing};
        t["slmult"] = {Op::LineMultiple};
        t["tx"] = {Op::TabStop};
        t["tqr"] = {Op::TabKind, QTextOption::RightTab};
        t["tqc"] = {Op::TabKind, QTextOption::CenterTab};
        t["tqdec"] = {Op::TabKind, QTextOption::DelimiterTab};
        t["ls"] = {Op::ListOverride};
        t["ilvl"] = {Op::ListLevel};
        t["page"] = {Op::Page};
        t["pagebb"] = {Op::PageBreakBefore};
        // \sect ends a paragraph exactly as \par does; no section break is made.
        for (const char *w : {"par", "sect"})
            t[w] = {Op::Par};
        t["row"] = {Op::Row};
        t["nestcell"] = {Op::NestedCell};
        t["nestrow"] = {Op::NestedRow};
        t["nesttableprops"] = {Op::NestedTableProperties};
        t["itap"] = {Op::TableDepth};
        t["trowd"] = {Op::RowDefaults};
        t["trleft"] = {Op::RowLeft};
        t["cellx"] = {Op::CellRight};
        t["intbl"] = {Op::InTable};
        // Border words name a side through ch; the border style, width and colour words that
        // follow act on the side last named.
        t["clbrdrt"] = {Op::CellBorder, RtfCellDef::Top};
        t["clbrdrl"] = {Op::CellBorder, RtfCellDef::Left};
        t["clbrdrb"] = {Op::CellBorder, RtfCellDef::Bottom};
        t["clbrdrr"] = {Op::CellBorder, RtfCellDef::Right};
        t["brdrnone"] = {Op::BorderNone};
        t["brdrnil"] = {Op::BorderNone};
        for (const char *w :
             {"brdrs", "brdrth", "brdrsh", "brdrdb", "brdrdot", "brdrdash", "brdrhair", "brdrinset",
              "brdroutset", "brdrtriple", "brdrwavy", "brdrengrave", "brdremboss"})
            t[w] = {Op::BorderOn};
        t["brdrw"] = {Op::BorderWidth};
        t["brdrcf"] = {Op::BorderColor};
        t["clcbpat"] = {Op::CellShading};
        t["clmgf"] = {Op::MergeFirst};
        t["clmrg"] = {Op::Merged};
        t["clvmgf"] = {Op::VerticalFirst};
        t["clvmrg"] = {Op::VerticalMerged};
        t["line"] = {Op::Line};
        t["tab"] = {Op::Tab};
        t["cell"] = {Op::Cell};
        // Named characters, each inserted as one UTF-16 unit through special().
        t["emdash"] = {Op::Special, 0x2014};
        t["endash"] = {Op::Special, 0x2013};
        t["bullet"] = {Op::Special, 0x2022};
        t["lquote"] = {Op::Special, 0x2018};
        t["rquote"] = {Op::Special, 0x2019};
        t["ldblquote"] = {Op::Special, 0x201C};
        t["rdblquote"] = {Op::Special, 0x201D};
        t["emspace"] = {Op::Special, 0x2003};
        t["enspace"] = {Op::Special, 0x2002};
        t["qmspace"] = {Op::Special, 0x2005};
        t["zwj"] = {Op::Special, 0x200D};
        t["zwnj"] = {Op::Special, 0x200C};
        t["ltrmark"] = {Op::Special, 0x200E};
        t["rtlmark"] = {Op::Special, 0x200F};
        t["fcharset"] = {Op::FontCharset};
        t["cpg"] = {Op::FontCodePage};
        t["red"] = {Op::Red};
        t["green"] = {Op::Green};
        t["blue"] = {Op::Blue};
        t["list"] = {Op::List};
        t["listlevel"] = {Op::ListLevelDefinition};
        t["levelnfc"] = {Op::LevelFormat};
        t["levelnfcn"] = {Op::LevelFormat};
        t["listid"] = {Op::ListId};
        t["pnlvlblt"] = {Op::OldBullet};
        t["pnlvlbody"] = {Op::OldNumber};
        return t;
    }();
    return table;
}

// Relies on the enum order: the ops from FontCharset to OldNumber mean something only inside their
// header table, and controlWord drops them anywhere else.
bool isHeaderOp(Op op) { return op >= Op::FontCharset; }

/// A style's paragraph properties under those the paragraph set itself. Writers put \s before
/// or after the direct words (one writes "\pard\plain\qc\s28"): either way the direct ones win.
RtfParState styled(const RtfParState &style, const RtfParState &own)
{
    // Start from the style and copy back each field whose Set flag the paragraph carries; e.g.
    // \qc\s28 keeps centred alignment while indents and spacing come from style 28.
    RtfParState result = style;
    const unsigned direct = own.direct;
    const auto keep = [&](RtfParState::Direct flag, auto member) {
        if (direct & flag)
            result.*member = own.*member;
    };
    keep(RtfParState::SetAlignment, &RtfParState::alignment);
    keep(RtfParState::SetLeftIndent, &RtfParState::leftIndent);
    keep(RtfParState::SetRightIndent, &RtfParState::rightIndent);
    keep(RtfParState::SetFirstIndent, &RtfParState::firstIndent);
    keep(RtfParState::SetSpaceBefore, &RtfParState::spaceBefore);
    keep(RtfParState::SetSpaceAfter, &RtfParState::spaceAfter);
    keep(RtfParState::SetLineSpacing, &RtfParState::lineSpacing);
    // One flag covers both the spacing value and whether it is a multiple, so \sl and \slmult
    // always travel together.
    keep(RtfParState::SetLineSpacing, &RtfParState::lineMultiple);
    keep(RtfParState::SetTabs, &RtfParState::tabs);
    keep(RtfParState::SetList, &RtfParState::listOverride);
    keep(RtfParState::SetList, &RtfParState::listLevel);
    keep(RtfParState::SetOldList, &RtfParState::oldStyleList);
    keep(RtfParState::SetPageBreak, &RtfParState::pageBreakBefore);
    // A tab kind still waiting for its \tx belongs to the paragraph, as does its table placement.
    result.pendingTabType = own.pendingTabType;
    result.inTable = own.inTable; // a table is the paragraph's place, never a style's
    result.nesting = own.nesting;
    // The result carries only the paragraph's own flags, so a further \s applied later again lets
    // just the directly set fields win.
    result.direct = direct;
    return result;
}

// The destinations after "\\*" that are read; any other starred group is skipped whole.
bool isKnownStarred(Op op)
{
    return op == Op::ListTable || op == Op::ListOverrideTable || op == Op::OldList || op == Op::ShapePicture
        || op == Op::FieldInstruction || op == Op::Footnote || op == Op::HeaderFooter
        || op == Op::NestedTableProperties;
}

// The header-table destinations; controlWord refuses to open any of them inside a picture or a
// skipped group.
bool opensTable(Op op)
{
    return op == Op::FontTable || op == Op::ColorTable || op == Op::ListTable || op == Op::ListOverrideTable
        || op == Op::OldList || op == Op::StyleSheet;
}

} // namespace

// m_rtf keeps the whole input so picture, footnote and header/footer groups can be sliced from it
// by byte offset; the tokenizer walks the same bytes and the builder is only referenced, so the
// input and the builder must outlive the parser.
RtfParser::RtfParser(QByteArrayView rtf, RtfDocumentBuilder &builder)
    : m_rtf(rtf), m_tokens(rtf), m_builder(builder)
{
}

// Collects a picture's properties while its \pict group is open; each value is clamped so a bad
// parameter cannot give the builder a negative size or a zero scale.
void RtfParser::pictureWord(const RtfWord &w)
{
    const int p = w.parameter;
    switch (w.op) {
    case Op::PictureKind:
        // The kind comes from the table entry's argument, not from the word's parameter.
        m_picture.kind = RtfPicture::Kind(w.arg);
        break;
    case Op::PictureWidth:
        m_picture.pixelWidth = std::clamp(p, 0, 65535);
        break;
    case Op::PictureHeight:
        m_picture.pixelHeight = std::clamp(p, 0, 65535);
        break;
    case Op::PictureGoalWidth:
        m_picture.goalWidth = std::clamp(p, 0, 31680 * 4);
        break;
    case Op::PictureGoalHeight:
        m_picture.goalHeight = std::clamp(p, 0, 31680 * 4);
        break;
    case Op::PictureScaleX:
        m_picture.scaleX = std::clamp(p, 1, 1000);
        break;
    case Op::PictureScaleY:
        m_picture.scaleY = std::clamp(p, 1, 1000);
        break;
    default:
        break;
    }
}

// Returns true once the brace matching the opening {\rtf closes; error is set only on a false
// return. The first two tokens must be { and the word rtf, checked before any state is pushed.
bool RtfParser::run(QString &error)
{
    using Kind = RtfTokenizer::Kind;
    RtfTokenizer::Token token = m_tokens.next();
    const RtfTokenizer::Token first = m_tokens.next();
    if (token.kind != Kind::GroupOpen || first.kind != Kind::Word || first.word != "rtf") {
        error = u"The file is not an RTF document: it does not start with {\\rtf."_s;
        return false;
    }
    // The root group state; each { pushes a copy of the top so formatting is inherited, and } pops
    // it, which restores the parent's formatting.
    m_stack.append(RtfGroupState{});
    for (;;) {
        m_tokenStart = m_tokens.position();
        token = m_tokens.next();
        switch (token.kind) {
        case Kind::GroupOpen:
            // MaxDepth bounds the stack, so input nested deeper fails with an error instead of
            // growing it without limit.
            if (m_stack.size() >= MaxDepth) {
                error = u"The RTF document nests groups more than %1 deep at byte %2."_s.arg(MaxDepth).arg(
                    m_tokens.position());
                return false;
            }
            m_stack.append(m_stack.last());
            // groupStart marks the brace itself, the start of a kept footnote or header group;
            // kept is reset so only the group that named \footnote or a header word hands its
            // bytes to the builder, not its inner groups.
            m_stack.last().groupStart = m_tokenStart;
            m_stack.last().kept = RtfGroupState::Kept::None;
            // A new group ends any pending Unicode fallback and any pending \* mark.
            m_skip = 0;
            m_starred = false;
            break;
        case Kind::GroupClose:
            endGroup();
            // The root group's brace empties the stack; endGroup has already called finish by
            // then.
            if (m_stack.isEmpty())
                return true; // anything after the document's closing brace is not part of it
            break;
        case Kind::Word:
            // Inside a skipped destination no word is read, so nested tables, pictures or text
            // cannot leak out; only braces are still tracked.
            if (state().destination == RtfDestination::Skip)
                break;
            if (m_skip > 0) {
                --m_skip;
                break;
            }
            controlWord(token.word, token.hasParameter, token.parameter);
            break;
        case Kind::Symbol:
            if (state().destination == RtfDestination::Skip || skipFallback())
                break;
            symbol(token.symbol);
            break;
        case Kind::HexByte:
            if (state().destination == RtfDestination::Skip || skipFallback())
                break;
            hexByte(token.byte);
            break;
        case Kind::Text:
            if (state().destination == RtfDestination::Skip)
                break;
            if (m_skip > 0) {
                const qsizetype dropped = std::min<qsizetype>(m_skip, token.word.size());
                m_skip -= int(dropped);
                token.word = token.word.sliced(dropped);
                if (token.word.isEmpty())
                    break;
            }
            text(token.word);
            break;
        case Kind::Binary:
            // Binary data is picture data only directly inside a picture; a chunk that would push
            // the total past MaxPictureBytes is dropped.
            if (state().destination == RtfDestination::Picture) {
                if (m_picture.binary.size() + token.word.size() <= MaxPictureBytes)
                    m_picture.binary.append(token.word);
                break;
            }
            // Anywhere else the chunk is not text: it is dropped, using up one pending fallback
            // count if there is one.
            skipFallback(); // objects: not text
            break;
        case Kind::Truncated:
            error = u"The RTF document is truncated: it ends inside a control word or binary data."_s;
            return false;
        // Running out of tokens before the root group closes is an error; the count given includes
        // the root group.
        case Kind::End:
            error = u"The RTF document is truncated: %1 group(s) are still open at its end."_s.arg(
                m_stack.size());
            return false;
        }
    }
}

// Consumes one pending Unicode fallback character; true means the caller drops the token.
bool RtfParser::skipFallback()
{
    if (m_skip <= 0)
        return false;
    --m_skip;
    return true;
}

// Runs when a } pops a group: the closing group's destination decides what is committed, and
// state() from here on is the parent's.
void RtfParser::endGroup()
{
    // Fallback counts and \* never reach past a group's end.
    m_skip = 0;
    m_starred = false;
    const RtfGroupState closing = m_stack.takeLast();
    // The last font entry may end at the brace without a ;, so it is committed here; after a ;
    // commitFont finds no number and stores nothing.
    if (closing.destination == RtfDestination::FontTable)
        commitFont();
    // Only the outermost instruction group ends the instruction: groups nested inside \fldinst
    // inherit its destination and must not end it early.
    if (closing.destination == RtfDestination::FieldInstruction && !m_stack.isEmpty()
        && state().destination != RtfDestination::FieldInstruction)
        endFieldInstruction();
    // Likewise the level text is stored once, when its outermost group closes, on the level being
    // defined; with no \listlevel read yet nothing is stored.
    if (closing.destination == RtfDestination::LevelText && !m_stack.isEmpty()
        && state().destination != RtfDestination::LevelText && !m_levels.isEmpty())
        m_levels.last().text = m_levelText;
    if (closing.destination == RtfDestination::Picture
        && (m_stack.isEmpty() || state().destination != RtfDestination::Picture)) {
        // The picture's own words, from \pict to the closing brace, in a group of their own:
        // text or formatting the group held before \pict is already in the document and must
        // not come back a second time when an unshown picture is written out again.
        const qsizetype end = std::min(m_tokens.position(), m_rtf.size());
        // pictureStart is the offset of the \pict word, so a brace is put in front; the slice runs
        // to the tokenizer's position after the closing brace, kept within the input. The picture
        // goes in at the closing group's table depth and character format.
        const QByteArray group =
            '{' + m_rtf.sliced(closing.pictureStart, end - closing.pictureStart).toByteArray();
        m_builder.syncTable(closing.paragraph.tableDepth(), m_row);
        m_builder.appendPicture(m_picture, group, closing.character);
        // Reset so the next picture starts from the default kind, size and scale.
        m_picture = RtfPicture{};
    }
    // A kept footnote or header/footer group, sliced from its own opening brace; the root group is
    // never handed over since the stack is then empty.
    if (closing.kept != RtfGroupState::Kept::None && !m_stack.isEmpty()) {
        const qsizetype end = std::min(m_tokens.position(), m_rtf.size());
        const QByteArrayView group = m_rtf.sliced(closing.groupStart, end - closing.groupStart);
        if (closing.kept == RtfGroupState::Kept::Footnote) {
            // The footnote mark goes where the footnote sat, under the surrounding group's table
            // depth and formatting.
            m_builder.syncTable(state().paragraph.tableDepth(), m_row);
            m_builder.appendFootnote(group, state().character);
        } else {
            m_builder.keepHeaderFooter(group);
        }
    }
    // Closing the root group ends the document; finish receives the root's paragraph state.
    if (m_stack.isEmpty())
        m_builder.finish(closing.paragraph);
}

// Resolves a word and offers it to the handlers in a fixed order; the first that claims it wins,
// so a word that means something inside a header table is read there and never reaches the text
// handlers.
void RtfParser::controlWord(QByteArrayView name, bool hasParameter, int parameter)
{
    RtfGroupState &current = state();
    const auto &table = words();
    const auto found = table.find(std::string_view(name.data(), size_t(name.size())));
    // \* applies to the next word only; an unknown or unlisted starred word drops its whole group
    // through the Skip destination.
    if (m_starred) {
        // "\*" marks a destination a reader may ignore; we read only the ones we know.
        m_starred = false;
        if (found == table.end() || !isKnownStarred(found->second.op)) {
            current.destination = RtfDestination::Skip;
            return;
        }
    }
    // Unknown words without \* are ignored and reading of the group goes on.
    if (found == table.end())
        return;
    const RtfWord w{found->second.op, found->second.ch, hasParameter, parameter};
    if ((current.destination == RtfDestination::Skip || current.destination == RtfDestination::Picture)
        && opensTable(w.op)) {
        // A table met inside a picture or a skipped group belongs to that group, which is kept
        // or dropped whole: reading it would redefine the document's own fonts, colours, lists
        // or styles.
        current.destination = RtfDestination::Skip;
        return;
    }
    // Header-table words outside their table end here and change nothing; e.g. \red in running
    // text does nothing.
    if (destinationWord(w) || tableDestinationWord(w) || isHeaderOp(w.op))
        return;
    // Row words are tried last; their result is not needed, since a word no handler claims is
    // simply ignored.
    if (!documentWord(w) && !characterWord(w) && !paragraphWord(w))
        rowWord(w);
}

/// Words that open a destination or change how the group's text is read.
bool RtfParser::destinationWord(const RtfWord &w)
{
    RtfGroupState &current = state();
    const int p = w.parameter;
    switch (w.op) {
    case Op::FontTable:
        current.destination = RtfDestination::FontTable;
        return true;
    case Op::ColorTable:
        current.destination = RtfDestination::ColorTable;
        return true;
    case Op::ListTable:
        current.destination = RtfDestination::ListTable;
        return true;
    case Op::ListOverrideTable:
        current.destination = RtfDestination::ListOverrideTable;
        return true;
    case Op::LevelText:
        // Level text is read only inside the list table; anywhere else its group is skipped whole.
        if (current.destination == RtfDestination::ListTable) {
            current.destination = RtfDestination::LevelText;
            m_levelText.clear();
        } else {
            current.destination = RtfDestination::Skip; // an override's own levels: not read
        }
        return true;
    case Op::Footnote:
    case Op::HeaderFooter:
        // Not shown in the text, but kept whole to be written back.
        if (current.destination == RtfDestination::Text)
            current.kept =
                w.op == Op::Footnote ? RtfGroupState::Kept::Footnote : RtfGroupState::Kept::HeaderFooter;
        // The group is skipped for reading either way; only one in running text is kept to be
        // written back, so a footnote inside a header travels within the header's bytes.
        current.destination = RtfDestination::Skip;
        return true;
    case Op::Field:
        // The field's own group stays in the text destination; a new field forgets the previous
        // one's instruction and link, and its \fldinst and \fldrslt groups do the rest.
        if (current.destination == RtfDestination::Text) {
            m_fieldInstruction.clear();
            m_fieldLink.clear();
        }
        return true;
    case Op::FieldInstruction:
        current.destination = current.destination == RtfDestination::Text ? RtfDestination::FieldInstruction
                                                                          : RtfDestination::Skip;
        return true;
    // The link is set on the result group's character state, so it covers just the text up to that
    // group's closing brace.
    case Op::FieldResult:
        // The field's shown text: a hyperlink's carries its address.
        if (current.destination == RtfDestination::Text && !m_fieldLink.isEmpty())
            current.character.link = m_fieldLink;
        return true;
    case Op::OldList:
        current.destination = RtfDestination::OldList;
        return true;
    case Op::StyleSheet:
        current.destination = RtfDestination::StyleSheet;
        return true;
    case Op::ShapePicture:
        return true; // a wrapper around the \pict that follows
    case Op::Picture:
        // A picture outside running text, such as one in a field instruction, is skipped and not
        // placed.
        if (current.destination != RtfDestination::Text)
            current.destination = RtfDestination::Skip;
        else {
            current.destination = RtfDestination::Picture;
            // m_tokenStart is where the \pict word began; endGroup slices the group from there.
            current.pictureStart = m_tokenStart;
            m_picture = RtfPicture{};
        }
        return true;
    case Op::NestedTableProperties:
        // While this group is open, row words go to m_nestedRow instead of the outer row.
        current.destination = current.destination == RtfDestination::Text
            ? RtfDestination::NestedRowDefinition
            : RtfDestination::Skip;
        return true;
    case Op::SkipGroup:
        current.destination = RtfDestination::Skip;
        return true;
    case Op::Unicode:
        if (w.hasParameter) {
            const char16_t ch = char16_t(p < 0 ? p + 65536 : p);
            if (current.destination == RtfDestination::Text) {
                // In text the character is sent at once under the group's formatting.
                m_builder.syncTable(current.paragraph.tableDepth(), m_row);
                m_builder.appendText(QStringView(&ch, 1), current.character);
            } else if (current.destination == RtfDestination::LevelText) {
                m_levelText.append(QChar(ch));
            } else if (current.destination == RtfDestination::FieldInstruction) {
                // The instruction text is capped at 4096 characters.
                if (m_fieldInstruction.size() < 4096)
                    m_fieldInstruction.append(QChar(ch));
            } else if (current.destination == RtfDestination::FontTable) {
                // Name bytes gathered so far are decoded first, so the Unicode character lands
                // after them in order.
                RtfCodePage::decode(m_fontName, m_fontCodePage, m_fontText);
                m_fontName.clear();
                m_fontText.append(QChar(ch));
            }
            // The next unicodeSkip characters are the fallback for readers without Unicode, and
            // are dropped.
            m_skip = current.unicodeSkip;
        }
        return true;
    case Op::UnicodeSkip:
        current.unicodeSkip = std::clamp(p, 0, 16);
        return true;
    default:
        return false;
    }
}

/// Words inside the header tables (fonts, colours, lists, styles) and pictures: true when the
/// word belongs to that table and nothing else reads it.
bool RtfParser::tableDestinationWord(const RtfWord &w)
{
    RtfGroupState &current = state();
    switch (current.destination) {
    case RtfDestination::FontTable:
        // \f inside the font table starts a new entry, committing the one before, which may not
        // have ended with a ;.
        if (w.op == Op::Font && w.hasParameter) {
            commitFont();
            m_fontNumber = w.parameter;
        } else if (w.op == Op::FontCharset) {
            // \fcharset is turned into a code page; a \cpg given after it replaces that.
            m_fontCodePage = RtfCodePage::fromCharset(w.parameter);
        } else if (w.op == Op::FontCodePage) {
            m_fontCodePage = w.parameter;
        }
        return true;
    // Channels are collected until the ; that ends the entry, where text() commits them.
    case RtfDestination::ColorTable:
        if (w.op == Op::Red)
            m_red = std::clamp(w.parameter, 0, 255);
        else if (w.op == Op::Green)
            m_green = std::clamp(w.parameter, 0, 255);
        else if (w.op == Op::Blue)
            m_blue = std::clamp(w.parameter, 0, 255);
        return true;
    case RtfDestination::ListTable:
        // Each \list starts a fresh set of levels; at most nine are kept, and \levelnfc sets the
        // format of the latest one.
        if (w.op == Op::List) {
            m_levels.clear();
        } else if (w.op == Op::ListLevelDefinition) {
            if (m_levels.size() < 9)
                m_levels.append(RtfListLevel{});
        } else if (w.op == Op::LevelFormat && !m_levels.isEmpty()) {
            m_levels.last().format = w.parameter;
        } else if (w.op == Op::ListId) {
            // The levels are handed over when \listid is read, so they must come before it in the
            // \list group; levels defined after it do not reach the builder.
            m_builder.setListLevels(w.parameter, m_levels);
        }
        return true;
    // \listid then \ls pairs an override number with a list; an \ls uses the last \listid read.
    case RtfDestination::ListOverrideTable:
        if (w.op == Op::ListId)
            m_overrideListId = w.parameter;
        else if (w.op == Op::ListOverride)
            m_builder.setListOverride(w.parameter, m_overrideListId);
        return true;
    case RtfDestination::OldList:
        // The \pn group's own state is popped at its brace, so the list kind is written into the
        // parent group's paragraph; a stack of two or more guarantees a parent exists.
        if ((w.op == Op::OldBullet || w.op == Op::OldNumber) && m_stack.size() >= 2) {
            // The \pn group describes the paragraph it sits in, which outlives the group.
            RtfParState &paragraph = m_stack[m_stack.size() - 2].paragraph;
            paragraph.oldStyleList = w.op == Op::OldBullet ? RtfListKind::Bullet : RtfListKind::Numbered;
            paragraph.direct |= RtfParState::SetOldList;
        }
        return true;
    // Every word is claimed here, so none changes text formatting; level text and field
    // instructions gather text only.
    case RtfDestination::Skip:
    case RtfDestination::LevelText:
    case RtfDestination::FieldInstruction:
        return true;
    case RtfDestination::Picture:
        pictureWord(w);
        return true;
    // While the nested row definition is open, \nestrow ends the nested row directly; every other
    // word is read as a row word into m_nestedRow.
    case RtfDestination::NestedRowDefinition:
        // The row's edges, borders and shading, then \nestrow ends the row they describe.
        if (w.op == Op::NestedRow)
            endNestedRow();
        else
            rowWord(w);
        return true;
    case RtfDestination::StyleSheet:
        // An entry sets the properties its paragraphs take; nothing in it is text.
        if (w.op == Op::Style) {
            m_styleNumber = std::max(w.parameter, 0);
            return true;
        }
        if (w.op == Op::OtherStyle) {
            m_styleNumber = -1; // character, section and table styles: their properties are repeated
            return true;
        }
        // Breaks and inserted characters in an entry are claimed so they cannot end paragraphs or
        // add text in the document.
        if (w.op == Op::Par || w.op == Op::Page || w.op == Op::Line || w.op == Op::Tab || w.op == Op::Cell
            || w.op == Op::Row || w.op == Op::NestedCell || w.op == Op::NestedRow || w.op == Op::Special)
            return true;
        // Other words fall through to the character and paragraph handlers and change the entry's
        // group state, which commitStyle takes as the style's properties.
        break;
    case RtfDestination::Text:
        break;
    }
    return false;
}

/// The document's code page, default font and page.
bool RtfParser::documentWord(const RtfWord &w)
{
    // \ansi, \mac, \pc and \pca each set their matching code page; \ansicpg with a positive number
    // replaces it.
    switch (w.op) {
    case Op::Ansi:
        m_builder.setAnsiCodePage(1252);
        return true;
    case Op::Mac:
        m_builder.setAnsiCodePage(10000);
        return true;
    case Op::Pc:
        m_builder.setAnsiCodePage(437);
        return true;
    case Op::Pca:
        m_builder.setAnsiCodePage(850);
        return true;
    case Op::AnsiCodePage:
        if (w.parameter > 0)
            m_builder.setAnsiCodePage(w.parameter);
        return true;
    case Op::DefaultFont:
        m_builder.setDefaultFont(w.parameter);
        return true;
    // Each page word marks the page setup as given through pageSetup(); a paper size of 0 or less
    // is ignored without marking it. Sizes are capped at MaxPaperTwips and margins at a third of
    // it.
    case Op::PaperWidth:
        if (w.parameter > 0)
            m_builder.pageSetup().paperWidth = std::min(w.parameter, MaxPaperTwips);
        return true;
    case Op::PaperHeight:
        if (w.parameter > 0)
            m_builder.pageSetup().paperHeight = std::min(w.parameter, MaxPaperTwips);
        return true;
    case Op::MarginLeft:
        m_builder.pageSetup().marginLeft = std::clamp(w.parameter, 0, MaxPaperTwips / 3);
        return true;
    case Op::MarginRight:
        m_builder.pageSetup().marginRight = std::clamp(w.parameter, 0, MaxPaperTwips / 3);
        return true;
    case Op::MarginTop:
        m_builder.pageSetup().marginTop = std::clamp(w.parameter, 0, MaxPaperTwips / 3);
        return true;
    case Op::MarginBottom:
        m_builder.pageSetup().marginBottom = std::clamp(w.parameter, 0, MaxPaperTwips / 3);
        return true;
    case Op::Landscape:
        m_builder.pageSetup().landscape = true;
        return true;
    default:
        return false;
    }
}

/// The running character formatting.
bool RtfParser::characterWord(const RtfWord &w)
{
    RtfCharState &ch = state().character;
    switch (w.op) {
    // \plain returns to the default character state, font and size included.
    case Op::Plain:
        ch = RtfCharState{};
        return true;
    case Op::Bold:
        ch.bold = w.on();
        return true;
    case Op::Italic:
        ch.italic = w.on();
        return true;
    case Op::Underline:
        ch.underline = w.on();
        return true;
    case Op::UnderlineNone:
        ch.underline = false;
        return true;
    case Op::Strike:
        ch.strike = w.on();
        return true;
    case Op::Font:
        // \f without a number leaves the font as it was.
        if (w.hasParameter)
            ch.font = w.parameter;
        return true;
    case Op::FontSize:
        // Sizes are in half points, so \fs24 is 12 points; 0 or less is ignored and the cap is
        // 3276 half points.
        if (w.parameter > 0)
            ch.halfPoints = std::min(w.parameter, 3276);
        return true;
    case Op::Foreground:
        // Colour indices below 0 become 0.
        ch.foreground = std::max(w.parameter, 0);
        return true;
    case Op::Background:
        ch.background = std::max(w.parameter, 0);
        return true;
    case Op::SuperScript:
        // Super- and subscript share one field, so the later word wins, and turning either off
        // sets it to 0, clearing the other too.
        ch.script = w.on() ? 1 : 0;
        return true;
    case Op::SubScript:
        ch.script = w.on() ? -1 : 0;
        return true;
    case Op::NoSuperSub:
        ch.script = 0;
        return true;
    case Op::Up:
        // Without a parameter the raise is 6; \dn gives the same clamped value negated.
        ch.raise = std::clamp(w.hasParameter ? w.parameter : 6, -3276, 3276);
        return true;
    case Op::Down:
        ch.raise = -std::clamp(w.hasParameter ? w.parameter : 6, -3276, 3276);
        return true;
    case Op::Hidden:
        ch.hidden = w.on();
        return true;
    default:
        return false;
    }
}

/// Paragraph formatting, styles and the breaks that end paragraphs and cells.
bool RtfParser::paragraphWord(const RtfWord &w)
{
    RtfParState &par = state().paragraph;
    RtfCharState &ch = state().character;
    switch (w.op) {
    case Op::Style:
        // Writers repeat a style's properties after \s; for those that do not, the style's
        // own take their place, and anything after \s still overrides them.
        if (const auto style = m_styles.constFind(w.parameter); style != m_styles.constEnd()) {
            // Only styles already read from the style sheet are found. The character state is
            // replaced by the style's, so character formatting set before \s in the group is
            // dropped, while words after \s still apply.
            par = styled(style->paragraph, par);
            ch = style->character;
        }
        // The number is kept even for a style the sheet does not define.
        par.style = std::max(w.parameter, 0);
        return true;
    case Op::Pard:
        // \pard resets every paragraph property, table placement included, so paragraphs in a
        // table repeat \intbl after it.
        par = RtfParState{};
        return true;
    case Op::AlignLeft:
        par.alignment = Qt::AlignLeft;
        par.direct |= RtfParState::SetAlignment;
        return true;
    case Op::AlignCenter:
        par.alignment = Qt::AlignHCenter;
        par.direct |= RtfParState::SetAlignment;
        return true;
    case Op::AlignRight:
        par.alignment = Qt::AlignRight;
        par.direct |= RtfParState::SetAlignment;
        return true;
    case Op::AlignJustify:
        par.alignment = Qt::AlignJustify;
        par.direct |= RtfParState::SetAlignment;
        return true;
    case Op::LeftIndent:
        // Indents are in twips, clamped to plus or minus 31680 (spacing before and after to 0
        // through 31680), and set the direct flag that styled() honours.
        par.leftIndent = std::clamp(w.parameter, -31680, 31680);
        par.direct |= RtfParState::SetLeftIndent;
        return true;
    case Op::RightIndent:
        par.rightIndent = std::clamp(w.parameter, -31680, 31680);
        par.direct |= RtfParState::SetRightIndent;
        return true;
    case Op::FirstIndent:
        par.firstIndent = std::clamp(w.parameter, -31680, 31680);
        par.direct |= RtfParState::SetFirstIndent;
        return true;
    case Op::SpaceBefore:
        par.spaceBefore = std::clamp(w.parameter, 0, 31680);
        par.direct |= RtfParState::SetSpaceBefore;
        return true;
    case Op::SpaceAfter:
        par.spaceAfter = std::clamp(w.parameter, 0, 31680);
        par.direct |= RtfParState::SetSpaceAfter;
        return true;
    case Op::LineSpacing:
        par.lineSpacing = std::clamp(w.parameter, -31680, 31680);
        par.direct |= RtfParState::SetLineSpacing;
        return true;
    case Op::LineMultiple:
        par.lineMultiple = w.on();
        par.direct |= RtfParState::SetLineSpacing;
        return true;
    case Op::TabStop:
        // A tab stop takes the kind set by a preceding \tqr, \tqc or \tqdec, then the kind returns
        // to left: \tqr\tx4320\tx6000 gives a right tab at 4320 and a left tab at 6000. Positions
        // of 0 or less and stops past 64 are dropped.
        if (w.parameter > 0 && par.tabs.size() < 64)
            par.tabs.append(RtfTab{std::min(w.parameter, 31680), par.pendingTabType});
        par.pendingTabType = QTextOption::LeftTab;
        par.direct |= RtfParState::SetTabs;
        return true;
    case Op::TabKind:
        par.pendingTabType = QTextOption::TabType(w.arg);
        return true;
    case Op::ListOverride:
        par.listOverride = std::max(w.parameter, 0);
        par.direct |= RtfParState::SetList;
        return true;
    case Op::ListLevel:
        // Levels run 0 to 8, matching the nine levels the list table keeps.
        par.listLevel = std::clamp(w.parameter, 0, 8);
        par.direct |= RtfParState::SetList;
        return true;
    case Op::Par:
        // syncTable first puts the cursor at the paragraph's table depth, so even an empty
        // paragraph in a cell ends inside that cell.
        m_builder.syncTable(par.tableDepth(), m_row);
        m_builder.endParagraph(par, ch);
        return true;
    case Op::Page:
        m_builder.syncTable(par.tableDepth(), m_row);
        m_builder.endParagraph(par, ch, par.tableDepth() == 0); // no page break inside a table
        return true;
    case Op::Cell:
        m_builder.syncTable(1, m_row); // \cell ends a cell of the outermost table
        m_builder.endCell(par, ch);
        return true;
    case Op::NestedCell:
        // \nestcell always ends a cell of a nested table, even when the paragraph state gives a
        // depth below 2.
        m_builder.syncTable(std::max(par.tableDepth(), 2), m_row);
        m_builder.endCell(par, ch);
        return true;
    case Op::Row:
        m_builder.endRow(1, m_row); // the row's cells are all ended: no new one is entered
        return true;
    case Op::NestedRow:
        endNestedRow();
        return true;
    case Op::InTable:
        par.inTable = true;
        return true;
    case Op::TableDepth:
        par.nesting = std::clamp(w.parameter, 0, MaxTableDepth);
        return true;
    case Op::PageBreakBefore:
        par.pageBreakBefore = w.on();
        par.direct |= RtfParState::SetPageBreak;
        return true;
    case Op::Line:
        // \line inserts U+2028, a line break within the paragraph.
        special(0x2028);
        return true;
    case Op::Tab:
        special(u'\t');
        return true;
    case Op::Special:
        special(w.arg);
        return true;
    default:
        return false;
    }
}

void RtfParser::endNestedRow()
{
    // \nestrow ends a row of a table inside a table; the group around it does not leave the
    // paragraph's depth behind, so at least the second level is meant.
    m_builder.endRow(std::max(state().paragraph.tableDepth(), 2), m_nestedRow);
}

/// A table row's definition: its cells' edges, borders, shading and merges.
bool RtfParser::rowWord(const RtfWord &w)
{
    // Words inside \nesttableprops describe the nested row; all others describe the outer row.
    RtfRowDef &row = state().destination == RtfDestination::NestedRowDefinition ? m_nestedRow : m_row;
    switch (w.op) {
    case Op::RowDefaults:
        // \trowd clears the whole definition, cells included, so each row's cell words must follow
        // it again.
        row = RtfRowDef{};
        return true;
    case Op::RowLeft:
        row.left = std::clamp(w.parameter, -31680, 31680);
        return true;
    case Op::CellRight:
        // \cellx closes the cell being described: the borders, shading and merges given since the
        // last \cellx belong to it. Past MaxColumns the cell is dropped, but its pending words are
        // still cleared.
        if (row.cells.size() < MaxColumns) {
            row.pending.right = std::clamp(w.parameter, -31680, 31680);
            row.cells.append(row.pending);
        }
        row.pending = RtfCellDef{};
        row.side = -1;
        return true;
    case Op::CellBorder:
        row.side = w.arg;
        // E.g. \clbrdrb\brdrs\brdrw30\cellx2000 gives a cell whose right edge is 2000 with a
        // bottom border 30 wide.
        row.pending.border[size_t(row.side)] = 15; // a thin line until \brdrw says more
        return true;
    case Op::BorderOn:
        // A border style word only switches back on a side that \brdrnone turned off; a side just
        // named already has a width.
        if (row.side >= 0 && row.pending.border[size_t(row.side)] == 0)
            row.pending.border[size_t(row.side)] = 15;
        return true;
    case Op::BorderNone:
        if (row.side >= 0)
            row.pending.border[size_t(row.side)] = 0;
        return true;
    case Op::BorderWidth:
        // \brdrw never switches a side on: after \brdrnone the side stays 0.
        if (row.side >= 0 && row.pending.border[size_t(row.side)] != 0)
            row.pending.border[size_t(row.side)] = std::clamp(w.parameter, 1, 255);
        return true;
    case Op::BorderColor:
        // One border colour is kept per cell, whichever side was named.
        if (row.side >= 0)
            row.pending.borderColor = std::max(w.parameter, 0);
        return true;
    case Op::CellShading:
        row.pending.shading = std::max(w.parameter, 0);
        return true;
    case Op::MergeFirst:
        row.pending.mergeFirst = true;
        return true;
    case Op::Merged:
        row.pending.merged = true;
        return true;
    case Op::VerticalFirst:
        row.pending.verticalFirst = true;
        return true;
    case Op::VerticalMerged:
        row.pending.verticalMerged = true;
        return true;
    default:
        return false;
    }
}

// One inserted character takes the same path as text, under the group's formatting.
void RtfParser::special(char16_t ch)
{
    m_builder.syncTable(state().paragraph.tableDepth(), m_row);
    m_builder.appendText(QStringView(&ch, 1), state().character);
}

void RtfParser::symbol(char symbol)
{
    if (symbol == '*') {
        // \* marks the next control word; controlWord reads and clears the mark.
        m_starred = true;
        return;
    }
    const RtfDestination destination = state().destination;
    // Escaped braces and backslash are literal characters and go through text(), so they also
    // count in font and style names.
    if (symbol == '\\' || symbol == '{' || symbol == '}') {
        const char literal[1] = {symbol};
        text(QByteArrayView(literal, 1));
        return;
    }
    // Every other symbol means something only in running text.
    if (destination != RtfDestination::Text)
        return;
    switch (symbol) {
    case '~':
        // \~ is a non-breaking space, \- a soft hyphen and \_ a non-breaking hyphen.
        special(0x00A0);
        break;
    case '-':
        special(0x00AD);
        break;
    case '_':
        special(0x2011);
        break;
    case '\t':
        special(u'\t');
        break;
    case '\n':
        // A backslash before a line feed ends the paragraph as \par does.
        m_builder.syncTable(state().paragraph.tableDepth(), m_row);
        m_builder.endParagraph(state().paragraph, state().character);
        break;
    default:
        break;
    }
}

void RtfParser::text(QByteArrayView bytes)
{
    switch (state().destination) {
    case RtfDestination::Text:
        m_builder.syncTable(state().paragraph.tableDepth(), m_row);
        // Bytes go to the builder undecoded; it decodes them under the code page it finds for the
        // character state.
        m_builder.appendBytes(bytes, state().character);
        return;
    case RtfDestination::FontTable:
        // Raw name bytes build up until a ;, where commitFont decodes them under the entry's code
        // page.
        for (const char c : bytes) {
            if (c == ';')
                commitFont();
            else
                m_fontName.append(c);
        }
        return;
    case RtfDestination::ColorTable:
        // Only ; matters here: each ; adds one colour, so a ; with no channel words before it adds
        // the automatic entry.
        for (const char c : bytes)
            if (c == ';')
                commitColor();
        return;
    case RtfDestination::FieldInstruction:
        // The cap is checked before each chunk, so the instruction can grow somewhat past 4096.
        if (m_fieldInstruction.size() < 4096)
            RtfCodePage::decode(bytes, m_builder.codePageFor(state().character), m_fieldInstruction);
        return;
    case RtfDestination::LevelText:
        // Its length and level placeholders come as \'xx; no label is longer than a line.
        if (m_levelText.size() < 256)
            RtfCodePage::decode(bytes, m_builder.codePageFor(RtfCharState{}), m_levelText);
        return;
    case RtfDestination::Picture:
        // Hex digits are kept as text, two per byte, hence twice MaxPictureBytes; a chunk that
        // would pass the cap is dropped.
        if (m_picture.hex.size() + bytes.size() <= MaxPictureBytes * 2)
            m_picture.hex.append(bytes);
        return;
    case RtfDestination::StyleSheet:
        // A ; ends the entry; names are capped at 256 bytes.
        for (const char c : bytes) {
            if (c == ';')
                commitStyle();
            else if (m_styleName.size() < 256)
                m_styleName.append(c);
        }
        return;
    default:
        return;
    }
}

// \'xx is one raw byte, decoded like text only where text is read; in pictures, colour tables and
// list tables it is dropped.
void RtfParser::hexByte(unsigned char byte)
{
    const char raw[1] = {char(byte)};
    const RtfDestination destination = state().destination;
    if (destination == RtfDestination::Text || destination == RtfDestination::FontTable
        || destination == RtfDestination::StyleSheet || destination == RtfDestination::LevelText
        || destination == RtfDestination::FieldInstruction)
        text(QByteArrayView(raw, 1));
}

void RtfParser::endFieldInstruction()
{
    // HYPERLINK "address", or HYPERLINK \l "bookmark" for a place in the document itself.
    static const QRegularExpression hyperlink(
        uR"re(^\s*HYPERLINK\s+(?:\\([lmnot])\s+)?(?:"([^"]*)"|(\S+)))re"_s);
    // The instruction is matched from its start; any other field type leaves m_fieldLink empty, as
    // \field left it.
    const QRegularExpressionMatch match = hyperlink.match(m_fieldInstruction);
    if (!match.hasMatch())
        return;
    // A quoted address may hold spaces; an unquoted one ends at the first white space.
    QString address = match.captured(2).isEmpty() ? match.captured(3) : match.captured(2);
    address.replace(u"\\\\"_s, u"\\"_s); // a backslash is doubled in a field's argument
    // With \l the target is a bookmark in this document, so it gets a leading #: HYPERLINK \l
    // "Intro" gives #Intro. Any other switch letter is matched and then dropped.
    m_fieldLink = match.captured(1) == u"l" ? u'#' + address : address;
}

void RtfParser::commitFont()
{
    RtfCodePage::decode(m_fontName, m_fontCodePage, m_fontText);
    QString name;
    for (const QChar c : std::as_const(m_fontText))
        if (c.unicode() >= 0x20) // control codes are no part of a name, and cannot be written back
            name.append(c);
    name = name.trimmed();
    // An entry with no number or with an empty name is dropped.
    if (m_fontNumber >= 0 && !name.isEmpty())
        m_builder.setFont(m_fontNumber, name, m_fontCodePage);
    // Reset so the next entry, or a second commit from a closing brace, starts empty.
    m_fontNumber = -1;
    m_fontName.clear();
    m_fontText.clear();
    m_fontCodePage = 0;
}

void RtfParser::commitStyle()
{
    // Style names are decoded under the code page of a default character state.
    const int code = m_builder.codePageFor(RtfCharState{});
    QString name;
    RtfCodePage::decode(m_styleName, code, name);
    m_styleName.clear();
    RtfGroupState &entry = state();
    // The style is the paragraph and character state of the entry's group at its ;, which the
    // entry's own words have set.
    RtfStyle style{entry.paragraph, entry.character, name.trimmed()};
    style.paragraph.style = m_styleNumber;
    // Character, section and table styles (number -1) and entries past 4096 are not stored; a
    // repeated number replaces the earlier entry.
    if (m_styleNumber >= 0 && m_styles.size() < 4096) {
        m_styles.insert(m_styleNumber, style);
        m_builder.setStyleName(m_styleNumber, style.name);
    }
    m_styleNumber = 0; // an entry without \s is the normal style
}

void RtfParser::commitColor()
{
    // No channel given means the automatic colour, an invalid QColor. A channel left out is 0:
    // \red255\blue128; gives (255, 0, 128).
    if (m_red < 0 && m_green < 0 && m_blue < 0)
        m_builder.addColor(QColor());
    else
        m_builder.addColor(QColor(std::max(m_red, 0), std::max(m_green, 0), std::max(m_blue, 0)));
    // Unset again for the next entry.
    m_red = m_green = m_blue = -1;
}

} // namespace Orvo::Words
