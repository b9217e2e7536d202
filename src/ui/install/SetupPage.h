#pragma once

#include "core/install/InstallJob.h"
#include "core/install/InstallLocations.h"
#include "core/install/InstallTexts.h"
#include "core/install/Payload.h"

#include <QWizardPage>
#include <functional>

class QLabel;

namespace Orvo::Platform {
class Prompter;
}

namespace Orvo::Ui {

/// What the setup's pages share: the texts in force, the user's choices, the archive and the
/// outcome of the copying.
struct SetupState {
    SetupState(Install::ArchiveSource source, Install::InstallLocations locations,
               QList<Install::PayloadEntry> index, Platform::Prompter &ask)
        : archive(std::move(source)), where(std::move(locations)), entries(std::move(index)), prompter(ask)
    {
    }

    Install::InstallTexts texts;
    Install::ArchiveSource archive;
    Install::InstallLocations where;
    QList<Install::PayloadEntry> entries;
    Install::InstallChoice choice;
    Platform::Prompter &prompter;
    Install::InstallJob::Outcome outcome = Install::InstallJob::Outcome::Incomplete;
    QString error;
    bool restartNeeded = false;
    /// Asks the system to restart; false when it refuses.
    std::function<bool()> reboot;
};

/// A page of the setup wizard: its texts come by number from the tables of the language in
/// force, and it takes them again whenever the language changes.
class SetupPage : public QWizardPage {
    Q_OBJECT
public:
    SetupPage(SetupState &state, const char *name, QWidget *parent = nullptr);
    virtual void retranslate() = 0;

protected:
    QString text(int number) const { return m_state.texts.text(number); }
    /// A paragraph of the page's text: wrapped to the page's width, shown as plain text.
    QLabel *paragraph(const char *name);
    SetupState &m_state;
};

} // namespace Orvo::Ui
