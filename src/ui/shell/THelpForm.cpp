/*
 * Shows the HTML help file from the program folder in a text browser beside two lists built from
 * its headings. Contents keeps document order; Index is sorted case-insensitively and filtered by
 * a prefix typed above it. Choosing an entry in either list scrolls the browser to the first
 * heading with that text. Headings are read from the loaded document, so the lists are filled only
 * after the file has been read.
 */
#include "ui/shell/THelpForm.h"

#include "ui/widgets/Controls.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace Orvo::Ui {

THelpForm::THelpForm(const QString &programFolder, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("THelpForm"));
    setWindowTitle(QStringLiteral("Orvo Office Help"));
    resize(900, 640);

    auto *tabs = new QTabWidget(this);
    m_contents = new QListWidget(tabs);
    m_contents->setObjectName(QStringLiteral("HelpContents"));
    auto *indexPage = new QWidget(tabs);
    m_indexFind = new QLineEdit(indexPage);
    m_indexFind->setObjectName(QStringLiteral("HelpIndexFind"));
    m_index = new QListWidget(indexPage);
    m_index->setObjectName(QStringLiteral("HelpIndex"));
    auto *indexLayout = new QVBoxLayout(indexPage);
    indexLayout->addWidget(buddyLabel(QStringLiteral("&Type the first letters:"), m_indexFind, indexPage));
    indexLayout->addWidget(m_indexFind);
    indexLayout->addWidget(m_index);
    tabs->addTab(m_contents, QStringLiteral("Contents"));
    tabs->addTab(indexPage, QStringLiteral("Index"));
    tabs->setMaximumWidth(260);

    m_text = new QTextBrowser(this);
    m_text->setObjectName(QStringLiteral("HelpText"));
    m_text->setOpenExternalLinks(true);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(m_text, 1);

    const QString path = QDir(programFolder).filePath(QString::fromLatin1(HelpFile));
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        // Relative images and links in the help resolve against the help file's own folder.
        m_text->setSearchPaths({QFileInfo(path).absolutePath()});
        m_text->setHtml(QString::fromUtf8(file.readAll()));
        m_loaded = true;
    } else {
        // On failure the browser shows the reason as plain text. Plain text has no headings, so
        // both lists stay empty and m_loaded stays false.
        m_text->setPlainText(
            QStringLiteral("The help file %1 cannot be read: %2").arg(path, file.errorString()));
    }
    const QStringList headings = topics();
    m_contents->addItems(headings);
    QStringList sorted = headings;
    sorted.sort(Qt::CaseInsensitive);
    m_index->addItems(sorted);

    // Both activation and a single click show the topic, so a click works whatever the platform's
    // activation gesture is. If showTopic runs twice, it lands on the same heading.
    connect(m_contents, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { showTopic(item->text()); });
    connect(m_contents, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { showTopic(item->text()); });
    connect(m_index, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { showTopic(item->text()); });
    connect(m_index, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { showTopic(item->text()); });
    connect(m_indexFind, &QLineEdit::textChanged, this, &THelpForm::narrowIndex);
}

QStringList THelpForm::topics() const
{
    QStringList headings;
    for (QTextBlock block = m_text->document()->begin(); block.isValid(); block = block.next()) {
        // Only non-blank heading blocks count, and their text is trimmed, the same form that
        // showTopic compares against.
        if (block.blockFormat().headingLevel() > 0 && !block.text().trimmed().isEmpty())
            headings << block.text().trimmed();
    }
    return headings;
}

void THelpForm::showTopic(const QString &title)
{
    for (QTextBlock block = m_text->document()->begin(); block.isValid(); block = block.next()) {
        // When titles repeat, the first heading with matching text wins.
        if (block.blockFormat().headingLevel() > 0 && block.text().trimmed() == title) {
            QTextCursor cursor(block);
            m_text->setTextCursor(cursor);
            // Scrolling to the bottom first makes ensureCursorVisible scroll up only as far as
            // needed. That leaves the heading at the top of the view rather than at its bottom
            // edge.
            m_text->verticalScrollBar()->setValue(m_text->verticalScrollBar()->maximum());
            m_text->ensureCursorVisible();
            return;
        }
    }
}

void THelpForm::narrowIndex(const QString &text)
{
    for (int i = 0; i < m_index->count(); ++i) {
        QListWidgetItem *item = m_index->item(i);
        // The match is a case-insensitive prefix: "ad" keeps "Address book". Empty text matches
        // every item, so all are shown.
        item->setHidden(!item->text().startsWith(text, Qt::CaseInsensitive));
    }
}

} // namespace Orvo::Ui
