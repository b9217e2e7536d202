/*
 * Shows a dialog with one toggle button per volume passed in, a form of value labels, a pie and a
 * free-percentage label. Pressing a button passes that volume's root path to the Reader given at
 * construction, turns the result into texts with InfoTexts::drive, and fills every label and the
 * pie. The buttons sit at hand-placed positions from InfoTexts::buttonLefts, and the labels are
 * found again by object name through m_values.
 */
#include "ui/widgets/Glyphs.h"
#include "ui/sysinfo/TInfoDrivesForm.h"

#include "core/sysinfo/InfoTexts.h"
#include "ui/widgets/Controls.h"
#include "ui/sysinfo/InfoControls.h"
#include "ui/sysinfo/TSimplePie.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace Orvo::Ui {

namespace {
// Buttons are 28 pixels high and at least 30 wide, and a caption over 16 characters is cut.
constexpr int ButtonHeight = 28;
constexpr int MinimumButtonWidth = 30;
constexpr int LongestCaption = 16;
} // namespace

TInfoDrivesForm::TInfoDrivesForm(const QList<SysInfo::DriveFacts> &volumes, Reader read, QWidget *parent)
    : QDialog(parent), m_read(std::move(read))
{
    setObjectName(QStringLiteral("TInfoDrivesForm"));
    setWindowTitle(QStringLiteral("Drives Information"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("PnlDrives"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    QList<int> widths;
    for (const SysInfo::DriveFacts &volume : volumes) {
        auto *button = new QToolButton(panel);
        button->setObjectName(QStringLiteral("BtnDrive") + QString::number(m_buttons.size()));
        // Mount points and labels are a drive's name here; a long one is shortened on the
        // button and given whole in its hint.
        const QString caption = volume.caption.size() > LongestCaption
            ? volume.caption.left(LongestCaption - 1) + QChar(0x2026)
            : volume.caption;
        // With LongestCaption at 16, a 20-character caption shows its first 15 characters and the
        // ellipsis, 16 in all.
        button->setText(caption);
        button->setToolTip(volume.rootPath);
        button->setAccessibleName(QStringLiteral("Drive ") + volume.rootPath);
        // The root path rides on the button, and DriveButtonClick reads it back from there to know
        // which drive to show.
        button->setProperty("rootPath", volume.rootPath);
        button->setCheckable(true);
        button->setAutoRaise(true);
        QFont bold = button->font();
        bold.setBold(true);
        button->setFont(bold);
        // Width is the caption's pixel width plus 14, never under 30: a 40-pixel caption gives 54,
        // and a 10-pixel one gives 30.
        const int width = qMax(MinimumButtonWidth, button->fontMetrics().horizontalAdvance(caption) + 14);
        button->resize(width, ButtonHeight);
        widths << width;
        group->addButton(button);
        m_buttons << button;
        // In the exclusive group a new press also unchecks the previous button, which toggles it
        // to false; only the button going down reacts, so each change reads one drive.
        connect(button, &QToolButton::toggled, this, [this, button](bool down) {
            if (down)
                DriveButtonClick(button);
        });
    }
    // The buttons are placed by hand, not by a layout; lefts is indexed by button position, so it
    // is relied on to hold one left edge per width.
    const QList<int> lefts = SysInfo::InfoTexts::buttonLefts(widths);
    int right = 10;
    for (int i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i]->move(lefts[i], 4);
        right = lefts[i] + widths[i] + 10;
    }
    // The panel is at least 300 wide, so an empty or short row still gives a usable window, and 36
    // high: the 4-pixel top offset, the button, and 4 below.
    panel->setMinimumSize(qMax(right, 300), ButtonHeight + 8);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    const struct {
        const char *name;
        const char *caption;
    } fields[] = {{"LblDriveType", "Drive Type"},
                  {"LblVolumeName", "Volume Name"},
                  {"LblSerialNumber", "Serial Number"},
                  {"LblBytesSector", "Bytes / Sector"},
                  {"LblSectorsCluster", "Sectors / Cluster"},
                  {"LblTotalSpace", "Total Space"},
                  {"LblFreeSpace", "Free Space"},
                  // Free blocks only root may write: not in Free Space, which is the user's.
                  {"LblReservedSpace", "Reserved Space"}};
    for (const auto &field : fields) {
        QLabel *label = infoValue(QString::fromLatin1(field.name), this, 200);
        // Each label is stored under its object name, the same names DriveButtonClick passes to
        // value().
        m_values.insert(label->objectName(), label);
        form->addRow(new QLabel(QString::fromLatin1(field.caption), this), label);
    }
    m_pie = new TSimplePie(this);
    m_pie->setObjectName(QStringLiteral("PieChart"));
    stylePie(m_pie);
    m_pie->setFixedSize(110, 78);
    QLabel *percent = infoValue(QStringLiteral("LblFreePercent"), this, 70);
    m_values.insert(percent->objectName(), percent);
    auto *pieColumn = new QVBoxLayout;
    pieColumn->addStretch();
    pieColumn->addWidget(m_pie, 0, Qt::AlignCenter);
    pieColumn->addWidget(percent, 0, Qt::AlignCenter);
    pieColumn->addStretch();

    auto *details = new QHBoxLayout;
    details->addLayout(form, 1);
    details->addSpacing(12);
    details->addLayout(pieColumn);

    QPushButton *ok = textButton(QStringLiteral("BitBtn1"), QStringLiteral("OK"), this);
    ok->setIcon(glyph(Glyph::Accept));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(details);
    layout->addLayout(buttons);
    // No drive is shown until a button is pressed; the pie then shows nothing.
    m_pie->setPosition(0);
    // The window is fixed at its size hint, so the hand-placed button row never has to reflow.
    setFixedSize(sizeHint());
}

void TInfoDrivesForm::DriveButtonClick(QToolButton *button)
{
    const SysInfo::InfoTexts::Drive texts =
        SysInfo::InfoTexts::drive(m_read(button->property("rootPath").toString()));
    value("LblDriveType")->setText(texts.type);
    value("LblVolumeName")->setText(texts.volumeName);
    value("LblSerialNumber")->setText(texts.serial);
    value("LblBytesSector")->setText(texts.bytesPerSector);
    value("LblSectorsCluster")->setText(texts.sectorsPerCluster);
    value("LblTotalSpace")->setText(texts.totalSpace);
    value("LblFreeSpace")->setText(texts.freeSpace);
    value("LblFreePercent")->setText(texts.freePercent);
    value("LblReservedSpace")->setText(texts.reservedSpace);
    m_pie->setPosition(texts.pie);
}

} // namespace Orvo::Ui
