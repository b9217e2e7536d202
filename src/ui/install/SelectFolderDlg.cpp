/*
 * Lets the user name the menu folder for the shortcut. initializePage refills the list with the
 * existing folders for the install locations and seeds the edit from the saved choice. Picking a
 * list entry copies its name into the edit. validatePage stores the trimmed edit text back into
 * the shared choice.
 */
#include "ui/install/SelectFolderDlg.h"

#include "core/install/Shortcuts.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace Orvo::Ui {

SelectFolderDlg::SelectFolderDlg(SetupState &state, QWidget *parent)
    : SetupPage(state, "SelectFolderDlg", parent), m_intro(new QLabel(this)), m_folderLabel(new QLabel(this)),
      m_folder(new QLineEdit(this)), m_existingLabel(new QLabel(this)), m_existing(new QListWidget(this))
{
    m_intro->setWordWrap(true);
    m_folder->setObjectName(QStringLiteral("ProgramFolder"));
    m_existing->setObjectName(QStringLiteral("ExistingFolders"));
    m_folderLabel->setBuddy(m_folder);
    m_existingLabel->setBuddy(m_existing);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_intro);
    layout->addWidget(m_folderLabel);
    layout->addWidget(m_folder);
    layout->addWidget(m_existingLabel);
    layout->addWidget(m_existing, 1);
    connect(m_existing, &QListWidget::currentTextChanged, this, [this](const QString &name) {
        // An empty name comes when the list is cleared or loses its current item; skipping it
        // keeps what the user typed.
        if (!name.isEmpty())
            m_folder->setText(name);
    });
}

void SelectFolderDlg::retranslate()
{
    setTitle(text(40));
    // The sentence names the list's mnemonic; in running text the marker would show as is.
    m_intro->setText(text(41).remove(QLatin1Char('&')));
    m_folderLabel->setText(text(42));
    m_existingLabel->setText(text(43));
}

void SelectFolderDlg::initializePage()
{
    m_existing->clear();
    m_existing->addItems(Install::Shortcuts::existingFolders(m_state.where));
    // Only an empty edit is seeded, so a name typed earlier survives a return to this page.
    if (m_folder->text().isEmpty())
        m_folder->setText(m_state.choice.menuFolder);
}

bool SelectFolderDlg::validatePage()
{
    // Any text is accepted, an empty one included.
    m_state.choice.menuFolder = m_folder->text().trimmed();
    return true;
}

} // namespace Orvo::Ui
