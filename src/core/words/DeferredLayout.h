#pragma once

#include <QSizeF>
#include <QTextDocument>

namespace Orvo::Words {

/// Holds a document's layout back while many edits go in at once (a Replace All, a spelling
/// correction applied throughout, their undo). Laid out as they go, edits spread over a long
/// document would be laid out again in one piece, seconds for millions of characters; held
/// back, the document is laid out afresh afterwards the way an opened document is: the
/// visible part first, the rest in the layout's background steps.
class DeferredLayout final {
public:
    explicit DeferredLayout(QTextDocument &document) : m_document(document), m_pageSize(document.pageSize())
    {
        // A null page size is the layout's sign that there is nothing to lay out.
        m_document.setPageSize(QSizeF(0, 0));
    }
    ~DeferredLayout() { m_document.setPageSize(m_pageSize); }
    DeferredLayout(const DeferredLayout &) = delete;
    DeferredLayout &operator=(const DeferredLayout &) = delete;

private:
    QTextDocument &m_document;
    QSizeF m_pageSize;
};

} // namespace Orvo::Words
