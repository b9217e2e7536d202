/*
 * A modal overwrite question for an extraction, offering Yes, Skip, Rename or Cancel. The
 * constructor builds a message label and a row of four buttons, and wires each button to choose().
 * choose() stores that button's answer in m_answer and accepts the dialog. ask() runs the dialog
 * with exec() and returns m_answer, which starts as Cancel, so closing the window without pressing
 * a button counts as Cancel. Escape is caught in keyPressEvent and answers Skip.
 */
#include "ui/zip/TZipOvrWriteForm.h"

#include "ui/widgets/Controls.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Orvo::Ui {

using Button = Zip::ZipPrompts::OverwriteButton;

TZipOvrWriteForm::TZipOvrWriteForm(const QString &text, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TZipOvrWriteForm"));
    setWindowTitle(QStringLiteral("Orvo Zip"));
    // The text's "\r\n" pairs become single "\n" breaks before the label shows them.
    auto *message = new QLabel(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this);
    message->setObjectName(QStringLiteral("MsgLabel"));
    message->setAutoFillBackground(true);
    QPalette palette = message->palette();
    palette.setColor(QPalette::Window, LightYellow);
    message->setPalette(palette);
    message->setFrameShape(QFrame::Panel);
    message->setFrameShadow(QFrame::Sunken);
    message->setMargin(8);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Each row gives a button's object name, its caption (the "&" sets its Alt-key mnemonic) and
    // the answer it stands for.
    const struct {
        const char *name;
        const char *caption;
        Button answer;
    } buttons[] = {{"BtnYes", "&Yes", Button::Yes},
                   {"BtnSkip", "&Skip", Button::Skip},
                   {"BtnRename", "&Rename", Button::Rename},
                   {"BtnCancel", "&Cancel", Button::Cancel}};
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (const auto &entry : buttons) {
        auto *button = textButton(QString::fromLatin1(entry.name), QString::fromLatin1(entry.caption), this);
        // Only Yes is the default and auto-default button, so Enter answers Yes.
        button->setAutoDefault(entry.answer == Button::Yes);
        button->setDefault(entry.answer == Button::Yes);
        // The answer is copied out of the loop entry so each lambda captures its own value.
        const Button answer = entry.answer;
        connect(button, &QPushButton::clicked, this, [this, answer] { choose(answer); });
        row->addWidget(button);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(message);
    layout->addLayout(row);
}

void TZipOvrWriteForm::choose(Button answer)
{
    m_answer = answer;
    accept();
}

void TZipOvrWriteForm::keyPressEvent(QKeyEvent *event)
{
    // Escape is the Skip button's key; closing the window otherwise counts as Cancel.
    if (event->key() == Qt::Key_Escape) {
        choose(Button::Skip);
        return;
    }
    // Every other key goes to QDialog. Escape never reaches it, so QDialog's own reject on Escape
    // cannot replace the Skip answer.
    QDialog::keyPressEvent(event);
}

Button TZipOvrWriteForm::ask(const QString &text, QWidget *parent)
{
    TZipOvrWriteForm form(text, parent);
    // exec()'s result code is not used; the answer comes from m_answer, which choose() set, or
    // which is still Cancel.
    form.exec();
    return form.answer();
}

} // namespace Orvo::Ui
