/*
 * Shows VideoFacts as six captioned values, whose labels are built from the Fields table. The
 * facts are copied into m_facts, and showFacts rewrites every label from that copy. measureTiming
 * starts an asynchronous probe. When the probe's output arrives, showTiming merges it into the
 * copy, shows the facts again and emits timingShown. showTiming can also be given captured output
 * directly.
 */
#include "ui/widgets/Glyphs.h"
#include "ui/sysinfo/TInfoVidForm.h"

#include "core/sysinfo/InfoTexts.h"
#include "ui/widgets/Controls.h"
#include "ui/sysinfo/InfoControls.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace Orvo::Ui {

namespace {
// Each row pairs a label's object name with its caption. showFacts reads this table by position,
// so its six rows must stay in the same order as the values array there.
const char *const Fields[][2] = {{"LblResolution", "Resolution"},
                                 {"LblFontSize", "Font Size"},
                                 {"LblMode", "Mode"},
                                 {"LblRefreshRate", "Refresh Rate"},
                                 {"LblHorzFreq", "Horizontal Frequency"},
                                 {"LblVertFreq", "Vertical Frequency"}};
} // namespace

TInfoVidForm::TInfoVidForm(const SysInfo::VideoFacts &facts, QWidget *parent)
    : QDialog(parent), m_facts(facts)
{
    setObjectName(QStringLiteral("TInfoVidForm"));
    setWindowTitle(QStringLiteral("Video Information"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    for (const auto &field : Fields) {
        QLabel *label = infoValue(QString::fromLatin1(field[0]), this, 180);
        // Stored under the object name that showFacts later looks up with Fields[i][0].
        m_values.insert(label->objectName(), label);
        form->addRow(new QLabel(QString::fromLatin1(field[1]), this), label);
    }
    QPushButton *ok = textButton(QStringLiteral("BitBtn1"), QStringLiteral("OK"), this);
    ok->setIcon(glyph(Glyph::Accept));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The labels get their first texts before the size is fixed, so the size hint includes them.
    showFacts();
    setFixedSize(sizeHint());
}

void TInfoVidForm::showFacts()
{
    const SysInfo::InfoTexts::Video texts = SysInfo::InfoTexts::video(m_facts);
    const QString values[] = {texts.resolution,  texts.fontSize,   texts.mode,
                              texts.refreshRate, texts.horizontal, texts.vertical};
    // The count 6 matches both Fields and values; adding a row means extending both and this
    // bound.
    for (int i = 0; i < 6; ++i)
        m_values.value(QString::fromLatin1(Fields[i][0]))->setText(values[i]);
}

void TInfoVidForm::measureTiming()
{
    // The probe is parented to the dialog, so it goes with the dialog even if it never finishes.
    auto *probe = new SysInfo::VideoTimingProbe(this);
    connect(probe, &SysInfo::VideoTimingProbe::finished, this, [this, probe](const QString &output) {
        showTiming(output);
        // deleteLater, not delete, because the probe is still inside the emission of finished when
        // this lambda runs.
        probe->deleteLater();
    });
    probe->start();
}

void TInfoVidForm::showTiming(const QString &xrandrVerbose)
{
    // The merged timing stays in m_facts, so showFacts shows it along with the values that were
    // already there.
    m_facts.takeModeTiming(xrandrVerbose);
    showFacts();
    emit timingShown();
}

} // namespace Orvo::Ui
