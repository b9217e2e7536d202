/*
 * Builds the insert-character dialog around a TCharMap. It picks a grid font from the editor's
 * font and fills the charset combo from CharMapGrid's list, so a change of set redraws the grid.
 * OK and a double-click on the grid accept the dialog, Cancel rejects it, and the caller reads the
 * character from the grid through chosenCharacter.
 */
#include "ui/words/TCharMapForm.h"

#include "core/words/CharMapGrid.h"
#include "ui/widgets/Controls.h"
#include "ui/words/TCharMap.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace Orvo::Ui {

using Words::CharMapGrid;

TCharMapForm::TCharMapForm(const QFont &editorFont, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TCharMapForm"));
    setWindowTitle(QStringLiteral("Insert Character"));
    // The window gets only a title and a close button, with no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    CharMap = new TCharMap(this);
    // A large editor font would not fit the cells; the grid keeps to a readable size.
    QFont gridFont(editorFont.family());
    // Sizes outside 8 to 14 points are clamped, so 24 becomes 14. A font sized in pixels reports a
    // point size of -1 and gets 12.
    gridFont.setPointSizeF(
        std::clamp(editorFont.pointSizeF() > 0 ? editorFont.pointSizeF() : 12.0, 8.0, 14.0));
    CharMap->setFont(gridFont);
    // Leaves room for 25 by 9 cells of 22 by 26 px, plus one pixel for the last shared outline:
    // 551 by 235.
    CharMap->setMinimumSize(25 * 22 + 1, 9 * 26 + 1);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PnlButtons"));
    CmBxCharset = new QComboBox(panel);
    CmBxCharset->setObjectName(QStringLiteral("CmBxCharset"));
    CmBxCharset->setAccessibleName(QStringLiteral("Character set"));
    CmBxCharset->setMaxVisibleItems(12);
    int defaultIndex = 0;
    for (const CharMapGrid::Charset &charset : CharMapGrid::charsets()) {
        if (charset.value == CharMapGrid::DefaultCharset)
            defaultIndex = CmBxCharset->count();
        CmBxCharset->addItem(charset.name, charset.value);
    }
    CmBxCharset->setCurrentIndex(defaultIndex);
    BtnOK = textButton(QStringLiteral("BtnOK"), QStringLiteral("OK"), panel);
    BtnOK->setDefault(true);
    BtnCancel = textButton(QStringLiteral("BtnCancel"), QStringLiteral("Cancel"), panel);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 6, 6, 6);
    row->addWidget(CmBxCharset);
    row->addStretch(1);
    row->addWidget(BtnOK);
    row->addWidget(BtnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(0);
    layout->addWidget(CharMap, 1);
    layout->addWidget(panel);

    // This is connected after the default index is set, so that first choice does not pass through
    // CmBxCharsetChange.
    connect(CmBxCharset, &QComboBox::currentIndexChanged, this, &TCharMapForm::CmBxCharsetChange);
    connect(BtnOK, &QPushButton::clicked, this, &TCharMapForm::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(CharMap, &TCharMap::doubleClicked, this, &TCharMapForm::CharMapDblClick);
    // The grid takes the focus, so the arrow keys work at once.
    CharMap->setFocus();
}

QString TCharMapForm::chosenCharacter() const { return CharMap->selectedCharacter(); }

void TCharMapForm::CmBxCharsetChange(int index)
{
    // Index -1, which an empty combo reports, is ignored.
    if (index >= 0)
        CharMap->setCharset(CmBxCharset->itemData(index).toInt());
}

void TCharMapForm::BtnOKClick() { accept(); }

void TCharMapForm::CharMapDblClick() { accept(); }

} // namespace Orvo::Ui
