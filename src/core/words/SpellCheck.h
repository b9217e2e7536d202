#pragma once

#include "core/words/SpellScanner.h"

#include <QObject>
#include <QThread>
#include <optional>

class QTextDocument;

namespace Orvo::Platform {
class Prompter;
}

namespace Orvo::Words {

struct SpellLanguage;

/// One spelling check of a document, from its start to its end. The words are read on a
/// worker thread (SpellScanner) from a copy of the text taken at the start, so a long
/// document keeps the window responsive; the document itself is changed only here, on its
/// own thread, each correction where the copy's word now stands. The caller shows each word
/// reported and answers with one of Replace, Replace All, Skip, Skip All or Add; the
/// document is not to be edited otherwise while the check runs.
class SpellCheck final : public QObject {
    Q_OBJECT
public:
    SpellCheck(QTextDocument &document, SpellScanner::Files files, QObject *parent = nullptr);
    ~SpellCheck() override;

    /// The files of a language's check in the program's "Dict" folder (`dictFolder`, with
    /// its trailing '/'). Without the dictionary the user is told "Can not find dictionary"
    /// with its full path, and there is nothing to check with.
    static std::optional<SpellScanner::Files> locate(const QString &dictFolder, const SpellLanguage &language,
                                                     Platform::Prompter &prompter);

    void start();

    /// The word last reported and where it stands in the document now.
    QString word() const { return m_word; }
    qint64 position() const { return m_wordAt + m_shift; }

    void replace(const QString &replacement);
    void replaceAll(const QString &replacement);
    void skip();
    void skipAll();
    /// Adds the word to the user dictionary and goes on; false, with the reason, when the
    /// user dictionary cannot be written (the check then waits for another answer).
    [[nodiscard]] bool add(QString &error);
    /// Stops the check; nothing more is reported.
    void cancel();

signals:
    void wordFound(const QString &word, const QStringList &suggestions);
    void progress(int percent);
    /// The whole text was checked.
    void finished();
    void failed(const QString &error);

private:
    void onFound(const QList<SpellCorrection> &automatic, qint64 position, const QString &word,
                 const QStringList &suggestions);
    void onFinished(const QList<SpellCorrection> &automatic);
    void apply(const QList<SpellCorrection> &corrections);
    void goOn();

    QTextDocument &m_document;
    QString m_userPath;
    QThread m_thread;
    SpellScanner *m_scanner = nullptr;
    QString m_word;
    qint64 m_wordAt = 0;
    /// How far the document's text has moved against the copy, by the corrections so far.
    qint64 m_shift = 0;
    bool m_running = false;
};

} // namespace Orvo::Words
