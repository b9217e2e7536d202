/*
 * Reads and writes bookmark files in the Netscape HTML format. read parses with libxml2's
 * forgiving HTML parser, and a Walker turns the tree into Bookmark records: nested DL lists give
 * the folder path that becomes the category, and a DD gives notes to the link just before it.
 * Field widths cut names, notes and categories, and the summary counts every link skipped or field
 * shortened. write regroups categories into a Folder tree and emits nested DL lists.
 */
#include "core/organizer/BookmarkFile.h"

#include <QMap>
#include <QStringDecoder>
#include <QStringList>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>
#include <memory>

namespace Orvo::Organizer {

namespace {

// A null libxml2 string becomes a null QString.
QString fromXml(const xmlChar *text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QString();
}

// Compares names case-insensitively, so DL and dl both match.
bool isElement(const xmlNode *node, const char *name)
{
    return node->type == XML_ELEMENT_NODE
        && xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar *>(name)) == 0;
}

QString attribute(const xmlNode *node, const char *name)
{
    // xmlGetProp returns an allocated copy, freed once it is converted; a missing attribute yields
    // an empty string.
    xmlChar *value = xmlGetProp(node, reinterpret_cast<const xmlChar *>(name));
    const QString text = fromXml(value);
    xmlFree(value);
    return text;
}

/// All the text under `node`.
QString textOf(const xmlNode *node)
{
    // Joins the text of all descendants; simplified collapses whitespace runs into single spaces.
    xmlChar *content = xmlNodeGetContent(node);
    const QString text = fromXml(content);
    xmlFree(content);
    return text.simplified();
}

/// The text of a description, without the lists a parser may have nested inside it.
QString descriptionOf(const xmlNode *node)
{
    // Only plain text and non-list elements count, so for <DD>note<DT><A>next</A> it yields
    // "note", not "note next".
    QString text;
    for (const xmlNode *child = node->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE)
            text += fromXml(child->content);
        else if (child->type == XML_ELEMENT_NODE && !isElement(child, "dl") && !isElement(child, "dt")
                 && !isElement(child, "dd") && !isElement(child, "h3") && !isElement(child, "a"))
            text += QLatin1Char(' ') + textOf(child) + QLatin1Char(' ');
    }
    return text.simplified();
}

// Escapes the five characters that matter in both attribute values and element text, e.g. a&b
// becomes a&amp;b.
QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '"':
            out += QStringLiteral("&quot;");
            break;
        case '\'':
            out += QStringLiteral("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Deleter that lets unique_ptr free the parsed document on every return path.
struct FreeDocument {
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};

/// Walks the parsed tree in document order, keeping the folders the walk is in.
class Walker {
public:
    // Holds references to the caller's widths, list and summary, so it must not outlive them.
    Walker(const BookmarkFile::Widths &widths, QList<Bookmark> &bookmarks, TransferSummary &summary)
        : m_widths(widths), m_bookmarks(bookmarks), m_summary(summary)
    {
    }

    void walk(const xmlNode *parent)
    {
        for (const xmlNode *node = parent->children; node; node = node->next) {
            if (node->type != XML_ELEMENT_NODE)
                continue;
            // An H3 names the DL that follows it and ends any pending DD attachment.
            if (isElement(node, "h3")) {
                // The toolbar folder is where a browser shows links, not what they are about.
                const bool toolbar = attribute(node, "personal_toolbar_folder")
                                         .compare(QLatin1String("true"), Qt::CaseInsensitive)
                    == 0;
                m_pendingFolder = toolbar ? QString() : textOf(node);
                m_last = -1;
            } else if (isElement(node, "a")) {
                link(node);
            } else if (isElement(node, "dl")) {
                // The pending name is pushed and cleared, so a DL without its own H3 adds an empty
                // level.
                m_folders << m_pendingFolder;
                m_pendingFolder.clear();
                m_last = -1;
                walk(node);
                // Popping after the recursion keeps m_folders equal to the DL nesting at the
                // current node.
                m_folders.removeLast();
                m_last = -1;
            } else if (isElement(node, "dd")) {
                const QString text = descriptionOf(node);
                // Notes attach only when the link just before still qualifies and the text is not
                // empty.
                if (m_last >= 0 && !text.isEmpty())
                    m_bookmarks[m_last].notes = fit(text, m_widths.notes, QStringLiteral("Notes"));
                m_last = -1;
                // Descends so that links a parser nested inside the DD are still imported.
                walk(node);
            } else {
                // DT, P, BODY and other wrappers are descended into, which is how links and
                // headings inside DT are reached.
                walk(node);
            }
        }
    }

private:
    // A width of 0 or less means no limit. A cut is counted under the field's name and trimmed,
    // e.g. width 6 turns "Hello world" into "Hello".
    QString fit(const QString &text, int width, const QString &field)
    {
        if (width <= 0 || text.size() <= width)
            return text;
        m_summary.shortened(field);
        return text.left(width).trimmed();
    }

    // Empty levels such as the toolbar folder are left out. Example: "Work/Projects/Qt" (16) with
    // width 12 drops "Work" to give "Projects/Qt" (11); a single name that is still too long is
    // cut by fit.
    QString category()
    {
        QStringList path;
        for (const QString &folder : std::as_const(m_folders))
            if (!folder.isEmpty())
                path << folder;
        // The innermost folders say most about a link: the outer ones go first when it is long.
        while (path.size() > 1 && path.join(QLatin1Char('/')).size() > m_widths.category)
            path.removeFirst();
        return fit(path.join(QLatin1Char('/')), m_widths.category, QStringLiteral("Category"));
    }

    void link(const xmlNode *node)
    {
        const int line = int(xmlGetLineNo(node));
        // Reset first so that a skipped link leaves no earlier bookmark for a following DD.
        m_last = -1;
        const QString url = attribute(node, "href").trimmed();
        if (url.isEmpty()) {
            m_summary.count(QStringLiteral("Links without an address, not imported"), line);
            return;
        }
        if (BookmarkFile::isRefusedAddress(url)) {
            m_summary.count(BookmarkFile::refusedLabel(), line);
            return;
        }
        // Over-long addresses are skipped whole, unlike names and notes, which are shortened.
        if (m_widths.url > 0 && url.size() > m_widths.url) {
            m_summary.count(
                QStringLiteral("Addresses longer than %1 characters, not imported").arg(m_widths.url), line);
            return;
        }
        Bookmark bookmark;
        bookmark.line = line;
        bookmark.url = url;
        bookmark.name = fit(textOf(node), m_widths.name, QStringLiteral("Name"));
        bookmark.category = category();
        m_bookmarks << bookmark;
        // Remembers the new bookmark so that an immediately following DD becomes its notes.
        m_last = int(m_bookmarks.size() - 1);
    }

    const BookmarkFile::Widths &m_widths;
    QList<Bookmark> &m_bookmarks;
    TransferSummary &m_summary;
    // The folder names from the outermost DL to the current one; empty entries stand for unnamed
    // levels.
    QStringList m_folders;
    // The latest H3's name, waiting for the DL it heads.
    QString m_pendingFolder;
    // Index in m_bookmarks of the link a DD may annotate, or -1 when none may.
    int m_last = -1;
};

/// A category's folders as a tree, for writing them nested.
struct Folder {
    // Points into the list given to write, so the tree is valid only during that call. QMap writes
    // subfolders sorted by name.
    QList<const Bookmark *> links;
    QMap<QString, Folder> folders;
};

// Writes the folder's links first, each with an optional DD, and then each subfolder as an H3
// followed by its own DL one level deeper, indented four spaces per level.
void writeFolder(QByteArray &out, const Folder &folder, int depth)
{
    const QByteArray indent(depth * 4, ' ');
    out += indent + "<DL><p>\n";
    for (const Bookmark *link : folder.links) {
        out += indent + "    <DT><A HREF=\"" + escaped(link->url).toUtf8() + "\">"
            + escaped(link->name).toUtf8() + "</A>\n";
        if (!link->notes.isEmpty())
            out += indent + "    <DD>" + escaped(link->notes).toUtf8() + "\n";
    }
    for (auto it = folder.folders.cbegin(); it != folder.folders.cend(); ++it) {
        out += indent + "    <DT><H3>" + escaped(it.key()).toUtf8() + "</H3>\n";
        writeFolder(out, it.value(), depth + 1);
    }
    out += indent + "</DL><p>\n";
}

} // namespace

// Shared with the walker so that every refused address is counted under one label; vbscript is
// refused too, though the label does not name it.
QString BookmarkFile::refusedLabel()
{
    return QStringLiteral("Addresses refused (javascript: and data: are never stored)");
}

// Gathers the characters up to the first colon, dropping spaces and control characters and
// lowercasing, so " Java\tScript:x" reads as javascript.
bool BookmarkFile::isRefusedAddress(const QString &url)
{
    QString scheme;
    for (const QChar c : url) {
        if (c == QLatin1Char(':'))
            break;
        if (c.unicode() > ' ')
            scheme += c.toLower();
    }
    return scheme == QLatin1String("javascript") || scheme == QLatin1String("vbscript")
        || scheme == QLatin1String("data");
}

bool BookmarkFile::read(const QByteArray &data, const Widths &widths, QList<Bookmark> &bookmarks,
                        TransferSummary &summary, QString &error)
{
    bookmarks.clear();
    if (const qsizetype zero = data.indexOf('\0'); zero >= 0) {
        error = QStringLiteral("line %1: the line holds binary data, not text")
                    .arg(data.left(zero).count('\n') + 1);
        return false;
    }
    // A file that is UTF-8 is read so, whatever it claims; another is left to its META line.
    QStringDecoder utf8(QStringDecoder::Utf8);
    (void)utf8.decode(data);
    const char *encoding = utf8.hasError() ? nullptr : "UTF-8";
    xmlInitParser();
    // RECOVER accepts malformed markup, NOERROR and NOWARNING silence the parser's reports, and
    // NONET forbids network access.
    const std::unique_ptr<xmlDoc, FreeDocument> document(
        htmlReadMemory(data.constData(), int(data.size()), nullptr, encoding,
                       HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET));
    // The doctype is looked for case-insensitively, and only in the first 4096 bytes.
    const bool declared = data.left(4096).toLower().contains("<!doctype netscape-bookmark-file-1>");
    if (!document) {
        error = QStringLiteral("line 1: this is not a bookmark file");
        return false;
    }
    // libxml2's xmlDoc begins with the same fields as xmlNode, so the walk starts at the
    // document's top-level children.
    Walker(widths, bookmarks, summary).walk(reinterpret_cast<const xmlNode *>(document.get()));
    // Without the doctype a file is accepted only if it produced a bookmark; with it, an empty
    // result still succeeds.
    if (!declared && bookmarks.isEmpty()) {
        error =
            QStringLiteral("line 1: this is not a bookmark file (no <!DOCTYPE NETSCAPE-Bookmark-file-1>)");
        return false;
    }
    return true;
}

QByteArray BookmarkFile::write(const QList<Bookmark> &bookmarks)
{
    Folder root;
    for (const Bookmark &bookmark : bookmarks) {
        Folder *folder = &root;
        // Empty parts are skipped, so "a//b" and "/a/b/" file like "a/b", and an empty category
        // lands at the root; links keep their input order within a folder.
        for (const QString &name : bookmark.category.split(QLatin1Char('/'), Qt::SkipEmptyParts))
            folder = &folder->folders[name];
        folder->links << &bookmark;
    }
    // The META line declares UTF-8, matching the toUtf8 encoding used for all written text.
    QByteArray out = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                     "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                     "<TITLE>Bookmarks</TITLE>\n"
                     "<H1>Bookmarks</H1>\n";
    writeFolder(out, root, 0);
    return out;
}

} // namespace Orvo::Organizer
