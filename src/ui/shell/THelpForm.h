#pragma once

#include <QDialog>

class QListWidget;
class QLineEdit;
class QTextBrowser;

namespace Orvo::Ui {

/// The help window: the HTML help shipped in the program folder, with its contents (the
/// headings in order) and an index (the same headings alphabetically, narrowed by typing).
class THelpForm final : public QDialog {
    Q_OBJECT
public:
    /// The help file, relative to the program folder.
    static constexpr auto HelpFile = "Help/OrvoHelp.html";

    explicit THelpForm(const QString &programFolder, QWidget *parent = nullptr);
    bool isLoaded() const { return m_loaded; }
    QStringList topics() const;

private:
    void showTopic(const QString &title);
    void narrowIndex(const QString &text);

    QTextBrowser *m_text;
    QListWidget *m_contents;
    QListWidget *m_index;
    QLineEdit *m_indexFind;
    bool m_loaded = false;
};

} // namespace Orvo::Ui
