/*
 * Prompter calls are turned into modal Qt dialogs, each parented to the active modal dialog or,
 * failing that, to the active window. Messages and questions use QMessageBox, with the prompter's
 * kinds mapped to icons and its buttons mapped to standard buttons. Text input, file and folder
 * choosers return an empty optional when the user cancels. Font choice reuses the word processor's
 * font form and keeps only the name and size.
 */
#include "ui/desktop/QtPrompter.h"

#include "ui/words/TFontForm.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace Orvo::Ui {

namespace {

// The active modal dialog comes first, so that a prompt raised from inside a dialog stacks above
// it rather than behind it.
QWidget *owner()
{
    return QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                             : QApplication::activeWindow();
}

QMessageBox::Icon iconOf(Platform::Prompter::Kind kind)
{
    using Kind = Platform::Prompter::Kind;
    switch (kind) {
    case Kind::Information:
        return QMessageBox::Information;
    case Kind::Confirmation:
        return QMessageBox::Question;
    case Kind::Warning:
        return QMessageBox::Warning;
    case Kind::Error:
        return QMessageBox::Critical;
    case Kind::Plain:
        return QMessageBox::NoIcon;
    }
    // This is reached only for a value outside the listed kinds.
    return QMessageBox::NoIcon;
}

} // namespace

// The caption comes from the base class's captionOf for this kind.
void QtPrompter::show(Kind kind, const QString &text) { showCaptioned(kind, captionOf(kind), text); }

void QtPrompter::showCaptioned(Kind kind, const QString &caption, const QString &text)
{
    QMessageBox box(iconOf(kind), caption, text, QMessageBox::Ok, owner());
    box.exec();
}

Platform::Prompter::Button QtPrompter::ask(Kind kind, const QString &text, Buttons buttons)
{
    // Button::None is not in askSafely's button map, so no default button is set.
    return askSafely(kind, text, buttons, Button::None);
}

Platform::Prompter::Button QtPrompter::askSafely(Kind kind, const QString &text, Buttons buttons, Button safe)
{
    QMessageBox box(iconOf(kind), captionOf(kind), text, QMessageBox::NoButton, owner());
    // The order of this table sets the order in which buttons are added to the box.
    const std::pair<Button, QMessageBox::StandardButton> map[] = {{Button::Yes, QMessageBox::Yes},
                                                                  {Button::No, QMessageBox::No},
                                                                  {Button::YesToAll, QMessageBox::YesToAll},
                                                                  {Button::NoToAll, QMessageBox::NoToAll},
                                                                  {Button::Ok, QMessageBox::Ok},
                                                                  {Button::Cancel, QMessageBox::Cancel}};
    for (const auto &[ours, theirs] : map) {
        if (buttons.testFlag(ours)) {
            QPushButton *button = box.addButton(theirs);
            // The safe button becomes the default, so pressing Enter picks it.
            if (ours == safe)
                box.setDefaultButton(button);
        }
    }
    // For standard buttons, exec returns the StandardButton value, which is matched back to our
    // Button below.
    const int pressed = box.exec();
    for (const auto &[ours, theirs] : map) {
        if (pressed == theirs)
            return ours;
    }
    // When the result matches no offered button, the answer is Cancel if Cancel was offered, and
    // otherwise No.
    return buttons.testFlag(Button::Cancel) ? Button::Cancel : Button::No;
}

std::optional<QString> QtPrompter::input(const QString &caption, const QString &prompt, const QString &preset,
                                         bool secret)
{
    bool ok = false;
    const QString text = QInputDialog::getText(owner(), caption, prompt,
                                               secret ? QLineEdit::Password : QLineEdit::Normal, preset, &ok);
    // An accepted but empty entry still returns an empty string; only a cancel gives nullopt.
    return ok ? std::optional<QString>(text) : std::nullopt;
}

std::optional<QString> QtPrompter::openFile(const QString &title, const QString &folder,
                                            const QString &filter)
{
    const QString file = QFileDialog::getOpenFileName(owner(), title, folder, filter);
    // The Qt helper returns an empty name on cancel, which becomes nullopt.
    return file.isEmpty() ? std::nullopt : std::optional<QString>(file);
}

std::optional<QStringList> QtPrompter::openFiles(const QString &title, const QString &folder,
                                                 const QString &filter)
{
    const QStringList chosen = QFileDialog::getOpenFileNames(owner(), title, folder, filter);
    return chosen.isEmpty() ? std::nullopt : std::optional<QStringList>(chosen);
}

std::optional<QString> QtPrompter::saveFile(const QString &title, const QString &folder,
                                            const QString &filter, const QString &defaultSuffix)
{
    QFileDialog dialog(owner(), title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    // A cancel, or an accept with nothing selected, gives nullopt; otherwise the first selected
    // file is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QString> QtPrompter::chooseFolder(const QString &title, const QString &folder)
{
    const QString chosen = QFileDialog::getExistingDirectory(owner(), title, folder);
    return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen);
}

std::optional<Platform::Prompter::FontChoice> QtPrompter::chooseFont(const FontChoice &current)
{
    // The word processor's own font dialog, with only the name and size to choose.
    TFontForm form(*this, owner());
    form.useForDefaultFont(current.family, QString::number(current.pointSize));
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    // The form's point size is rounded to a whole number, for example 10.5 becomes 11.
    return FontChoice{form.FontName->text(), qRound(form.chosenPointSize())};
}

} // namespace Orvo::Ui
