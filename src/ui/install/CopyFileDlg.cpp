/*
 * Runs the install job on a BackgroundJob worker while the page shows the current file, its
 * progress and the total. initializePage builds one InstallJob from the shared SetupState and
 * starts it, and the job's signals drive the labels and bars directly. When the runner finishes,
 * copyFinished copies the job's error and restart flag into the state and marks the page complete.
 * nextId then picks the complete or incomplete page from the outcome that the worker wrote into
 * the state.
 */
#include "ui/install/CopyFileDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace Orvo::Ui {

CopyFileDlg::CopyFileDlg(SetupState &state, QWidget *parent)
    : SetupPage(state, "CopyFileDlg", parent), m_processingLabel(new QLabel(this)), m_file(new QLabel(this)),
      m_fileLabel(new QLabel(this)), m_fileProgress(new QProgressBar(this)), m_totalLabel(new QLabel(this)),
      m_totalProgress(new QProgressBar(this)), m_cancel(new QPushButton(this)),
      m_runner(new Platform::BackgroundJob(this))
{
    connect(m_runner, &Platform::BackgroundJob::finished, this, &CopyFileDlg::copyFinished);
    m_file->setObjectName(QStringLiteral("CopyFileName"));
    m_fileProgress->setObjectName(QStringLiteral("FileProgress"));
    m_totalProgress->setObjectName(QStringLiteral("TotalProgress"));
    m_cancel->setObjectName(QStringLiteral("CopyBtnCancel"));
    auto *layout = new QGridLayout(this);
    layout->addWidget(m_processingLabel, 0, 0);
    layout->addWidget(m_file, 0, 1);
    layout->addWidget(m_fileLabel, 1, 0, 1, 2);
    layout->addWidget(m_fileProgress, 2, 0, 1, 2);
    layout->addWidget(m_totalLabel, 3, 0, 1, 2);
    layout->addWidget(m_totalProgress, 4, 0, 1, 2);
    layout->addWidget(m_cancel, 5, 1, Qt::AlignRight);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(6, 1);
    connect(m_cancel, &QPushButton::clicked, this, &CopyFileDlg::cancel);
}

CopyFileDlg::~CopyFileDlg()
{
    // The job is asked to stop before the runner is deleted, so the wait below does not last for a
    // whole copy.
    if (m_runner->isRunning())
        m_job->cancel();
    delete m_runner; // waits for the copying, which reports to this page
}

void CopyFileDlg::retranslate()
{
    setTitle(text(13));
    m_processingLabel->setText(text(14));
    m_fileLabel->setText(text(15));
    m_totalLabel->setText(text(16));
    m_cancel->setText(text(6));
}

void CopyFileDlg::initializePage()
{
    // Returning to this page does not start a second copy while one runs or after one has ended.
    if (m_runner->isRunning() || m_finished)
        return;
    m_job = new Install::InstallJob(m_state.archive, m_state.where, m_state.choice, this);
    connect(m_job, &Install::InstallJob::fileStarted, m_file, &QLabel::setText);
    connect(m_job, &Install::InstallJob::fileProgress, m_fileProgress, &QProgressBar::setValue);
    connect(m_job, &Install::InstallJob::totalProgress, m_totalProgress, &QProgressBar::setValue);
    Install::InstallJob *job = m_job;
    m_cancel->setEnabled(true);
    // The outcome is written on the worker thread. nextId reads it only after finished has fired
    // and the page is complete.
    m_runner->start([job, this](Platform::JobControl &) { m_state.outcome = job->run(); });
}

void CopyFileDlg::cancel()
{
    // Before initializePage there is no job, so Cancel then only disables the button.
    if (m_job)
        m_job->cancel();
    m_cancel->setEnabled(false);
}

void CopyFileDlg::copyFinished()
{
    m_state.error = m_job->error();
    m_state.restartNeeded = m_job->restartNeeded();
    m_finished = true;
    m_cancel->setEnabled(false);
    // Tells the wizard to read isComplete again, so Next becomes available now that m_finished is
    // set.
    emit completeChanged();
    emit copyingEnded();
}

int CopyFileDlg::nextId() const
{
    return m_state.outcome == Install::InstallJob::Outcome::Complete ? completeId : incompleteId;
}

} // namespace Orvo::Ui
