#pragma once

#include "core/platform/BackgroundJob.h"
#include "ui/install/SetupPage.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace Orvo::Ui {

/// The copying page: the file being unpacked, its progress and the total, and Cancel. The
/// copying runs on a worker thread; when it ends the wizard moves on to the end page.
class CopyFileDlg final : public SetupPage {
    Q_OBJECT
public:
    explicit CopyFileDlg(SetupState &state, QWidget *parent = nullptr);
    ~CopyFileDlg() override;
    void retranslate() override;
    void initializePage() override;
    bool isComplete() const override { return m_finished; }
    bool validatePage() override { return m_finished; }
    int nextId() const override;

    bool isCopying() const { return m_runner->isRunning(); }
    /// Stops the copying between two chunks; the wizard then shows "Setup incomplete".
    void cancel();

    /// The ids of the pages that follow, set by the wizard.
    int completeId = -1;
    int incompleteId = -1;

signals:
    void copyingEnded();

private:
    void copyFinished();

    QLabel *m_processingLabel;
    QLabel *m_file;
    QLabel *m_fileLabel;
    QProgressBar *m_fileProgress;
    QLabel *m_totalLabel;
    QProgressBar *m_totalProgress;
    QPushButton *m_cancel;
    Install::InstallJob *m_job = nullptr;
    Platform::BackgroundJob *m_runner;
    bool m_finished = false;
};

} // namespace Orvo::Ui
