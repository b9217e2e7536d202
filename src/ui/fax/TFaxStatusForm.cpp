/*
 * Shows a non-modal status window for one fax session run by a FaxStation: a detail line, a sunken
 * yellow status line, a progress bar and Cancel. start() resets the window and centres it on the
 * primary screen. After that, every text the station emits through its progress signal reaches
 * showStatus, which prints it and moves the bar by reading page numbers out of the text. Cancel
 * and closing the window both lead to the station's cancel(). The window itself only closes
 * through reject() once the station has stopped running.
 */
#include "ui/fax/TFaxStatusForm.h"

#include "core/fax/FaxStation.h"
#include "ui/widgets/Controls.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>

namespace Orvo::Ui {

TFaxStatusForm::TFaxStatusForm(Fax::FaxStation &station, QWidget *parent)
    : QDialog(parent), m_station(station)
{
    setObjectName(QStringLiteral("FaxStat"));
    setModal(false);
    setMinimumWidth(380);
    m_detail = new QLabel(this);
    m_detail->setObjectName(QStringLiteral("LblFaxDetail"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("LblFaxStatus"));
    m_status->setFrameShape(QFrame::Panel);
    m_status->setFrameShadow(QFrame::Sunken);
    // A QLabel paints the palette's Window colour behind its text only when it fills its
    // background, so without this line the yellow is never drawn.
    m_status->setAutoFillBackground(true);
    QPalette palette = m_status->palette();
    palette.setColor(QPalette::Window, LightYellow);
    m_status->setPalette(palette);
    m_status->setMinimumHeight(28);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("FaxProgress"));
    m_bar->setTextVisible(false);
    m_cancel = textButton(QStringLiteral("BtnCancel"), QStringLiteral("Cancel"), this);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_detail);
    layout->addWidget(m_status);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &TFaxStatusForm::BtnCancelClick);
    // The connection lasts for the form's whole life, so the status line and bar keep changing
    // even while the window is hidden.
    connect(&m_station, &Fax::FaxStation::progress, this, &TFaxStatusForm::showStatus);
}

void TFaxStatusForm::start(const QString &title, const QString &detail)
{
    setWindowTitle(title);
    m_detail->setText(detail);
    m_status->clear();
    m_bar->setRange(0, 0); // busy until the first page tells how many there are
    m_cancel->setEnabled(true);
    adjustSize();
    // Centres the window on the usable area of the primary screen. With no screen the window keeps
    // its current position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
}

QString TFaxStatusForm::statusText() const { return m_status->text(); }

void TFaxStatusForm::showStatus(const QString &text)
{
    // The two leading spaces indent the text inside the sunken frame, and statusText() returns
    // them as well.
    m_status->setText(QStringLiteral("  ") + text);
    // Static, so the pattern is built once. It matches anywhere in the text, in lower case only.
    static const QRegularExpression pageOf(QStringLiteral(R"(page (\d+) of (\d+))"));
    const QRegularExpressionMatch match = pageOf.match(text);
    if (match.hasMatch()) {
        const int total = match.captured(2).toInt();
        m_bar->setRange(0, total);
        // "page n of m" counts n - 1 pages as done. For example, "Sending page 3 of 5" sets the
        // range to 0..5 and the value to 2, so the bar shows 40%.
        m_bar->setValue(match.captured(1).toInt() - 1);
    } else if (text.startsWith(QLatin1String("Page sent")) && m_bar->maximum() > 0) {
        m_bar->setValue(m_bar->value() + 1);
    }
}

// Also reached from reject() when the close box or Escape is used during a run.
void TFaxStatusForm::BtnCancelClick()
{
    // Disabled so that repeated clicks do not call cancel() again. Only start() enables it again.
    m_cancel->setEnabled(false);
    m_station.cancel();
}

void TFaxStatusForm::reject()
{
    // Closing the window while a fax runs is Cancel; the window goes when the fax has ended.
    if (m_station.isRunning())
        BtnCancelClick();
    else
        QDialog::reject();
}

} // namespace Orvo::Ui
