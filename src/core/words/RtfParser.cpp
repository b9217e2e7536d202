#include "core/words/RtfParser.h"

#include "core/words/RtfCodePage.h"

#include <QRegularExpression>

#include <string_view>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace Orvo::Words {

namespace {

enum class Op {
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

struct Entry {
    Op op;
    char16_t ch = 0;
};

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
        for (const char *w :
             {"header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr", "footerf"})
            t[w] = {Op::HeaderFooter};
        t["fldinst"] = {Op::FieldInstruction};
        t["fldrslt"] = {Op::FieldResult};
        t["pn"] = {Op::OldList};
        t["stylesheet"] = {Op::StyleSheet};
        t["pict"] = {Op::Picture};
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
        t["striked"] = {Op::Strike};
        t["f"] = {Op::Font};
        t["fs"] = {Op::FontSize};
        t["cf"] = {Op::Foreground};
        t["cb"] = {Op::Background};
        t["chcbpat"] = {Op::Background};
        t["highlight"] = {Op::Background};
        t["super"] = {Op::SuperScript};
        t["sub"] = {Op::SubScript};
        t["nosupersub"] = {Op::NoSuperSub};
        t["up"] = {Op::Up};
        t["dn"] = {Op::Down};
        t["v"] = {Op::Hidden};
        t["s"] = {Op::Style};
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
        for (const char *w : {"par", "sect", "nestrow"})
            t[w] = {Op::Par};
        t["row"] = {Op::Row};
        t["nestcell"] = {Op::NestedCell};
        t["trowd"] = {Op::RowDefaults};
        t["trleft"] = {Op::RowLeft};
        t["cellx"] = {Op::CellRight};
        t["intbl"] = {Op::InTable};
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

bool isHeaderOp(Op op) { return op >= Op::FontCharset; }

/// A style's paragraph properties under those the paragraph set itself. Writers put \s before
/// or after the direct words (one writes "\pard\plain\qc\s28"): either way the direct ones win.
RtfParState styled(const RtfParState &style, const RtfParState &own)
{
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
    keep(RtfParState::SetLineSpacing, &RtfParState::lineMultiple);
    keep(RtfParState::SetTabs, &RtfParState::tabs);
    keep(RtfParState::SetList, &RtfParState::listOverride);
    keep(RtfParState::SetList, &RtfParState::listLevel);
    keep(RtfParState::SetOldList, &RtfParState::oldStyleList);
    keep(RtfParState::SetPageBreak, &RtfParState::pageBreakBefore);
    result.pendingTabType = own.pendingTabType;
    result.inTable = own.inTable; // a table is the paragraph's place, never a style's
    result.direct = direct;
    return result;
}

bool opensTable(Op op)
{
    return op == Op::FontTable || op == Op::ColorTable || op == Op::ListTable || op == Op::ListOverrideTable
        || op == Op::OldList || op == Op::StyleSheet;
}

} // namespace

RtfParser::RtfParser(QByteArrayView rtf, RtfDocumentBuilder &builder)
    : m_rtf(rtf), m_tokens(rtf), m_builder(builder)
{
}

void RtfParser::pictureWord(int op, int kind, int p)
{
    switch (Op(op)) {
    case Op::PictureKind:
        m_picture.kind = RtfPicture::Kind(kind);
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

bool RtfParser::run(QString &error)
{
    using Kind = RtfTokenizer::Kind;
    RtfTokenizer::Token token = m_tokens.next();
    const RtfTokenizer::Token first = m_tokens.next();
    if (token.kind != Kind::GroupOpen || first.kind != Kind::Word || first.word != "rtf") {
        error = u"The file is not an RTF document: it does not start with {\\rtf."_s;
        return false;
    }
    m_stack.append(RtfGroupState{});
    for (;;) {
        m_tokenStart = m_tokens.position();
        token = m_tokens.next();
        switch (token.kind) {
        case Kind::GroupOpen:
            if (m_stack.size() >= MaxDepth) {
                error = u"The RTF document nests groups more than %1 deep at byte %2."_s.arg(MaxDepth).arg(
                    m_tokens.position());
                return false;
            }
            m_stack.append(m_stack.last());
            m_stack.last().groupStart = m_tokenStart;
            m_stack.last().kept = RtfGroupState::Kept::None;
            m_skip = 0;
            m_starred = false;
            break;
        case Kind::GroupClose:
            endGroup();
            if (m_stack.isEmpty())
                return true; // anything after the document's closing brace is not part of it
            break;
        case Kind::Word:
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
            if (state().destination == RtfDestination::Picture) {
                if (m_picture.binary.size() + token.word.size() <= MaxPictureBytes)
                    m_picture.binary.append(token.word);
                break;
            }
            skipFallback(); // objects: not text
            break;
        case Kind::Truncated:
            error = u"The RTF document is truncated: it ends inside a control word or binary data."_s;
            return false;
        case Kind::End:
            error = u"The RTF document is truncated: %1 group(s) are still open at its end."_s.arg(
                m_stack.size());
            return false;
        }
    }
}

bool RtfParser::skipFallback()
{
    if (m_skip <= 0)
        return false;
    --m_skip;
    return true;
}

void RtfParser::endGroup()
{
    m_skip = 0;
    m_starred = false;
    const RtfGroupState closing = m_stack.takeLast();
    if (closing.destination == RtfDestination::FontTable)
        commitFont();
    if (closing.destination == RtfDestination::FieldInstruction && !m_stack.isEmpty()
        && state().destination != RtfDestination::FieldInstruction)
        endFieldInstruction();
    if (closing.destination == RtfDestination::LevelText && !m_stack.isEmpty()
        && state().destination != RtfDestination::LevelText && !m_levels.isEmpty())
        m_levels.last().text = m_levelText;
    if (closing.destination == RtfDestination::Picture
        && (m_stack.isEmpty() || state().destination != RtfDestination::Picture)) {
        // The picture's own words, from \pict to the closing brace, in a group of their own:
        // text or formatting the group held before \pict is already in the document and must
        // not come back a second time when an unshown picture is written out again.
        const qsizetype end = std::min(m_tokens.position(), m_rtf.size());
        const QByteArray group =
            '{' + m_rtf.sliced(closing.pictureStart, end - closing.pictureStart).toByteArray();
        m_builder.syncTable(closing.paragraph.inTable, m_row);
        m_builder.appendPicture(m_picture, group, closing.character);
        m_picture = RtfPicture{};
    }
    if (closing.kept != RtfGroupState::Kept::None && !m_stack.isEmpty()) {
        const qsizetype end = std::min(m_tokens.position(), m_rtf.size());
        const QByteArrayView group = m_rtf.sliced(closing.groupStart, end - closing.groupStart);
        if (closing.kept == RtfGroupState::Kept::Footnote) {
            m_builder.syncTable(state().paragraph.inTable, m_row);
            m_builder.appendFootnote(group, state().character);
        } else {
            m_builder.keepHeaderFooter(group);
        }
    }
    if (m_stack.isEmpty())
        m_builder.finish(closing.paragraph);
}

void RtfParser::controlWord(QByteArrayView word, bool hasParameter, int parameter)
{
    RtfGroupState &current = state();
    const auto &table = words();
    const auto found = table.find(std::string_view(word.data(), size_t(word.size())));
    if (m_starred) {
        // "\*" marks a destination a reader may ignore; we read only the ones we know.
        m_starred = false;
        if (found == table.end()
            || (found->second.op != Op::ListTable && found->second.op != Op::ListOverrideTable
                && found->second.op != Op::OldList && found->second.op != Op::ShapePicture
                && found->second.op != Op::FieldInstruction && found->second.op != Op::Footnote
                && found->second.op != Op::HeaderFooter)) {
            current.destination = RtfDestination::Skip;
            return;
        }
    }
    if (found == table.end())
        return;
    const Op op = found->second.op;
    const int p = parameter;
    const bool on = !hasParameter || parameter != 0;
    if ((current.destination == RtfDestination::Skip || current.destination == RtfDestination::Picture)
        && opensTable(op)) {
        // A table met inside a picture or a skipped group belongs to that group, which is kept
        // or dropped whole: reading it would redefine the document's own fonts, colours, lists
        // or styles.
        current.destination = RtfDestination::Skip;
        return;
    }
    switch (op) {
    case Op::FontTable:
        current.destination = RtfDestination::FontTable;
        return;
    case Op::ColorTable:
        current.destination = RtfDestination::ColorTable;
        return;
    case Op::ListTable:
        current.destination = RtfDestination::ListTable;
        return;
    case Op::ListOverrideTable:
        current.destination = RtfDestination::ListOverrideTable;
        return;
    case Op::LevelText:
        if (current.destination == RtfDestination::ListTable) {
            current.destination = RtfDestination::LevelText;
            m_levelText.clear();
        } else {
            current.destination = RtfDestination::Skip; // an override's own levels: not read
        }
        return;
    case Op::Footnote:
    case Op::HeaderFooter:
        // Not shown in the text, but kept whole to be written back.
        if (current.destination == RtfDestination::Text)
            current.kept =
                op == Op::Footnote ? RtfGroupState::Kept::Footnote : RtfGroupState::Kept::HeaderFooter;
        current.destination = RtfDestination::Skip;
        return;
    case Op::Field:
        if (current.destination == RtfDestination::Text) {
            m_fieldInstruction.clear();
            m_fieldLink.clear();
        }
        return;
    case Op::FieldInstruction:
        current.destination = current.destination == RtfDestination::Text ? RtfDestination::FieldInstruction
                                                                          : RtfDestination::Skip;
        return;
    case Op::FieldResult:
        // The field's shown text: a hyperlink's carries its address.
        if (current.destination == RtfDestination::Text && !m_fieldLink.isEmpty())
            current.character.link = m_fieldLink;
        return;
    case Op::OldList:
        current.destination = RtfDestination::OldList;
        return;
    case Op::StyleSheet:
        current.destination = RtfDestination::StyleSheet;
        return;
    case Op::ShapePicture:
        return; // a wrapper around the \pict that follows
    case Op::Picture:
        if (current.destination != RtfDestination::Text)
            current.destination = RtfDestination::Skip;
        else {
            current.destination = RtfDestination::Picture;
            current.pictureStart = m_tokenStart;
            m_picture = RtfPicture{};
        }
        return;
    case Op::SkipGroup:
        current.destination = RtfDestination::Skip;
        return;
    case Op::Unicode:
        if (hasParameter) {
            const char16_t ch = char16_t(p < 0 ? p + 65536 : p);
            if (current.destination == RtfDestination::Text) {
                m_builder.syncTable(current.paragraph.inTable, m_row);
                m_builder.appendText(QStringView(&ch, 1), current.character);
            } else if (current.destination == RtfDestination::LevelText) {
                m_levelText.append(QChar(ch));
            } else if (current.destination == RtfDestination::FieldInstruction) {
                if (m_fieldInstruction.size() < 4096)
                    m_fieldInstruction.append(QChar(ch));
            } else if (current.destination == RtfDestination::FontTable) {
                RtfCodePage::decode(m_fontName, m_fontCodePage, m_fontText);
                m_fontName.clear();
                m_fontText.append(QChar(ch));
            }
            m_skip = current.unicodeSkip;
        }
        return;
    case Op::UnicodeSkip:
        current.unicodeSkip = std::clamp(p, 0, 16);
        return;
    default:
        break;
    }
    switch (current.destination) {
    case RtfDestination::FontTable:
        if (op == Op::Font && hasParameter) {
            commitFont();
            m_fontNumber = p;
        } else if (op == Op::FontCharset) {
            m_fontCodePage = RtfCodePage::fromCharset(p);
        } else if (op == Op::FontCodePage) {
            m_fontCodePage = p;
        }
        return;
    case RtfDestination::ColorTable:
        if (op == Op::Red)
            m_red = std::clamp(p, 0, 255);
        else if (op == Op::Green)
            m_green = std::clamp(p, 0, 255);
        else if (op == Op::Blue)
            m_blue = std::clamp(p, 0, 255);
        return;
    case RtfDestination::ListTable:
        if (op == Op::List) {
            m_levels.clear();
        } else if (op == Op::ListLevelDefinition) {
            if (m_levels.size() < 9)
                m_levels.append(RtfListLevel{});
        } else if (op == Op::LevelFormat && !m_levels.isEmpty()) {
            m_levels.last().format = p;
        } else if (op == Op::ListId) {
            m_builder.setListLevels(p, m_levels);
        }
        return;
    case RtfDestination::ListOverrideTable:
        if (op == Op::ListId)
            m_overrideListId = p;
        else if (op == Op::ListOverride)
            m_builder.setListOverride(p, m_overrideListId);
        return;
    case RtfDestination::OldList:
        if ((op == Op::OldBullet || op == Op::OldNumber) && m_stack.size() >= 2) {
            // The \pn group describes the paragraph it sits in, which outlives the group.
            RtfParState &paragraph = m_stack[m_stack.size() - 2].paragraph;
            paragraph.oldStyleList = op == Op::OldBullet ? RtfListKind::Bullet : RtfListKind::Numbered;
            paragraph.direct |= RtfParState::SetOldList;
        }
        return;
    case RtfDestination::Skip:
    case RtfDestination::LevelText:
    case RtfDestination::FieldInstruction:
        return;
    case RtfDestination::Picture:
        pictureWord(int(op), found->second.ch, p);
        return;
    case RtfDestination::StyleSheet:
        // An entry sets the properties its paragraphs take; nothing in it is text.
        if (op == Op::Style) {
            m_styleNumber = std::max(p, 0);
            return;
        }
        if (op == Op::OtherStyle) {
            m_styleNumber = -1; // character, section and table styles: their properties are repeated
            return;
        }
        if (op == Op::Par || op == Op::Page || op == Op::Line || op == Op::Tab || op == Op::Cell
            || op == Op::Row || op == Op::NestedCell || op == Op::Special)
            return;
        break;
    case RtfDestination::Text:
        break;
    }
    if (isHeaderOp(op))
        return;
    RtfCharState &ch = current.character;
    RtfParState &par = current.paragraph;
    switch (op) {
    case Op::Ansi:
        m_builder.setAnsiCodePage(1252);
        break;
    case Op::Mac:
        m_builder.setAnsiCodePage(10000);
        break;
    case Op::Pc:
        m_builder.setAnsiCodePage(437);
        break;
    case Op::Pca:
        m_builder.setAnsiCodePage(850);
        break;
    case Op::AnsiCodePage:
        if (p > 0)
            m_builder.setAnsiCodePage(p);
        break;
    case Op::DefaultFont:
        m_builder.setDefaultFont(p);
        break;
    case Op::PaperWidth:
        if (p > 0)
            m_builder.pageSetup().paperWidth = std::min(p, MaxPaperTwips);
        break;
    case Op::PaperHeight:
        if (p > 0)
            m_builder.pageSetup().paperHeight = std::min(p, MaxPaperTwips);
        break;
    case Op::MarginLeft:
        m_builder.pageSetup().marginLeft = std::clamp(p, 0, MaxPaperTwips / 3);
        break;
    case Op::MarginRight:
        m_builder.pageSetup().marginRight = std::clamp(p, 0, MaxPaperTwips / 3);
        break;
    case Op::MarginTop:
        m_builder.pageSetup().marginTop = std::clamp(p, 0, MaxPaperTwips / 3);
        break;
    case Op::MarginBottom:
        m_builder.pageSetup().marginBottom = std::clamp(p, 0, MaxPaperTwips / 3);
        break;
    case Op::Landscape:
        m_builder.pageSetup().landscape = true;
        break;
    case Op::Plain:
        ch = RtfCharState{};
        break;
    case Op::Bold:
        ch.bold = on;
        break;
    case Op::Italic:
        ch.italic = on;
        break;
    case Op::Underline:
        ch.underline = on;
        break;
    case Op::UnderlineNone:
        ch.underline = false;
        break;
    case Op::Strike:
        ch.strike = on;
        break;
    case Op::Font:
        if (hasParameter)
            ch.font = p;
        break;
    case Op::FontSize:
        if (p > 0)
            ch.halfPoints = std::min(p, 3276);
        break;
    case Op::Foreground:
        ch.foreground = std::max(p, 0);
        break;
    case Op::Background:
        ch.background = std::max(p, 0);
        break;
    case Op::SuperScript:
        ch.script = on ? 1 : 0;
        break;
    case Op::SubScript:
        ch.script = on ? -1 : 0;
        break;
    case Op::NoSuperSub:
        ch.script = 0;
        break;
    case Op::Up:
        ch.raise = std::clamp(hasParameter ? p : 6, -3276, 3276);
        break;
    case Op::Down:
        ch.raise = -std::clamp(hasParameter ? p : 6, -3276, 3276);
        break;
    case Op::Hidden:
        ch.hidden = on;
        break;
    case Op::Style:
        // Writers repeat a style's properties after \s; for those that do not, the style's
        // own take their place, and anything after \s still overrides them.
        if (const auto style = m_styles.constFind(p); style != m_styles.constEnd()) {
            par = styled(style->paragraph, par);
            ch = style->character;
        }
        par.style = std::max(p, 0);
        break;
    case Op::Pard:
        par = RtfParState{};
        break;
    case Op::AlignLeft:
        par.alignment = Qt::AlignLeft;
        par.direct |= RtfParState::SetAlignment;
        break;
    case Op::AlignCenter:
        par.alignment = Qt::AlignHCenter;
        par.direct |= RtfParState::SetAlignment;
        break;
    case Op::AlignRight:
        par.alignment = Qt::AlignRight;
        par.direct |= RtfParState::SetAlignment;
        break;
    case Op::AlignJustify:
        par.alignment = Qt::AlignJustify;
        par.direct |= RtfParState::SetAlignment;
        break;
    case Op::LeftIndent:
        par.leftIndent = std::clamp(p, -31680, 31680);
        par.direct |= RtfParState::SetLeftIndent;
        break;
    case Op::RightIndent:
        par.rightIndent = std::clamp(p, -31680, 31680);
        par.direct |= RtfParState::SetRightIndent;
        break;
    case Op::FirstIndent:
        par.firstIndent = std::clamp(p, -31680, 31680);
        par.direct |= RtfParState::SetFirstIndent;
        break;
    case Op::SpaceBefore:
        par.spaceBefore = std::clamp(p, 0, 31680);
        par.direct |= RtfParState::SetSpaceBefore;
        break;
    case Op::SpaceAfter:
        par.spaceAfter = std::clamp(p, 0, 31680);
        par.direct |= RtfParState::SetSpaceAfter;
        break;
    case Op::LineSpacing:
        par.lineSpacing = std::clamp(p, -31680, 31680);
        par.direct |= RtfParState::SetLineSpacing;
        break;
    case Op::LineMultiple:
        par.lineMultiple = on;
        par.direct |= RtfParState::SetLineSpacing;
        break;
    case Op::TabStop:
        if (p > 0 && par.tabs.size() < 64)
            par.tabs.append(RtfTab{std::min(p, 31680), par.pendingTabType});
        par.pendingTabType = QTextOption::LeftTab;
        par.direct |= RtfParState::SetTabs;
        break;
    case Op::TabKind:
        par.pendingTabType = QTextOption::TabType(found->second.ch);
        break;
    case Op::ListOverride:
        par.listOverride = std::max(p, 0);
        par.direct |= RtfParState::SetList;
        break;
    case Op::ListLevel:
        par.listLevel = std::clamp(p, 0, 8);
        par.direct |= RtfParState::SetList;
        break;
    case Op::Par:
        m_builder.syncTable(par.inTable, m_row);
        m_builder.endParagraph(par, ch);
        break;
    case Op::Page:
        m_builder.syncTable(par.inTable, m_row);
        m_builder.endParagraph(par, ch, !par.inTable); // no page break inside a table
        break;
    case Op::Cell:
        m_builder.syncTable(true, m_row);
        m_builder.endCell(par, ch);
        break;
    case Op::Row:
        m_builder.endRow(m_row); // the row's cells are all ended: no new one is entered

        break;
    case Op::InTable:
        par.inTable = true;
        break;
    case Op::RowDefaults:
        m_row = RtfRowDef{};
        break;
    case Op::RowLeft:
        m_row.left = std::clamp(p, -31680, 31680);
        break;
    case Op::CellRight:
        if (m_row.cells.size() < MaxColumns) {
            m_row.pending.right = std::clamp(p, -31680, 31680);
            m_row.cells.append(m_row.pending);
        }
        m_row.pending = RtfCellDef{};
        m_row.side = -1;
        break;
    case Op::CellBorder:
        m_row.side = found->second.ch;
        m_row.pending.border[size_t(m_row.side)] = 15; // a thin line until \brdrw says more
        break;
    case Op::BorderOn:
        if (m_row.side >= 0 && m_row.pending.border[size_t(m_row.side)] == 0)
            m_row.pending.border[size_t(m_row.side)] = 15;
        break;
    case Op::BorderNone:
        if (m_row.side >= 0)
            m_row.pending.border[size_t(m_row.side)] = 0;
        break;
    case Op::BorderWidth:
        if (m_row.side >= 0 && m_row.pending.border[size_t(m_row.side)] != 0)
            m_row.pending.border[size_t(m_row.side)] = std::clamp(p, 1, 255);
        break;
    case Op::BorderColor:
        if (m_row.side >= 0)
            m_row.pending.borderColor = std::max(p, 0);
        break;
    case Op::CellShading:
        m_row.pending.shading = std::max(p, 0);
        break;
    case Op::MergeFirst:
        m_row.pending.mergeFirst = true;
        break;
    case Op::Merged:
        m_row.pending.merged = true;
        break;
    case Op::VerticalFirst:
        m_row.pending.verticalFirst = true;
        break;
    case Op::VerticalMerged:
        m_row.pending.verticalMerged = true;
        break;
    case Op::PageBreakBefore:
        par.pageBreakBefore = on;
        par.direct |= RtfParState::SetPageBreak;
        break;
    case Op::Line:
        special(0x2028);
        break;
    case Op::Tab:
    case Op::NestedCell: // tables inside tables become one: their cells run on, tab-separated
        special(u'\t');
        break;
    case Op::Special:
        special(found->second.ch);
        break;
    default:
        break;
    }
}

void RtfParser::special(char16_t ch)
{
    m_builder.syncTable(state().paragraph.inTable, m_row);
    m_builder.appendText(QStringView(&ch, 1), state().character);
}

void RtfParser::symbol(char symbol)
{
    if (symbol == '*') {
        m_starred = true;
        return;
    }
    const RtfDestination destination = state().destination;
    if (symbol == '\\' || symbol == '{' || symbol == '}') {
        const char literal[1] = {symbol};
        text(QByteArrayView(literal, 1));
        return;
    }
    if (destination != RtfDestination::Text)
        return;
    switch (symbol) {
    case '~':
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
        m_builder.syncTable(state().paragraph.inTable, m_row);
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
        m_builder.syncTable(state().paragraph.inTable, m_row);
        m_builder.appendBytes(bytes, state().character);
        return;
    case RtfDestination::FontTable:
        for (const char c : bytes) {
            if (c == ';')
                commitFont();
            else
                m_fontName.append(c);
        }
        return;
    case RtfDestination::ColorTable:
        for (const char c : bytes)
            if (c == ';')
                commitColor();
        return;
    case RtfDestination::FieldInstruction:
        if (m_fieldInstruction.size() < 4096)
            RtfCodePage::decode(bytes, m_builder.codePageFor(state().character), m_fieldInstruction);
        return;
    case RtfDestination::LevelText:
        // Its length and level placeholders come as \'xx; no label is longer than a line.
        if (m_levelText.size() < 256)
            RtfCodePage::decode(bytes, m_builder.codePageFor(RtfCharState{}), m_levelText);
        return;
    case RtfDestination::Picture:
        if (m_picture.hex.size() + bytes.size() <= MaxPictureBytes * 2)
            m_picture.hex.append(bytes);
        return;
    case RtfDestination::StyleSheet:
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
    const QRegularExpressionMatch match = hyperlink.match(m_fieldInstruction);
    if (!match.hasMatch())
        return;
    QString address = match.captured(2).isEmpty() ? match.captured(3) : match.captured(2);
    address.replace(u"\\\\"_s, u"\\"_s); // a backslash is doubled in a field's argument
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
    if (m_fontNumber >= 0 && !name.isEmpty())
        m_builder.setFont(m_fontNumber, name, m_fontCodePage);
    m_fontNumber = -1;
    m_fontName.clear();
    m_fontText.clear();
    m_fontCodePage = 0;
}

void RtfParser::commitStyle()
{
    const int code = m_builder.codePageFor(RtfCharState{});
    QString name;
    RtfCodePage::decode(m_styleName, code, name);
    m_styleName.clear();
    RtfGroupState &entry = state();
    RtfStyle style{entry.paragraph, entry.character, name.trimmed()};
    style.paragraph.style = m_styleNumber;
    if (m_styleNumber >= 0 && m_styles.size() < 4096) {
        m_styles.insert(m_styleNumber, style);
        m_builder.setStyleName(m_styleNumber, style.name);
    }
    m_styleNumber = 0; // an entry without \s is the normal style
}

void RtfParser::commitColor()
{
    if (m_red < 0 && m_green < 0 && m_blue < 0)
        m_builder.addColor(QColor());
    else
        m_builder.addColor(QColor(std::max(m_red, 0), std::max(m_green, 0), std::max(m_blue, 0)));
    m_red = m_green = m_blue = -1;
}

} // namespace Orvo::Words
