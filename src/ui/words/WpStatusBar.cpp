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
    // A header's sections are not read out as text: the strip's accessible name carries them
    // all, kept up to date, so a screen reader reads the line and column as they change (the
    // description is the control's name for acceptance tests, with ORVO_A11Y_IDS=1).
    QStringList texts;
    for (int i = 0; i < m_sections->columnCount(); ++i) {
        const QString shown = this->text(i).trimmed();
        if (!shown.isEmpty())
            texts << shown;
    }
    setAccessibleName(QStringLiteral("Status: ") + texts.join(QStringLiteral(", ")));
}

} // namespace Orvo::Ui
