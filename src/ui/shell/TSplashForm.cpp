/*
 * Builds the start-up window: a splash-screen window kept above other windows on a beige
 * background, showing the program icon, the product title in large bold type, and the notice and
 * slogan of the About window, then sized to fit them.
 */
#include "ui/widgets/Glyphs.h"
#include "ui/shell/TSplashForm.h"

#include "core/platform/Prompter.h"
#include "ui/widgets/Controls.h"
#include "ui/shell/TAboutForm.h"

#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace Orvo::Ui {

TSplashForm::TSplashForm(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TSplashForm"));
    setWindowTitle(QStringLiteral("Loading . . . "));
    // Without automatic fill the palette's Window colour would not be painted, and the beige set
    // below would not show.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Beige);
    setPalette(palette);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 24, 30, 24);
    auto *icon = new QLabel(this);
    icon->setPixmap(programIcon().pixmap(48, 48));
    icon->setAlignment(Qt::AlignCenter);
    auto *product = new QLabel(QString::fromLatin1(Platform::ApplicationTitle), this);
    QFont big = product->font();
    // Eight points over the label's default size, so a 9-point default gives a 17-point title.
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    product->setFont(big);
    product->setAlignment(Qt::AlignCenter);
    auto *notice = new QLabel(QString::fromLatin1(TAboutForm::Notice), this);
    notice->setAlignment(Qt::AlignCenter);
    auto *slogan = new QLabel(QString::fromLatin1(TAboutForm::Slogan), this);
    QFont italic = slogan->font();
    italic.setItalic(true);
    slogan->setFont(italic);
    slogan->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    layout->addWidget(product);
    layout->addWidget(notice);
    layout->addWidget(slogan);
    adjustSize();
}

} // namespace Orvo::Ui
