#include "core/words/PageSetup.h"

#include <QPageSize>
#include <QTextDocument>
#include <QVariantList>

namespace Orvo::Words {

namespace {
// A dynamic property of the document object: it moves with the document into the editor.
constexpr char PropertyName[] = "orvoPageSetup";
} // namespace

std::optional<PageSetup> PageSetup::of(const QTextDocument &document)
{
    const QVariantList values = document.property(PropertyName).toList();
    if (values.size() != 7)
        return std::nullopt;
    PageSetup setup;
    setup.paperWidth = values[0].toInt();
    setup.paperHeight = values[1].toInt();
    setup.marginLeft = values[2].toInt();
    setup.marginRight = values[3].toInt();
    setup.marginTop = values[4].toInt();
    setup.marginBottom = values[5].toInt();
    setup.landscape = values[6].toBool();
    return setup;
}

void PageSetup::attachTo(QTextDocument &document) const
{
    document.setProperty(
        PropertyName,
        QVariantList{paperWidth, paperHeight, marginLeft, marginRight, marginTop, marginBottom, landscape});
}

void PageSetup::detachFrom(QTextDocument &document) { document.setProperty(PropertyName, QVariant()); }

QPageLayout PageSetup::pageLayout() const
{
    // RTF gives the paper as it lies (width > height when landscape); QPageSize wants it upright.
    const QSizeF points(std::min(paperWidth, paperHeight) / 20.0, std::max(paperWidth, paperHeight) / 20.0);
    const bool wide = landscape || paperWidth > paperHeight;
    return QPageLayout(
        QPageSize(points, QPageSize::Point, QString(), QPageSize::FuzzyMatch),
        wide ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(marginLeft / 20.0, marginTop / 20.0, marginRight / 20.0, marginBottom / 20.0),
        QPageLayout::Point);
}

} // namespace Orvo::Words
