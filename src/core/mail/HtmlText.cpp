#include "core/mail/HtmlText.h"

#include <QSet>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

namespace Orvo::Mail {

namespace {

QByteArray nameOf(const xmlNode *node)
{
    return QByteArray(reinterpret_cast<const char *>(node->name)).toLower();
}

QString attribute(const xmlNode *node, const char *name)
{
    xmlChar *value = xmlGetProp(node, reinterpret_cast<const xmlChar *>(name));
    const QString text =
        value ? QString::fromUtf8(reinterpret_cast<const char *>(value)).trimmed() : QString();
    xmlFree(value);
    return text;
}

/// Collects text with the line breaks the blocks ask for: a break is written only when text
/// follows it, so empty blocks and trailing breaks leave no blank lines behind.
class Layout {
public:
    void text(const QString &words, bool preformatted)
    {
        if (preformatted) {
            if (words.isEmpty())
                return;
            flushBreaks();
            m_out += words;
            m_space = false;
            return;
        }
        for (const QChar c : words) {
            if (c.isSpace()) {
                m_space = true;
                continue;
            }
            flushBreaks();
            if (m_space && !m_out.isEmpty() && !m_out.endsWith(QLatin1Char('\n'))
                && !m_out.endsWith(QLatin1Char('\t')) && !m_out.endsWith(QLatin1Char(' ')))
                m_out += QLatin1Char(' ');
            m_space = false;
            m_out += c;
        }
    }
    /// Ends the line (1) or the paragraph (2) before whatever comes next.
    void lineBreak(int lines)
    {
        m_breaks = qMax(m_breaks, lines);
        m_space = false;
    }
    /// A hard break (<br>): each one counts, even several in a row.
    void forcedBreak()
    {
        flushBreaks();
        m_out += QLatin1Char('\n');
        m_space = false;
    }
    void cellBreak()
    {
        if (!m_out.isEmpty() && !m_out.endsWith(QLatin1Char('\n')) && m_breaks == 0)
            m_out += QLatin1Char('\t');
        m_space = false;
    }
    /// Starts a line with a marker ("• ", "2. ") at `depth` list levels.
    void marker(const QString &mark, int depth)
    {
        lineBreak(1);
        flushBreaks();
        m_out += QString(2 * qMax(0, depth - 1), QLatin1Char(' ')) + mark;
        m_space = false;
    }
    QString result() const { return m_out; }
    /// Whether the text so far ends with `words` (trailing blanks aside).
    bool endsWith(const QString &words) const
    {
        qsizetype end = m_out.size();
        while (end > 0 && m_out.at(end - 1).isSpace())
            --end;
        return QStringView(m_out).left(end).endsWith(words);
    }

private:
    void flushBreaks()
    {
        if (m_breaks == 0 || m_out.isEmpty()) {
            m_breaks = 0;
            return;
        }
        while (m_out.endsWith(QLatin1Char(' ')))
            m_out.chop(1);
        int present = 0;
        for (qsizetype i = m_out.size() - 1; i >= 0 && m_out.at(i) == QLatin1Char('\n'); --i)
            ++present;
        for (int i = present; i < m_breaks; ++i)
            m_out += QLatin1Char('\n');
        m_breaks = 0;
    }

    QString m_out;
    int m_breaks = 0;
    bool m_space = false;
};

// Never shown as text: code, style sheets, the head and embedded objects.
const QSet<QByteArray> Hidden = {"script", "style", "head",     "title",  "template", "object", "embed",
                                 "iframe", "frame", "frameset", "applet", "svg",      "math",   "noembed"};
// Blocks set apart from their neighbours by an empty line.
const QSet<QByteArray> Paragraphs = {"p",  "h1",         "h2",      "h3",     "h4",      "h5",
                                     "h6", "blockquote", "pre",     "table",  "ul",      "ol",
                                     "dl", "hr",         "address", "figure", "fieldset"};
// Blocks that only start a new line.
const QSet<QByteArray> Lines = {"div",     "tr",     "section", "article", "header",     "footer",
                                "nav",     "aside",  "main",    "form",    "dt",         "dd",
                                "caption", "center", "details", "summary", "figcaption", "tbody",
                                "thead",   "tfoot",  "body",    "html"};

struct Walker {
    Layout layout;
    int preformatted = 0;
    QList<int> lists; // per open list: the next number, or -1 for bullets

    void children(const xmlNode *node)
    {
        for (const xmlNode *child = node->children; child; child = child->next)
            visit(child);
    }

    void visit(const xmlNode *node)
    {
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            layout.text(QString::fromUtf8(reinterpret_cast<const char *>(node->content)), preformatted > 0);
            return;
        }
        if (node->type != XML_ELEMENT_NODE)
            return; // comments, processing instructions
        const QByteArray name = nameOf(node);
        if (Hidden.contains(name))
            return;
        if (name == "br") {
            layout.forcedBreak();
            return;
        }
        if (name == "img") {
            const QString alt = attribute(node, "alt");
            if (!alt.isEmpty())
                layout.text(QStringLiteral("[") + alt + QStringLiteral("]"), false);
            return;
        }
        if (name == "td" || name == "th") {
            layout.cellBreak();
            children(node);
            return;
        }
        if (name == "li") {
            int &next = lists.isEmpty() ? bullet : lists.last();
            layout.marker(next < 0 ? QStringLiteral("• ") : QStringLiteral("%1. ").arg(next++),
                          int(lists.size()));
            children(node);
            layout.lineBreak(1);
            return;
        }
        if (name == "a") {
            children(node);
            link(attribute(node, "href"));
            return;
        }
        const bool list = name == "ul" || name == "ol";
        // A list inside a list item continues the item's lines instead of starting a paragraph.
        const int breaks = Paragraphs.contains(name) && !(list && !lists.isEmpty()) ? 2
            : Lines.contains(name) || list                                          ? 1
                                                                                    : 0;
        // Inline elements (b, span, i) leave the words around them as they were.
        if (breaks > 0)
            layout.lineBreak(breaks);
        if (list) {
            bool ok = false;
            const int start = attribute(node, "start").toInt(&ok);
            lists << (name == "ol" ? (ok ? start : 1) : -1);
        }
        if (name == "pre")
            ++preformatted;
        children(node);
        if (name == "pre")
            --preformatted;
        if (list)
            lists.removeLast();
        if (breaks > 0)
            layout.lineBreak(breaks);
    }

    void link(const QString &href)
    {
        // Only addresses a reader can use elsewhere; script and page-internal links say nothing.
        QString shown = href;
        if (shown.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
            shown = shown.mid(7);
        if (shown.isEmpty() || shown.startsWith(QLatin1Char('#'))
            || shown.startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive)
            || shown.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
            return;
        // A link whose text is its address already shows it.
        if (layout.endsWith(shown))
            return;
        layout.text(QStringLiteral(" <") + shown + QStringLiteral(">"), false);
    }

    int bullet = -1; // a list item outside any list
};

} // namespace

QString HtmlText::toText(const QByteArray &html)
{
    // NONET: no external entity or DTD is fetched; the tree is only read, nothing it names
    // is loaded. The text arrives in UTF-8 from the MIME layer; the encoding given here
    // outranks whatever charset the markup itself declares.
    htmlDocPtr document =
        htmlReadMemory(html.constData(), int(html.size()), nullptr, "UTF-8",
                       HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER);
    if (!document)
        return QString::fromUtf8(html);
    Walker walker;
    for (const xmlNode *node = document->children; node; node = node->next)
        walker.visit(node);
    xmlFreeDoc(document);
    return walker.layout.result();
}

} // namespace Orvo::Mail
