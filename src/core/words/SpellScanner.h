#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <atomic>
#include <memory>

namespace Orvo::Words {

class SpellDictionary;

/// A word replaced without asking, because the user chose Replace All for it earlier.
/// Positions are those of the text the check started from.
struct SpellCorrection {
    qint64 position = 0;
    qint64 length = 0;
    QString replacement;
};

/// The reading half of a spelling check, run on a worker thread: it opens the dictionary
/// and goes through a copy of the text word by word, up to the next word it does not know,
/// which it reports with its suggestions and waits to be told to go on. Words replaced
/// throughout are collected as it goes and handed over with the next report, so the
/// document is edited only on its own thread. Each distinct word is looked up once.
class SpellScanner final : public QObject {
    Q_OBJECT
public:
    struct Files {
        QString dictionary;
        QString affix;
        QString user;
    };
    static constexpr int SuggestionLimit = 10;

    SpellScanner(Files files, QString text);
    ~SpellScanner() override;

    /// Stops a scan under way; callable from any thread.
    void cancel() { m_cancelled = true; }

    /// The next word of `text` at or after `from`, or -1; `length` receives its length.
    /// A word is a run of letters (apostrophes inside it included); hyphens and other marks
    /// part words, and runs holding digits are no words.
    static qsizetype nextWord(QStringView text, qsizetype from, qsizetype &length);

public slots:
    /// Opens the dictionary, then scans from the start.
    void begin();
    void scan(qint64 from);
    /// Skip All: the word passes for the rest of the check.
    void ignore(const QString &word);
    /// Replace All: the word is replaced wherever it comes again.
    void change(const QString &word, const QString &replacement);

signals:
    void found(const QList<Orvo::Words::SpellCorrection> &automatic, qint64 position, const QString &word,
               const QStringList &suggestions);
    void finished(const QList<Orvo::Words::SpellCorrection> &automatic);
    void progress(int percent);
    void failed(const QString &error);

private:
    bool isKnown(QStringView word);

    Files m_files;
    const QString m_text;
    std::unique_ptr<SpellDictionary> m_dictionary;
    /// Words already looked up, as views into the text (or into m_accepted).
    QHash<QStringView, bool> m_known;
    QList<QString> m_accepted;
    QHash<QString, QString> m_changes;
    std::atomic<bool> m_cancelled{false};
};

} // namespace Orvo::Words

Q_DECLARE_METATYPE(Orvo::Words::SpellCorrection)
