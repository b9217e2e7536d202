#include "ui/words/WpStatusBar.h"

#include "core/words/StatusStrip.h"

#include <QStandardItemModel>

namespace Orvo::Ui {

using Words::StatusStrip;

WpStatusBar::WpStatusBar(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("WpStatusBar"));
    m_sections = new QStandardItemModel(0, StatusStrip::SectionCount, this);
    setModel(m_sections);
    setDefaultAlignment(Qt::AlignCenter);
    setSectionsClickable(true);
    setHighlightSections(false);
    setStretchLastSection(false);
    setMinimumSectionSize(10);
    for (int section = 0; section < StatusStrip::SectionCount; ++section) {
        setSectionResizeMode(section, QHeaderView::Fixed);
        resizeSection(section, StatusStrip::Widths[section]);
        setText(section, StatusStrip::designText(StatusStrip::Section(section)));
    }
    setAccessibleName(QStringLiteral("Status"));
}

QString WpStatusBar::text(int section) const
{
    return m_sections->headerData(section, Qt::Horizontal).toString();
}

void WpStatusBar::setText(int section, const QString &text)
{
    m_sections->setHeaderData(section, Qt::Horizontal, text);
    // The design width, unless the desktop's font needs more for the text ("nonum", the date).
    const int needed = sectionSizeFromContents(section).width();
    resizeSection(section, qMax(StatusStrip::Widths[section], needed));
}

} // namespace Orvo::Ui
