/*
 * Builds one checkable flag button per language in a two-column grid; the button for the language
 * in force starts checked. Checking another button emits languageChosen with that button's index,
 * which is also its id in the button group. retranslate labels each button with its language's
 * name from the text tables.
 */
#include "ui/install/SelectLanguageDlg.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QIcon>
#include <QToolButton>

namespace Orvo::Ui {

namespace {
// Indexed by language number, so the order must match that numbering and hold at least
// LanguageCount entries.
const char *const FlagNames[] = {"english", "french", "german", "italian", "spanish"};
}

SelectLanguageDlg::SelectLanguageDlg(SetupState &state, QWidget *parent)
    : SetupPage(state, "SelectLanguageDlg", parent)
{
    auto *grid = new QGridLayout(this);
    auto *group = new QButtonGroup(this);
    for (int language = 0; language < Install::InstallTexts::LanguageCount; ++language) {
        auto *button = new QToolButton(this);
        const QString flag = QLatin1String(FlagNames[language]);
        button->setObjectName(QStringLiteral("Language_") + flag);
        button->setIcon(QIcon(QStringLiteral(":/installer/flags/%1.svg").arg(flag)));
        button->setIconSize(QSize(40, 26));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setChecked(language == m_state.texts.language());
        group->addButton(button, language);
        // Index 3 goes to row 1, column 1; index 4 goes to row 2, column 0.
        grid->addWidget(button, language / 2, language % 2);
        m_languages.append(button);
        // The exclusive group toggles two buttons when the check moves; only the newly checked one
        // reports.
        connect(button, &QToolButton::toggled, this, [this, language](bool on) {
            if (on)
                emit languageChosen(language);
        });
    }
    grid->setRowStretch(grid->rowCount(), 1);
}

void SelectLanguageDlg::retranslate()
{
    setTitle(text(62));
    for (int language = 0; language < m_languages.size(); ++language)
        m_languages[language]->setText(text(Install::InstallTexts::nameNumber(language)));
}

} // namespace Orvo::Ui
