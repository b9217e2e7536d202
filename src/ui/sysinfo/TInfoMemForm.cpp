/*
 * Builds a fixed-size dialog with three group boxes: physical memory, swap and address space. Each
 * box holds Total and Available labels, a third percentage label and a pie, and is filled from the
 * injected reader. The constructor records every value label in m_values under its object name,
 * and value() later looks labels up by that same Latin-1 name; the three pies are kept as separate
 * members. BtnRefreshClick calls the reader, turns the facts into texts through InfoTexts::memory
 * and writes each text and pie position.
 */
#include "ui/widgets/Glyphs.h"
#include "ui/sysinfo/TInfoMemForm.h"

#include "core/sysinfo/InfoTexts.h"
#include "ui/widgets/Controls.h"
#include "ui/sysinfo/InfoControls.h"
#include "ui/sysinfo/TSimplePie.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace Orvo::Ui {

TInfoMemForm::TInfoMemForm(Reader read, QWidget *parent) : QDialog(parent), m_read(std::move(read))
{
    setObjectName(QStringLiteral("TInfoMemForm"));
    setWindowTitle(QStringLiteral("Memory Information"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *layout = new QVBoxLayout(this);
    // Builds one group and returns its pie. With a thirdCaption, the third label gets its own
    // captioned row under Available. With a null thirdCaption, it has no caption and goes beside
    // the Available value instead.
    auto group = [this, layout](const char *name, const char *title, const char *total, const char *available,
                                const char *third, const char *pieName, const char *thirdCaption) {
        auto *box = new QGroupBox(QString::fromLatin1(title), this);
        box->setObjectName(QString::fromLatin1(name));
        auto *grid = new QGridLayout(box);
        int row = 0;
        for (const auto &[valueName, caption] :
             {std::pair{total, "Total:"}, std::pair{available, "Available:"}}) {
            QLabel *label = infoValue(QString::fromLatin1(valueName), box, 150);
            // value() finds a label only if its object name matches the name later passed to it,
            // so the names here and in BtnRefreshClick must agree.
            m_values.insert(label->objectName(), label);
            grid->addWidget(new QLabel(QString::fromLatin1(caption), box), row, 0, Qt::AlignRight);
            grid->addWidget(label, row, 1);
            ++row;
        }
        QLabel *share = infoValue(QString::fromLatin1(third), box, 90);
        m_values.insert(share->objectName(), share);
        if (thirdCaption) {
            grid->addWidget(new QLabel(QString::fromLatin1(thirdCaption), box), row, 0, Qt::AlignRight);
            grid->addWidget(share, row, 1);
        } else {
            // Swap and address space take this branch: their percentage sits in row 1, column 2,
            // to the right of the Available value, and no third row is added.
            grid->addWidget(share, 1, 2);
        }
        auto *pie = new TSimplePie(box);
        pie->setObjectName(QString::fromLatin1(pieName));
        stylePie(pie);
        pie->setFixedSize(90, 64);
        // The pie spans rows 0 to 2 of column 3, so it stays centred beside all the rows, whether
        // there are two or three.
        grid->addWidget(pie, 0, 3, 3, 1, Qt::AlignCenter);
        // Only the value column takes extra width when the box grows.
        grid->setColumnStretch(1, 1);
        layout->addWidget(box);
        return pie;
    };
    m_loadPie = group("GpBxPhysical", "Physical Memory", "LblPhysTotal", "LblPhysAvail", "LblGlobalLoad",
                      "PieGlobalLoad", "Global Load:");
    m_swapPie =
        group("GpBxSwap", "Swap", "LblSwapTotal", "LblSwapAvail", "LblSwapPercent", "PiePageFile", nullptr);
    m_virtualPie = group("GpBxVirtual", "Address Space", "LblVirtTotal", "LblVirtAvail", "LblVirtPercent",
                         "PieVirtual", nullptr);

    QPushButton *refresh = textButton(QStringLiteral("BtnRefresh"), QStringLiteral("&Refresh"), this);
    refresh->setIcon(glyph(Glyph::Refresh));
    QPushButton *exit = infoExitButton(this);
    connect(refresh, &QPushButton::clicked, this, &TInfoMemForm::BtnRefreshClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(refresh);
    buttons->addWidget(exit);
    layout->addLayout(buttons);

    // The labels are filled before setFixedSize(sizeHint()), so the fixed size is measured with
    // the texts in place.
    BtnRefreshClick();
    setFixedSize(sizeHint());
}

void TInfoMemForm::BtnRefreshClick()
{
    // Each press calls the reader again, so the values are current; a fresh QLocale() picks up the
    // default locale at that moment.
    const SysInfo::InfoTexts::Memory texts = SysInfo::InfoTexts::memory(m_read(), QLocale());
    value("LblPhysTotal")->setText(texts.physicalTotal);
    value("LblPhysAvail")->setText(texts.physicalAvailable);
    value("LblGlobalLoad")->setText(texts.load);
    m_loadPie->setPosition(texts.loadPie);
    value("LblSwapTotal")->setText(texts.swapTotal);
    value("LblSwapAvail")->setText(texts.swapAvailable);
    value("LblSwapPercent")->setText(texts.swapPercent);
    m_swapPie->setPosition(texts.swapPie);
    value("LblVirtTotal")->setText(texts.virtualTotal);
    value("LblVirtAvail")->setText(texts.virtualAvailable);
    value("LblVirtPercent")->setText(texts.virtualPercent);
    m_virtualPie->setPosition(texts.virtualPie);
}

} // namespace Orvo::Ui
