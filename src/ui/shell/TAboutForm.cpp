/*
 * Builds the fixed-size About dialog: a column of centred labels (icon, title, notice, slogan and
 * link) above a default OK button. Activating the link by mouse or keyboard hands its address to
 * the platform opener.
 */
#include "ui/widgets/Glyphs.h"
#include "ui/shell/TAboutForm.h"

#include "core/platform/Opener.h"
#include "core/platform/Prompter.h"
#include "ui/widgets/Controls.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace Orvo::Ui {

TAboutForm::TAboutForm(Platform::Opener &opener, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TAboutForm"));
    setWindowTitle(QStringLiteral("About . . . "));
    auto *layout = new QVBoxLayout(this);

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setPixmap(programIcon().pixmap(48, 48));
    icon->setAlignment(Qt::AlignCenter);
    auto *product = new QLabel(QString::fromLatin1(Platform::ApplicationTitle), this);
    product->setObjectName(QStringLiteral("ProductName"));
    QFont big = product->font();
    // The title is six points above the default size and bold; a 9-point default becomes 15.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    product->setFont(big);
    product->setAlignment(Qt::AlignCenter);
    auto *notice = new QLabel(QString::fromLatin1(Notice), this);
    notice->setObjectName(QStringLiteral("Copyright"));
    notice->setAlignment(Qt::AlignCenter);
    auto *slogan = new QLabel(QString::fromLatin1(Slogan), this);
    slogan->setObjectName(QStringLiteral("Comments"));
    QFont italic = slogan->font();
    italic.setItalic(true);
    slogan->setFont(italic);
    slogan->setAlignment(Qt::AlignCenter);
    auto *web = new QLabel(
        QStringLiteral("<a href=\"%1\" style=\"color: blue\">%1</a>").arg(QString::fromLatin1(WebAddress)),
        this);
    web->setObjectName(QStringLiteral("WebAddress"));
    web->setAlignment(Qt::AlignCenter);
    web->setCursor(Qt::PointingHandCursor);
    // Only the link reacts to mouse and keyboard; the label's text cannot be selected.
    web->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The opener is captured by reference, so it must outlive the dialog; the context's long-lived
    // opener is the one passed in.
    connect(web, &QLabel::linkActivated, this, [&opener](const QString &link) { opener.open(QUrl(link)); });
    auto *ok = textButton(QStringLiteral("OKButton"), QStringLiteral("OK"), this);
    // As the default button, OK is pressed by Enter.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    for (QWidget *widget :
         {static_cast<QWidget *>(icon), static_cast<QWidget *>(product), static_cast<QWidget *>(notice),
          static_cast<QWidget *>(slogan), static_cast<QWidget *>(web)})
        layout->addWidget(widget);
    layout->addWidget(ok, 0, Qt::AlignCenter);
    // The width is at least 340 pixels and the height is the layout's own, so a 300 by 200 hint
    // gives 340 by 200. A fixed size also stops resizing.
    setFixedSize(sizeHint().expandedTo(QSize(340, 0)));
}

} // namespace Orvo::Ui
