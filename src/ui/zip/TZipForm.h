#pragma once

#include "core/zip/ZipArchive.h"
#include "core/zip/ZipJob.h"
#include "core/zip/ZipPrompts.h"
#include "core/zip/ZipTypes.h"

#include <QDialog>
#include <QStringList>
#include <memory>
#include <optional>

class QHeaderView;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QTemporaryDir;
class QTimer;
class QToolButton;

namespace Orvo::Platform {
class Opener;
class Prompter;
} // namespace Orvo::Platform

namespace Orvo::Ui {

class ZipFilesList;

/// "    Orvo Zip": create, open, list, add to, extract from and delete from ZIP archives, view
/// entries with the desktop's program and edit comments. The archive work runs in a ZipJob
/// off this window's thread; the window shows its progress and its log.
class TZipForm final : public QDialog {
    Q_OBJECT
public:
    TZipForm(Platform::Prompter &prompter, Platform::Opener &opener, QWidget *parent = nullptr);
    ~TZipForm() override;

    const Zip::ZipArchive &archive() const { return m_archive; }
    /// True while an add, extraction, deletion or view runs.
    bool isBusy() const;

public slots:
    void NewZipBtnClick();
    void OpenZipBtnClick();
    void BtnExtractFilesClick();
    void BtnAddFileToZipClick();
    void BtnDeleteClick();
    void BtnCancelClick();
    void ZipCommentBtnClick();
    void FileCommentBtnClick();
    void OnExitBtn();
    void FilesListClick();
    void FilesListDblClick();
    void Header1SectionClick(int section);

signals:
    /// An operation ended and the window shows its result.
    void operationFinished();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    enum class Operation { None, Open, New, Add, Extract, View, Delete, Comment };

    void buildControls();
    void ShowZipContents();
    QStringList CollectSelectedFiles() const;
    void addFiles(bool newArchive);
    /// Runs a change to the archive `archive` on the job, then reads the changed archive there.
    void startChange(Operation operation, const QString &archive, Zip::ZipJob::Work change);
    void startOperation(Operation operation);
    void onJobFinished();
    void endOperation();
    void openViewed(const QString &path);
    void deleteViewFiles();
    void log(const QString &line);
    /// The job's log lines and current file, batched by m_logFlush, into the window.
    void flushPending();
    const Zip::ZipEntry *focusedEntry() const;

    Platform::Prompter &m_prompter;
    Platform::Opener &m_opener;
    Zip::ZipPrompts m_prompts;
    Zip::ZipArchive m_archive;
    Zip::ZipJob *m_job;
    Operation m_operation = Operation::None;
    QString m_viewTarget;
    // The archive an open or a change reads on the job's thread; shown once the job is done.
    std::shared_ptr<Zip::ZipArchive> m_nextArchive;

    // The tool's settings: they start at the defaults and last while the window is open.
    Zip::AddRequest m_addSettings;
    Zip::ExtractRequest m_extractSettings;
    Zip::SortMode m_sortMode = Zip::SortMode::ByName;

    std::unique_ptr<QTemporaryDir> m_viewFolder;
    QStringList m_viewFiles;

    QToolButton *m_newZip;
    QToolButton *m_openZip;
    QToolButton *m_extract;
    QToolButton *m_cancel;
    QToolButton *m_addFiles;
    QToolButton *m_delete;
    QToolButton *m_zipComment;
    QToolButton *m_fileComment;
    QToolButton *m_exit;
    QHeaderView *m_header;
    ZipFilesList *m_filesList;
    QLabel *m_zipName;
    QLabel *m_zipSize;
    QLabel *m_numOfFiles;
    QLabel *m_currentFile;
    QProgressBar *m_gauge1;
    QProgressBar *m_gauge2;
    QPlainTextEdit *m_infoWin;
    QTimer *m_logFlush;
    QStringList m_pendingLog;             // the job's lines not yet in the log
    std::optional<QString> m_pendingFile; // the job's current file, not yet in its label
};

} // namespace Orvo::Ui
