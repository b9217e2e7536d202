#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace Orvo::Languages {

/// The words of a window's language table: records of a key and one text per language,
/// in the order they are applied. A key names a control of the window, or is one of the
/// three special keys below. An empty text means the language has no text of its own.
class LanguageTable final {
public:
    struct Record {
        QString key;
        QStringList texts; // one per language, language 0 first
    };

    /// The record's texts are the window's own caption.
    static const QString FormKey; // "%Form%"
    /// The record holds the next item, column, panel or node of the control named above.
    static const QString DittoKey; // one double quotation mark
    /// The record holds the tool tip of the control named above.
    static const QString HintKey; // '"' followed by ".Hint", compared without regard to case

    static bool isDitto(const QString &key) { return key == DittoKey; }
    static bool isHint(const QString &key) { return key.compare(HintKey, Qt::CaseInsensitive) == 0; }

    /// Reads the shipped form: UTF-8 text, one record a line, the key and then one text per
    /// language separated by tabs. Empty lines and lines starting with '#' are notes. A line
    /// with another number of fields is refused with its line number.
    static std::optional<LanguageTable> fromText(const QByteArray &utf8, int languages, QString &error);
    /// The main window's table compiled into the program.
    static LanguageTable mainWindow();

    int languageCount() const { return m_languages; }
    int size() const { return int(m_records.size()); }
    const Record &record(int index) const { return m_records[index]; }
    const QString &key(int index) const { return m_records[index].key; }

    /// The language whose text stands in for an empty one, and whether it does.
    int defaultLanguage() const { return m_defaultLanguage; }
    bool defaultEnabled() const { return m_defaultEnabled; }
    void setDefaultLanguage(int language) { m_defaultLanguage = language; }
    void setDefaultEnabled(bool enabled) { m_defaultEnabled = enabled; }

    /// The record's text for `language`; when that is empty and the fallback is on, the
    /// default language's text of the same record.
    QString text(int record, int language) const;

private:
    int m_languages = 1;
    int m_defaultLanguage = 0;
    bool m_defaultEnabled = true;
    QList<Record> m_records;
};

} // namespace Orvo::Languages
