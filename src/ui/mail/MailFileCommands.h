#pragma once

#include "ui/shell/AppContext.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QWidget;

namespace Orvo::Platform {
class BackgroundJob;
class JobControl;
} // namespace Orvo::Platform

namespace Orvo::Ui {

/// The e-mail page's mail-file commands (import an mbox or .eml files into the shown folder,
/// export the selected messages or the whole folder as mbox or .eml), run off the window's
/// thread with the progress window and Cancel, each ending with what was done or why not.
class MailFileCommands final : public QObject {
    Q_OBJECT
public:
    struct Page {
        std::function<QString()> folder;         // the folder shown
        std::function<QList<qint64>()> selected; // the chosen messages' numbers
        std::function<void()> reload;            // shows the folder again after an import
    };
    MailFileCommands(AppContext &context, QWidget *window, Page page);
    ~MailFileCommands() override;

    /// The commands as a menu, for the page's button.
    QMenu *menu() const { return m_menu; }
    bool isBusy() const;

    void importMbox();
    void importEml();
    /// The whole folder shown, or only the messages chosen in it.
    void exportMbox(bool chosenOnly);
    void exportEml(bool chosenOnly);
    /// The messages an export takes (an empty list: the whole folder), or nothing when the
    /// user asked for the selected ones and none is selected.
    std::optional<QList<qint64>> messagesToExport(bool chosenOnly);

private:
    using Work = std::function<bool(Platform::JobControl &, QString &, QString &)>;
    void run(const QString &title, Work work, const QString &cancelled, bool changesFolder);

    AppContext &m_context;
    QWidget *m_window;
    Page m_page;
    QMenu *m_menu;
    std::unique_ptr<Platform::BackgroundJob> m_job;
};

} // namespace Orvo::Ui
