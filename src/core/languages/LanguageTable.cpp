/*
 * Parses a language table from tab-separated UTF-8 text and picks a record's text, falling back to
 * a default language. `fromText` turns each non-note line into a key and its texts and refuses the
 * whole table on a malformed line. `mainWindow` loads the table compiled into Qt's resources.
 * `text` looks up a text and falls back when it is empty.
 */
#include "core/languages/LanguageTable.h"

#include <QFile>

// Q_INIT_RESOURCE must be called outside any namespace. It registers the "languages" resource so
// that ":/languages/..." paths resolve.
static void registerLanguageResources() { Q_INIT_RESOURCE(languages); }

namespace Orvo::Languages {

const QString LanguageTable::FormKey = QStringLiteral("%Form%");
const QString LanguageTable::DittoKey = QStringLiteral("\"");
const QString LanguageTable::HintKey = QStringLiteral("\".Hint");

std::optional<LanguageTable> LanguageTable::fromText(const QByteArray &utf8, int languages, QString &error)
{
    if (languages < 1) {
        error = QStringLiteral("A language table needs at least one language");
        return std::nullopt;
    }
    LanguageTable table;
    table.m_languages = languages;
    const QStringList lines = QString::fromUtf8(utf8).split(QLatin1Char('\n'));
    for (qsizetype number = 0; number < lines.size(); ++number) {
        QString line = lines[number];
        // Lines ending in CRLF are handled the same as lines ending in LF.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QStringList fields = line.split(QLatin1Char('\t'));
        // With languages 2, "Save\tSave\tSichern" gives three fields and is accepted. An empty key
        // or any other count refuses the table, with a 1-based line number.
        if (fields.size() != languages + 1 || fields.first().isEmpty()) {
            error = QStringLiteral("Language table line %1: expected a key and %2 texts separated by tabs")
                        .arg(number + 1)
                        .arg(languages);
            return std::nullopt;
        }
        Record record;
        record.key = fields.takeFirst();
        record.texts = fields;
        table.m_records.append(record);
    }
    return table;
}

LanguageTable LanguageTable::mainWindow()
{
    registerLanguageResources();
    QFile file(QStringLiteral(":/languages/TMnForm.tsv"));
    QString error;
    std::optional<LanguageTable> table;
    if (file.open(QIODevice::ReadOnly))
        table = fromText(file.readAll(), 5, error);
    // The table is part of the program: a broken one is a build fault, which a test
    // catches; the window then simply keeps its English texts.
    if (!table) {
        qCritical("The main window's language table cannot be read: %s", qPrintable(error));
        return LanguageTable();
    }
    return *table;
}

QString LanguageTable::text(int record, int language) const
{
    const QStringList &texts = m_records[record].texts;
    // A language out of range gives an empty text, and the fallback then applies. With texts
    // ["Save", ""] and default 0, language 1 yields "Save".
    const QString own = language >= 0 && language < texts.size() ? texts[language] : QString();
    if (!own.isEmpty() || !m_defaultEnabled || m_defaultLanguage < 0 || m_defaultLanguage >= texts.size())
        return own;
    return texts[m_defaultLanguage];
}

} // namespace Orvo::Languages
