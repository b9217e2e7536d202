/*
 * Builds a menu of six mail-file commands: import an mbox or .eml files into the shown folder, and
 * export the folder or its selected messages as mbox or .eml. Each command returns early if a job
 * is running or no folder is shown, and it also stops when the user cancels a prompt. Otherwise it
 * gives `run` a closure that holds its own `MailFileExchange` and the chosen paths. `run` starts
 * the single `BackgroundJob`, shows its progress window and, once the job finishes, shows one
 * success, cancellation or error message. Imports also reload the page, whether they succeed or
 * not.
 */
#include "ui/mail/MailFileCommands.h"

#include "core/mail/MailFileExchange.h"
#include "core/platform/BackgroundJob.h"
#include "core/platform/Prompter.h"
#include "core/store/TDataMod.h"
#include "ui/widgets/JobProgress.h"

#include <QMenu>
#include <QWidget>

namespace Orvo::Ui {

namespace {
// Filters in the Qt file-dialog form, "description (patterns)" with alternatives split by ";;".
// Each ends with an all-files choice so that files with other suffixes can still be picked.
const QString MboxFiles = QStringLiteral("Mailbox files (*.mbox *.mbx *.mbs);;All files (*)");
const QString EmlFiles = QStringLiteral("Mail messages (*.eml);;All files (*)");
} // namespace

// Both the menu and this object have the window as their Qt parent, so they go when the window
// does. The job is owned here through the `unique_ptr`.
MailFileCommands::MailFileCommands(AppContext &context, QWidget *window, Page page)
    : QObject(window), m_context(context), m_window(window), m_page(std::move(page)),
      m_menu(new QMenu(window)), m_job(std::make_unique<Platform::BackgroundJob>())
{
    // The object names identify the menu and its actions by name; the accessible name is what a
    // screen reader announces for the menu.
    m_menu->setObjectName(QStringLiteral("MlMailFilesMenu"));
    m_menu->setAccessibleName(QStringLiteral("Mail files"));
    // One row per action: its object name, its menu text (where "&" marks the mnemonic letter) and
    // the command it calls. The `false`/`true` arguments choose the whole folder or only the
    // selected messages.
    const struct {
        const char *name;
        const char *text;
        std::function<void()> act;
    } items[] = {
        {"MlMiImportMbox", "&Import a Mailbox File...", [this] { importMbox(); }},
        {"MlMiImportEml", "Import &Messages (.eml)...", [this] { importEml(); }},
        {"MlMiExportMbox", "&Export the Folder as a Mailbox File...", [this] { exportMbox(false); }},
        {"MlMiExportEml", "Export the Folder as Message &Files (.eml)...", [this] { exportEml(false); }},
        {"MlMiExportChosenMbox", "Export the &Selected Messages as a Mailbox File...",
         [this] { exportMbox(true); }},
        {"MlMiExportChosenEml", "Export the Selected Messages as Message Fi&les (.eml)...",
         [this] { exportEml(true); }},
    };
    // `this` is passed as the context object, so the actions stop calling these lambdas once this
    // object is destroyed.
    for (const auto &item : items)
        m_menu->addAction(QString::fromUtf8(item.text), this, item.act)
            ->setObjectName(QString::fromLatin1(item.name));
}

MailFileCommands::~MailFileCommands() = default;

// Every command checks this first, so only one import or export can run at a time.
bool MailFileCommands::isBusy() const { return m_job->isRunning(); }

namespace {
Mail::MailFileExchange exchangeOf(AppContext &context)
{
    // A new exchange is built for each command from the database's folder access and the Mail/
    // directory. It is moved into the job's closure, so the work needs no access to the context
    // while it runs.
    return Mail::MailFileExchange(context.data->db().folder(), context.path(QStringLiteral("Mail/")));
}
} // namespace

void MailFileCommands::importMbox()
{
    // The folder is read when the command is chosen, so the job works on the folder shown at that
    // moment even if the user switches folders while it runs.
    const QString folder = m_page.folder();
    if (isBusy() || folder.isEmpty())
        return;
    const std::optional<QString> path = m_context.prompter.openFile(
        QStringLiteral("Import a Mailbox File into %1").arg(folder), QString(), MboxFiles);
    // An empty optional means the user cancelled the file dialog.
    if (!path)
        return;
    // The final `true` makes `run` reload the page when the job ends, after a failure or a cancel
    // as well as after success.
    run(
        QStringLiteral("Importing Mail"),
        [exchange = exchangeOf(m_context), file = *path, folder](Platform::JobControl &job, QString &summary,
                                                                 QString &error) {
            return exchange.importMbox(file, folder, job, summary, error);
        },
        QStringLiteral("The import was cancelled: nothing was stored."), true);
}

void MailFileCommands::importEml()
{
    const QString folder = m_page.folder();
    if (isBusy() || folder.isEmpty())
        return;
    const std::optional<QStringList> paths = m_context.prompter.openFiles(
        QStringLiteral("Import Messages into %1").arg(folder), QString(), EmlFiles);
    // An empty selection from the dialog is treated like a cancel, so no job starts with no files.
    if (!paths || paths->isEmpty())
        return;
    run(
        QStringLiteral("Importing Mail"),
        [exchange = exchangeOf(m_context), files = *paths, folder](Platform::JobControl &job,
                                                                   QString &summary, QString &error) {
            return exchange.importEml(files, folder, job, summary, error);
        },
        QStringLiteral("The import was cancelled: nothing was stored."), true);
}

std::optional<QList<qint64>> MailFileCommands::messagesToExport(bool chosenOnly)
{
    // An empty list stands for the whole folder.
    if (!chosenOnly)
        return QList<qint64>();
    // The selected messages' numbers, as the page's `selected` callback reports them.
    const QList<qint64> chosen = m_page.selected();
    // Instead of exporting nothing, the user is told that nothing is selected. The empty optional
    // makes the callers stop before any save dialog opens.
    if (chosen.isEmpty()) {
        m_context.prompter.show(Platform::Prompter::Kind::Information,
                                QStringLiteral("No messages are selected."));
        return std::nullopt;
    }
    return chosen;
}

void MailFileCommands::exportMbox(bool chosenOnly)
{
    const QString folder = m_page.folder();
    if (isBusy() || folder.isEmpty())
        return;
    // Resolved before the save dialog, so the user is not asked for a file name when there is
    // nothing to export.
    const std::optional<QList<qint64>> chosen = messagesToExport(chosenOnly);
    if (!chosen)
        return;
    // "mbox" is passed as the default suffix for a name typed without one.
    const std::optional<QString> path = m_context.prompter.saveFile(
        QStringLiteral("Export as a Mailbox File"), QString(), MboxFiles, QStringLiteral("mbox"));
    if (!path)
        return;
    // `false`: an export leaves the folder unchanged, so the page is not reloaded.
    run(
        QStringLiteral("Exporting Mail"),
        [exchange = exchangeOf(m_context), file = *path, folder,
         chosen = *chosen](Platform::JobControl &job, QString &summary, QString &error) {
            return exchange.exportMbox(folder, chosen, file, job, summary, error);
        },
        QStringLiteral("The export was cancelled: no file was written."), false);
}

void MailFileCommands::exportEml(bool chosenOnly)
{
    const QString folder = m_page.folder();
    if (isBusy() || folder.isEmpty())
        return;
    const std::optional<QList<qint64>> chosen = messagesToExport(chosenOnly);
    if (!chosen)
        return;
    // The user chooses a directory rather than a file, because this export writes the messages as
    // message files into it.
    const std::optional<QString> target =
        m_context.prompter.chooseFolder(QStringLiteral("Export as Message Files into"), QString());
    if (!target)
        return;
    run(
        QStringLiteral("Exporting Mail"),
        [exchange = exchangeOf(m_context), into = *target, folder,
         chosen = *chosen](Platform::JobControl &job, QString &summary, QString &error) {
            return exchange.exportEml(folder, chosen, into, job, summary, error);
        },
        QStringLiteral("The export was cancelled: no file was written."), false);
}

void MailFileCommands::run(const QString &title, Work work, const QString &cancelled, bool changesFolder)
{
    // The work's result is written here by the worker and read by the finished handler. The
    // `shared_ptr` keeps it alive after `run` returns, for as long as either closure holds it.
    struct Outcome {
        bool ok = false;
        QString summary, error;
    };
    auto outcome = std::make_shared<Outcome>();
    // Connected before the job starts, so the finished signal cannot be missed. With
    // `Qt::SingleShotConnection` the handler is removed after its first call, so handlers from
    // earlier runs never fire again.
    connect(
        m_job.get(), &Platform::BackgroundJob::finished, this,
        [this, outcome, cancelled, changesFolder] {
            // The page is reloaded before the message box appears, so the list is already up to
            // date when the user reads the outcome.
            if (changesFolder)
                m_page.reload();
            using Kind = Platform::Prompter::Kind;
            // A success shows the summary. A cancel with no error text shows the caller's
            // cancellation text. Every other case, including a cancel that did report an error,
            // shows the error.
            if (outcome->ok)
                m_context.prompter.show(Kind::Information, outcome->summary);
            else if (m_job->wasCancelled() && outcome->error.isEmpty())
                m_context.prompter.show(Kind::Information, cancelled);
            else
                m_context.prompter.show(Kind::Error, outcome->error);
        },
        Qt::SingleShotConnection);
    m_job->start([outcome, work = std::move(work)](Platform::JobControl &job) {
        // The work's return value is the success flag. It fills `summary` and `error` through the
        // references it is given.
        outcome->ok = work(job, outcome->summary, outcome->error);
    });
    // The progress window is given the running job, which is what its Cancel acts on.
    showJobProgress(m_window, *m_job, title);
}

} // namespace Orvo::Ui
