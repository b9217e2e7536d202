/*
 * A dialog that lists a zip archive's entries under a clickable header and drives open, new, add,
 * extract, view, delete and comment operations on a background ZipJob. Each operation starts the
 * job and calls startOperation(), which disables the tools and sets a busy cursor; the job's
 * finished signal leads to onJobFinished(), which swaps in any archive read on the job's thread
 * through m_nextArchive, enables the tools again, logs a summary and shows any error. Log lines
 * and current-file names from the job are held back and applied by a 50 ms single-shot timer. A
 * viewed entry is extracted into a private temporary folder and handed to the Opener; those copies
 * are removed when the contents are shown again, when the dialog closes and when it is destroyed.
 */
#include "ui/widgets/Glyphs.h"
#include "ui/zip/TZipForm.h"

#include "core/platform/Opener.h"
#include "core/platform/Prompter.h"
#include "core/zip/ZipAdder.h"
#include "core/zip/ZipFormat.h"
#include "ui/widgets/Controls.h"
#include "ui/zip/TZipAddFilesForm.h"
#include "ui/zip/TZipCommentForm.h"
#include "ui/zip/TZipExtractForm.h"
#include "ui/zip/TZipOvrWriteForm.h"
#include "ui/zip/ZipFilesList.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace Orvo::Ui {

using Platform::Prompter;

namespace {

// A sunken panel label; with yellow set, the background is filled with LightYellow, which needs
// autoFillBackground, or the palette's Window colour would not be painted.
QLabel *valueLabel(const QString &name, const QString &text, bool yellow, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    if (yellow) {
        label->setAutoFillBackground(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, LightYellow);
        label->setPalette(palette);
    }
    return label;
}

// The range 0..100 takes the job's percent signals as they come; "Gauge1" is named "File" for
// accessibility, and any other name gets "Total".
QProgressBar *gauge(const QString &name, QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setMaximumHeight(16);
    bar->setAccessibleName(name == QLatin1String("Gauge1") ? QStringLiteral("File")
                                                           : QStringLiteral("Total"));
    return bar;
}

} // namespace

// The overwrite question is answered by a TZipOvrWriteForm over this dialog. m_prompts is built
// before m_job in this list because the job is handed it.
TZipForm::TZipForm(Prompter &prompter, Platform::Opener &opener, QWidget *parent)
    : QDialog(parent), m_prompter(prompter), m_opener(opener),
      m_prompts(prompter, [this](const QString &text) { return TZipOvrWriteForm::ask(text, this); }),
      m_job(new Zip::ZipJob(m_prompts, this))
{
    setObjectName(QStringLiteral("TZipForm"));
    setWindowTitle(QStringLiteral("    Orvo Zip"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Extraction recreates folders and keeps attributes until the user turns either off in the
    // extract dialog.
    m_extractSettings.recreateDirs = true;
    m_extractSettings.retainAttributes = true;
    buildControls();

    // A job logs a line or more for every file: the lines are laid out in the log a batch at a
    // time, as laying out each one kept the window busier than the job itself.
    m_logFlush = new QTimer(this);
    m_logFlush->setSingleShot(true);
    // A line or file name starts the timer only when it is idle, so everything that arrives in the
    // next 50 ms goes out in one flush; 1000 lines logged within 50 ms become one appendPlainText.
    m_logFlush->setInterval(50);
    connect(m_logFlush, &QTimer::timeout, this, &TZipForm::flushPending);
    connect(m_job, &Zip::ZipJob::logLine, this, [this](const QString &line) {
        m_pendingLog << line;
        if (!m_logFlush->isActive())
            m_logFlush->start();
    });
    // The file being worked on changes thousands of times in an extraction of small files:
    // the label takes the latest name with the log's next batch, so it is laid out and painted
    // a few times a second rather than once per file.
    connect(m_job, &Zip::ZipJob::currentFileChanged, this, [this](const QString &name) {
        m_pendingFile = name;
        if (!m_logFlush->isActive())
            m_logFlush->start();
    });
    // The gauges take the job's percentages directly, without batching.
    connect(m_job, &Zip::ZipJob::filePercentChanged, m_gauge1, &QProgressBar::setValue);
    connect(m_job, &Zip::ZipJob::totalPercentChanged, m_gauge2, &QProgressBar::setValue);
    connect(m_job, &Zip::ZipJob::archiveSizeChanged, this,
            [this](qint64 bytes) { m_zipSize->setText(Zip::ZipFormat::sizeText(bytes)); });
    connect(m_job, &Zip::ZipJob::finished, this, &TZipForm::onJobFinished);
}

TZipForm::~TZipForm()
{
    delete m_job; // waits for a running job before the archive and the prompts go
    deleteViewFiles();
}

void TZipForm::buildControls()
{
    auto *toolBar = new QWidget(this);
    toolBar->setFixedHeight(32);
    auto *tools = new QHBoxLayout(toolBar);
    tools->setContentsMargins(2, 0, 2, 0);
    tools->setSpacing(1);
    // Each button is added to the toolbar as it is made, so the order of these calls is the order
    // on screen, and the stretch added before Exit pushes Exit to the right end.
    const auto tool = [&](const char *name, const char *icon, const char *hint, void (TZipForm::*slot)()) {
        auto *button = iconButton(QString::fromLatin1(name), glyph(icon), QString::fromLatin1(hint), toolBar);
        connect(button, &QToolButton::clicked, this, slot);
        tools->addWidget(button);
        return button;
    };
    m_newZip = tool("NewZipBtn", Glyph::New, "Create new zip file", &TZipForm::NewZipBtnClick);
    m_openZip = tool("OpenZipBtn", Glyph::Open, "Open a zip file", &TZipForm::OpenZipBtnClick);
    m_extract = tool("BtnExtractFiles", Glyph::Extract, "Extract file(s)", &TZipForm::BtnExtractFilesClick);
    m_cancel = tool("BtnCancel", Glyph::Cancel, "Cancel", &TZipForm::BtnCancelClick);
    m_addFiles =
        tool("BtnAddFileToZip", Glyph::Add, "Add file(s) to zip file", &TZipForm::BtnAddFileToZipClick);
    m_delete =
        tool("BtnDelete", Glyph::Delete, "Delete selected file(s) from zip file", &TZipForm::BtnDeleteClick);
    m_zipComment = tool("ZipCommentBtn", Glyph::Comment, "Edit Zip Comment", &TZipForm::ZipCommentBtnClick);
    m_fileComment =
        tool("FileCommentBtn", Glyph::Comment, "Edit File Comment", &TZipForm::FileCommentBtnClick);
    tools->addStretch();
    m_exit = tool("BtnExit", Glyph::Exit, "Exit", &TZipForm::OnExitBtn);
    // Until an archive is open, only New, Open and Exit can be used.
    for (QToolButton *button : {m_extract, m_cancel, m_addFiles, m_delete, m_zipComment, m_fileComment})
        button->setEnabled(false);

    // The model only supplies the eight header labels; a section's index picks its sort mode in
    // Header1SectionClick.
    auto *sections = new QStandardItemModel(0, 8, this);
    sections->setHorizontalHeaderLabels(
        {QStringLiteral("File Name"), QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Size"),
         QStringLiteral("Zipped"), QStringLiteral("%"), QStringLiteral("Path"), QStringLiteral("Disk")});
    m_header = new QHeaderView(Qt::Horizontal, this);
    m_header->setObjectName(QStringLiteral("Header1"));
    m_header->setModel(sections);
    m_header->setSectionsClickable(true);
    m_header->setStretchLastSection(false);
    m_header->setMinimumSectionSize(20);
    // Date, time and "%" a little wider than the original's, for this desktop's wider digits.
    const int widths[] = {140, 58, 58, 60, 60, 44, 125, 40};
    for (int section = 0; section < 8; ++section)
        m_header->resizeSection(section, widths[section]);
    m_header->setFixedHeight(m_header->sizeHint().height());
    connect(m_header, &QHeaderView::sectionClicked, this, &TZipForm::Header1SectionClick);

    m_filesList = new ZipFilesList(m_header, this);
    m_filesList->setObjectName(QStringLiteral("FilesList"));
    m_filesList->setAccessibleName(QStringLiteral("Files in the zip file"));
    connect(m_filesList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TZipForm::FilesListClick);
    connect(m_filesList, &QListView::doubleClicked, this, &TZipForm::FilesListDblClick);
    // The Delete key removes entries only when rows are selected and the Delete button is enabled,
    // which it is not while a job runs.
    connect(m_filesList, &ZipFilesList::deleteReleased, this, [this] {
        if (!m_filesList->selectedRows().isEmpty() && m_delete->isEnabled())
            BtnDeleteClick();
    });

    auto *listPanel = new QWidget(this);
    auto *listLayout = new QVBoxLayout(listPanel);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    listLayout->addWidget(m_header);
    listLayout->addWidget(m_filesList);

    auto *statusBar = new QWidget(this);
    statusBar->setObjectName(QStringLiteral("StatusBar"));
    auto *status = new QHBoxLayout(statusBar);
    status->setContentsMargins(0, 2, 0, 2);
    status->setSpacing(3);
    m_zipName = valueLabel(QStringLiteral("LblZipName"), QString(), true, statusBar);
    m_zipSize = valueLabel(QStringLiteral("ZipSizeLabel"), QStringLiteral("0"), true, statusBar);
    m_numOfFiles = valueLabel(QStringLiteral("LblNumOfFiles"), QString(), true, statusBar);
    m_currentFile = valueLabel(QStringLiteral("CurrentFileLabel"), QStringLiteral("File:"), false, statusBar);
    m_zipName->setMinimumWidth(110);
    // Room for the longest size text, so a size is never cut.
    m_zipSize->setMinimumWidth(m_zipSize->fontMetrics().horizontalAdvance(QStringLiteral("1023.9 bytes"))
                               + 8);
    m_numOfFiles->setMinimumWidth(55);
    m_currentFile->setMinimumWidth(90);
    m_gauge1 = gauge(QStringLiteral("Gauge1"), statusBar);
    m_gauge2 = gauge(QStringLiteral("Gauge2"), statusBar);
    status->addWidget(m_zipName, 2);
    status->addWidget(m_zipSize, 1);
    status->addWidget(m_numOfFiles, 1);
    status->addWidget(m_currentFile, 2);
    status->addWidget(m_gauge1, 1);
    status->addWidget(new QLabel(QStringLiteral("Total:"), statusBar));
    status->addWidget(m_gauge2, 1);

    m_infoWin = new QPlainTextEdit(this);
    m_infoWin->setObjectName(QStringLiteral("Infowin"));
    m_infoWin->setAccessibleName(QStringLiteral("Log"));
    m_infoWin->setReadOnly(true);
    m_infoWin->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Past 20000 lines, the oldest lines of the log are dropped.
    m_infoWin->setMaximumBlockCount(20000);

    auto *lowerPanel = new QWidget(this);
    auto *lowerLayout = new QVBoxLayout(lowerPanel);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->setSpacing(0);
    lowerLayout->addWidget(statusBar);
    lowerLayout->addWidget(m_infoWin);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(listPanel);
    splitter->addWidget(lowerPanel);
    // The list gets three parts of the height to the log's two, and neither pane can be dragged to
    // nothing.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setChildrenCollapsible(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(toolBar);
    layout->addWidget(splitter, 1);
    resize(585, 408);
}

bool TZipForm::isBusy() const { return m_job->isRunning(); }

void TZipForm::log(const QString &line)
{
    flushPending(); // after what the job logged before
    m_infoWin->appendPlainText(line);
}

// The timer is stopped so a flush called directly does not run again when the timer fires. Of all
// the file names that came in, only the latest is shown, and the lines held back are joined with
// newlines and appended in a single call.
void TZipForm::flushPending()
{
    m_logFlush->stop();
    if (m_pendingFile) {
        m_currentFile->setText(*m_pendingFile);
        m_pendingFile.reset();
    }
    if (m_pendingLog.isEmpty())
        return;
    m_infoWin->appendPlainText(m_pendingLog.join(u'\n'));
    m_pendingLog.clear();
}

// The viewed copies are deleted and forgotten here, so the next double-click extracts the entry
// again from the archive now shown. The list is filled in the current sort mode, and
// FilesListClick sets Delete and File Comment for the new selection.
void TZipForm::ShowZipContents()
{
    // The archive was read on the job's thread, when it was opened or changed.
    if (!m_archive.isOpen())
        return;
    deleteViewFiles();
    m_filesList->entries().setEntries(m_archive.sorted(m_sortMode));
    m_filesList->viewport()->update();
    m_zipName->setText(QFileInfo(m_archive.path()).fileName());
    m_zipSize->setText(Zip::ZipFormat::sizeText(m_archive.sizeOnDisk()));
    m_numOfFiles->setText(QString::number(m_archive.entries().size()) + QStringLiteral(" files"));
    m_addFiles->setEnabled(true);
    m_extract->setEnabled(true);
    m_zipComment->setEnabled(true);
    FilesListClick();
}

// Rows index the list's entries in their sorted order, not the archive's order, and each row gives
// the entry's full name with its path.
QStringList TZipForm::CollectSelectedFiles() const
{
    QStringList names;
    const QList<Zip::ZipEntry> &entries = m_filesList->entries().entries();
    for (const int row : m_filesList->selectedRows())
        names << entries[row].fullName;
    return names;
}

// The pointer is into the list's entries, so it is valid only until the list is filled again; it
// is null when no row is current or when the current row lies past the entries.
const Zip::ZipEntry *TZipForm::focusedEntry() const
{
    const QModelIndex current = m_filesList->currentIndex();
    if (!current.isValid() || current.row() >= m_filesList->entries().entries().size())
        return nullptr;
    return &m_filesList->entries().entries()[current.row()];
}

// File Comment needs exactly one selected row, Delete needs one or more, and both are off while a
// job runs; with three rows selected, Delete is on and File Comment is off.
void TZipForm::FilesListClick()
{
    const qsizetype selected = m_filesList->selectedRows().size();
    m_fileComment->setEnabled(selected == 1 && !isBusy());
    m_delete->setEnabled(selected >= 1 && !isBusy());
}

void TZipForm::Header1SectionClick(int section)
{
    // Indexed by header section; Time has no sort mode of its own, so a click on it changes
    // nothing.
    static const std::optional<Zip::SortMode> modes[] = {Zip::SortMode::ByFileName,
                                                         Zip::SortMode::ByDate,
                                                         std::nullopt, // Time
                                                         Zip::SortMode::ByUnCompressedSize,
                                                         Zip::SortMode::ByCompressedSize,
                                                         Zip::SortMode::ByRate,
                                                         Zip::SortMode::ByDirectoryName,
                                                         Zip::SortMode::ByName};
    // A section out of range, the Time section, or no open archive leaves the order as it is;
    // otherwise the mode is kept for later fills by ShowZipContents.
    if (section < 0 || section >= 8 || !modes[section] || !m_archive.isOpen())
        return;
    m_sortMode = *modes[section];
    m_filesList->entries().setEntries(m_archive.sorted(m_sortMode));
    FilesListClick();
}

void TZipForm::NewZipBtnClick() { addFiles(true); }

void TZipForm::BtnAddFileToZipClick() { addFiles(false); }

void TZipForm::addFiles(bool newArchive)
{
    // A salvaged archive refuses changes, but a new archive can still be made while one is open.
    if (!newArchive && m_archive.isSalvaged()) {
        m_prompter.show(Prompter::Kind::Error, Zip::ZipArchive::changeRefusal(m_archive.files()));
        return;
    }
    TZipAddFilesForm form(m_prompter, this);
    form.preset(m_addSettings);
    QString archive = m_archive.path();
    if (newArchive) {
        // A save chooser, since the name usually does not exist yet.
        const QString folder = m_archive.isOpen() ? QFileInfo(archive).absolutePath() : QDir::homePath();
        const auto chosen = m_prompter.saveFile(QStringLiteral("Orvo Zip - Choose a name for new zip file"),
                                                folder, QStringLiteral("Zip files (*.zip);;All files (*)"));
        if (!chosen)
            return;
        // newArchiveName turns the chosen name into the final archive name.
        archive = Zip::ZipFormat::newArchiveName(*chosen);
    }
    form.setRootDir(QFileInfo(archive).absolutePath());
    form.setWindowTitle(QStringLiteral("Orvo Zip - Add files to ") + archive);
    if (form.exec() != QDialog::Accepted)
        return;

    m_addSettings = form.request();
    Zip::AddRequest request = m_addSettings;
    // The options are kept for the next add, but the file list is cleared so the next form starts
    // without the last set of files.
    m_addSettings.files.clear();
    request.archive = archive;
    // A new archive reads nothing: an existing file by that name is replaced, as the user chose
    // its name, but only by a whole new archive.
    request.newArchive = newArchive;
    if (!newArchive) {
        // An add to an existing archive carries the archive's read path along with the name it is
        // written to.
        request.readPath = m_archive.readPath();
        // A split set stays a set of its own volume size.
        if (m_archive.isSplit())
            request.spanVolumeSize = m_archive.volumeSize();
    }
    // The request is captured by value because the work runs on the job's thread after this method
    // returns.
    startChange(newArchive ? Operation::New : Operation::Add, archive,
                [request](Zip::ZipProgress &progress, Zip::ZipQuestions &, const std::atomic_bool &cancel) {
                    return Zip::ZipAdder(progress, cancel).add(request);
                });
}

// The change runs on the job's thread; if it wrote the archive, the file is opened again into a
// fresh ZipArchive, which onJobFinished shows in place of the old one. An error from the change
// comes first: if both the change and the reopening fail, only the change's message is reported.
void TZipForm::startChange(Operation operation, const QString &archive, Zip::ZipJob::Work change)
{
    auto next = std::make_shared<Zip::ZipArchive>();
    m_nextArchive = next;
    m_job->start([change = std::move(change), next, archive](Zip::ZipProgress &progress,
                                                             Zip::ZipQuestions &questions,
                                                             const std::atomic_bool &cancel) {
        Zip::ZipOutcome outcome = change(progress, questions, cancel);
        if (outcome.written) {
            // The old directory no longer describes the file: it is read again in full, and
            // a cancel no longer applies to the work that is done.
            const std::atomic_bool done = false;
            QString error;
            if (!next->open(archive, questions, progress, done, error) && outcome.error.isEmpty())
                outcome.error = error;
        }
        return outcome;
    });
    startOperation(operation);
}

// The operation is stored for onJobFinished to pick its summary. Every tool except Cancel and Exit
// is disabled, and the override cursor set here must be restored once per start, which
// onJobFinished does, as override cursors stack.
void TZipForm::startOperation(Operation operation)
{
    m_operation = operation;
    for (QToolButton *button :
         {m_newZip, m_openZip, m_extract, m_addFiles, m_delete, m_zipComment, m_fileComment})
        button->setEnabled(false);
    m_cancel->setEnabled(true);
    QApplication::setOverrideCursor(Qt::BusyCursor);
}

// The operation is copied and cleared, and the job's buffered lines are flushed before anything is
// logged, so the summary comes after them.
void TZipForm::onJobFinished()
{
    QApplication::restoreOverrideCursor();
    const Zip::ZipOutcome outcome = m_job->outcome();
    const Operation operation = m_operation;
    m_operation = Operation::None;
    flushPending();
    m_cancel->setEnabled(false);
    m_newZip->setEnabled(true);
    m_openZip->setEnabled(true);
    // An archive opened or changed on the job's thread takes the place of the one shown.
    if (m_nextArchive && m_nextArchive->isOpen())
        m_archive = std::move(*m_nextArchive);
    // Cleared in every case, so a failed archive is never picked up by a later finish.
    m_nextArchive.reset();
    if (m_archive.isOpen()) {
        m_addFiles->setEnabled(true);
        m_extract->setEnabled(true);
        m_zipComment->setEnabled(true);
    }

    QString error = outcome.error;
    switch (operation) {
    case Operation::Open:
        if (outcome.cancelled)
            log(QStringLiteral("Cancelled: the zip file was not opened"));
        ShowZipContents();
        break;
    case Operation::New:
    case Operation::Add: {
        // The password used is remembered for the next add.
        m_addSettings.password = outcome.password;
        // Zero or fewer gives "No files were Zipped!", and 5 gives "5 Files Zipped!"; the line is
        // logged only when the add was neither cancelled nor failed.
        const QString line = outcome.count <= 0
            ? QStringLiteral("No files were Zipped!")
            : QString::number(outcome.count) + QStringLiteral(" Files Zipped!");
        if (outcome.cancelled)
            log(QStringLiteral("Cancelled: the zip file was left as it was"));
        else if (error.isEmpty())
            log(line);
        QApplication::beep();
        ShowZipContents();
        // The label goes back to "file name" after an add.
        m_currentFile->setText(QStringLiteral("file name"));
        break;
    }
    case Operation::Extract:
        m_extractSettings.password = outcome.password;
        // A cancel reports how many files were done; with no cancel and nothing unzipped, "No
        // Files Unzipped!" is logged only if the archive has entries, so an empty archive logs
        // nothing.
        if (outcome.cancelled)
            log(QStringLiteral("Cancelled after unzipping %1 files").arg(outcome.count));
        else if (outcome.count > 0)
            log(QString::number(outcome.count) + QStringLiteral(" Files Unzipped"));
        else if (!m_archive.entries().isEmpty())
            log(QStringLiteral("No Files Unzipped!"));
        m_currentFile->clear();
        break;
    case Operation::View:
        m_extractSettings.password = outcome.password;
        // The copy is remembered for cleanup only if something was extracted; openViewed runs
        // either way and reports a file that is missing.
        if (outcome.count > 0)
            m_viewFiles << m_viewTarget;
        openViewed(m_viewTarget);
        m_currentFile->clear();
        break;
    case Operation::Delete:
    case Operation::Comment:
        if (outcome.cancelled)
            log(QStringLiteral("Cancelled: the zip file was left as it was"));
        ShowZipContents();
        break;
    case Operation::None:
        break;
    }
    // The job no longer runs, so the selection's buttons can be enabled again. The gauges are
    // zeroed and the error is shown last, after the window is back in order.
    FilesListClick();
    m_gauge1->setValue(0);
    m_gauge2->setValue(0);
    if (!error.isEmpty())
        m_prompter.show(Prompter::Kind::Error, error);
    emit operationFinished();
}

void TZipForm::OpenZipBtnClick()
{
    // The chooser opens in the current archive's folder, or in the home folder when none is open.
    const QString folder = m_archive.isOpen() ? QFileInfo(m_archive.path()).absolutePath() : QDir::homePath();
    const auto chosen = m_prompter.openFile(QStringLiteral("Open a zip file"), folder,
                                            QStringLiteral("Zip files (*.zip *.ZIP);;All files (*)"));
    if (!chosen)
        return;
    // Joining a split set or reading a damaged archive copies it whole: that is the job's work.
    auto next = std::make_shared<Zip::ZipArchive>();
    m_nextArchive = next;
    const QString path = *chosen;
    m_job->start([next, path](Zip::ZipProgress &progress, Zip::ZipQuestions &questions,
                              const std::atomic_bool &cancel) {
        Zip::ZipOutcome outcome;
        // A failed open with no error message while cancel is set counts as cancelled, and the
        // archive shown before stays.
        if (!next->open(path, questions, progress, cancel, outcome.error))
            outcome.cancelled = cancel && outcome.error.isEmpty();
        return outcome;
    });
    startOperation(Operation::Open);
}

void TZipForm::BtnExtractFilesClick()
{
    TZipExtractForm form(m_prompter, this);
    Zip::ExtractRequest preset = m_extractSettings;
    // The destination always starts as the archive's own folder and is not remembered between
    // extractions, while the options and password are.
    preset.destDir = QFileInfo(m_archive.path()).absolutePath();
    form.preset(preset, !m_filesList->selectedRows().isEmpty());
    if (form.exec() != QDialog::Accepted)
        return;
    Zip::ExtractRequest request = form.request();
    m_extractSettings.recreateDirs = request.recreateDirs;
    m_extractSettings.retainAttributes = request.retainAttributes;
    m_extractSettings.password = request.password;
    // Only "Selected Files" needs names from the list; a mask is already in files, and "All Files"
    // uses doAll.
    if (form.selectedFilesChosen())
        request.files = CollectSelectedFiles();
    // Entries are read from the archive's read path.
    request.archive = m_archive.readPath();
    m_job->startExtract(request);
    startOperation(Operation::Extract);
}

void TZipForm::BtnDeleteClick()
{
    // Enter keeps the entries: only a deliberate OK removes them.
    if (m_prompter.askSafely(Prompter::Kind::Confirmation,
                             QStringLiteral("Delete the highlighted file(s) from the zip file?"),
                             Prompter::Button::Ok | Prompter::Button::Cancel, Prompter::Button::Cancel)
        != Prompter::Button::Ok)
        return;
    // The names and the archive's files are captured by value before the job starts, so a change
    // to the selection during the job does not affect it.
    const QStringList names = CollectSelectedFiles();
    const Zip::ArchiveFiles files = m_archive.files();
    startChange(
        Operation::Delete, files.path,
        [files, names](Zip::ZipProgress &progress, Zip::ZipQuestions &, const std::atomic_bool &cancel) {
            return Zip::ZipArchive::remove(files, names, progress, cancel);
        });
}

// The cancel is a request to the job, and the cleanup happens in onJobFinished once the job stops.
void TZipForm::BtnCancelClick()
{
    QApplication::beep();
    m_job->cancel();
}

void TZipForm::FilesListDblClick()
{
    const Zip::ZipEntry *entry = focusedEntry();
    // Folders cannot be viewed, and nothing starts while another job runs.
    if (!entry || entry->isFolder() || isBusy())
        return;
    // A folder of our own rather than the shared temporary folder, so viewing never
    // overwrites someone else's file of the same name.
    if (!m_viewFolder || !m_viewFolder->isValid())
        m_viewFolder = std::make_unique<QTemporaryDir>();
    // The target is named by the entry's file name alone, without its path, because the entry is
    // extracted without recreating folders.
    m_viewTarget = m_viewFolder->filePath(entry->fileName);
    // An entry already extracted is opened again without another extraction.
    if (m_viewFiles.contains(m_viewTarget)) {
        openViewed(m_viewTarget);
        return;
    }
    Zip::ExtractRequest request;
    request.archive = m_archive.readPath();
    request.destDir = m_viewFolder->path();
    request.doAll = false;
    request.files = QStringList{entry->fullName};
    request.recreateDirs = false;
    request.overwrite = Zip::OverwriteMode::Always;
    request.retainAttributes = m_extractSettings.retainAttributes;
    request.password = m_extractSettings.password;
    m_job->startExtract(request);
    startOperation(Operation::View);
}

// A file that is not there is reported, and nothing is opened; otherwise it goes to the Opener as
// a local file URL, and a false return is reported as having no associated program.
void TZipForm::openViewed(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        m_prompter.show(Prompter::Kind::Plain, QStringLiteral("Couldn't UnZip the file"));
        return;
    }
    if (!m_opener.open(QUrl::fromLocalFile(path)))
        m_prompter.show(Prompter::Kind::Plain,
                        QStringLiteral("No program associated with this file's extension"));
    m_gauge1->setValue(0);
    m_gauge2->setValue(0);
    m_currentFile->clear();
}

// Each remembered copy is deleted, a failed removal is ignored, and the list is cleared either
// way.
void TZipForm::deleteViewFiles()
{
    for (const QString &path : std::as_const(m_viewFiles))
        QFile::remove(path);
    m_viewFiles.clear();
}

void TZipForm::ZipCommentBtnClick()
{
    TZipCommentForm form(QStringLiteral("Edit Zip Comment for ") + QFileInfo(m_archive.path()).fileName(),
                         m_archive.comment(), false, this);
    // A cancelled dialog or an unchanged comment starts no job.
    if (form.exec() != QDialog::Accepted || form.text() == m_archive.comment())
        return;
    const Zip::ArchiveFiles files = m_archive.files();
    const QString text = form.text();
    startChange(
        Operation::Comment, files.path,
        [files, text](Zip::ZipProgress &progress, Zip::ZipQuestions &, const std::atomic_bool &cancel) {
            return Zip::ZipArchive::setComment(files, text, progress, cancel);
        });
}

void TZipForm::FileCommentBtnClick()
{
    // The entry used is the current one, which is not necessarily one of the selected rows.
    const Zip::ZipEntry *focused = focusedEntry();
    if (!focused)
        return;
    // The entry is copied before the modal dialog runs, so its text and index do not depend on the
    // list staying as it is.
    const Zip::ZipEntry entry = *focused;
    TZipCommentForm form(QStringLiteral("Edit File Comment for ") + entry.fileName, entry.comment, false,
                         this);
    if (form.exec() != QDialog::Accepted || form.text() == entry.comment)
        return;
    const Zip::ArchiveFiles files = m_archive.files();
    const QString text = form.text();
    startChange(Operation::Comment, files.path,
                [files, index = entry.index, text](Zip::ZipProgress &progress, Zip::ZipQuestions &,
                                                   const std::atomic_bool &cancel) {
                    return Zip::ZipArchive::setEntryComment(files, index, text, progress, cancel);
                });
}

// Exit goes through close(), so closeEvent's check for a running job applies.
void TZipForm::OnExitBtn() { close(); }

void TZipForm::reject()
{
    // Escape or the close box while work runs stops the work first.
    if (isBusy()) {
        m_job->cancel();
        return;
    }
    QDialog::reject();
}

void TZipForm::closeEvent(QCloseEvent *event)
{
    // A close while a job runs only cancels the job and keeps the window open; the user closes it
    // again once the work has stopped.
    if (isBusy()) {
        m_job->cancel();
        event->ignore();
        return;
    }
    deleteViewFiles();
    // Dropping the QTemporaryDir removes the viewing folder itself, since it removes its folder
    // when destroyed by default.
    m_viewFolder.reset();
    QDialog::closeEvent(event);
}

} // namespace Orvo::Ui
