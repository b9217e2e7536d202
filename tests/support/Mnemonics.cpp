#include "support/Mnemonics.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace Orvo::Test {

QString plainText(const QString &caption)
{
    QString plain;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        plain += caption[i];
    }
    return plain;
}

QChar mnemonicOf(const QString &caption)
{
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        if (caption[i + 1] != QLatin1Char('&'))
            return caption[i + 1].toLower();
        ++i;
    }
    return {};
}

namespace {

QString nameOf(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

/// Enter presses a dialog's default button and Escape cancels a dialog: the default button
/// and a "Cancel" need no letter of their own, nor does a button captioned with a drive's path.
bool needsNone(const QAbstractButton *button)
{
    const QString plain = plainText(button->text()).trimmed();
    if (plain.startsWith(QLatin1Char('/')))
        return true; // a drive's mount point is the caption: data, not a command's name
    if (plain.size() == 1 && plain.at(0).unicode() > 0x7f)
        return true; // an accent key types its own character ("Ä" and "ä" would share one letter)
    const auto *push = qobject_cast<const QPushButton *>(button);
    if (!push)
        return false;
    return push->isDefault()
        || (plain == QLatin1String("Cancel") && qobject_cast<const QDialog *>(button->window()));
}

} // namespace

QStringList mnemonicFaults(QWidget &window)
{
    QStringList faults;
    QMap<QChar, QStringList> owners;
    auto check = [&](const QString &who, const QString &caption, bool required) {
        const QChar letter = mnemonicOf(caption);
        if (!letter.isNull())
            owners[letter] << QStringLiteral("%1 \"%2\"").arg(who, caption);
        else if (required)
            faults << QStringLiteral("%1 \"%2\" has no Alt+letter").arg(who, caption);
    };
    const auto widgets = window.findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (w->window() != &window || !w->isVisible())
            continue;
        if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            // The scroll and close buttons of tab bars and item views are no captions.
            if (!plainText(button->text()).trimmed().isEmpty() && !qobject_cast<QTabBar *>(w->parentWidget()))
                check(nameOf(w), button->text(), !needsNone(button));
        } else if (auto *label = qobject_cast<QLabel *>(w); label && label->buddy()) {
            check(nameOf(w), label->text(), true);
        } else if (auto *tabs = qobject_cast<QTabWidget *>(w);
                   tabs && !tabs->inherits("Orvo::Ui::DocumentTabs")) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i))
                    check(nameOf(tabs->widget(i)), tabs->tabText(i), true);
        }
    }
    for (auto it = owners.cbegin(); it != owners.cend(); ++it)
        if (it->size() > 1)
            faults << QStringLiteral("Alt+%1 is shared by %2").arg(it.key(), it->join(QStringLiteral(", ")));
    return faults;
}

} // namespace Orvo::Test
