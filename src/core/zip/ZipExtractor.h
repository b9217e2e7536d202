#pragma once

#include "core/zip/WholeEntryReader.h"
#include "core/zip/ZipEvents.h"
#include "core/zip/ZipTypes.h"

#include <QSet>
#include <atomic>

namespace Orvo::Zip {

class ExtractPath;

/// Extracts entries with libzip into a destination folder. Every entry name is checked before
/// anything is written (see ExtractPath), each file is written under a temporary name and put
/// in place only when its CRC matched, and a cancel stops within one buffer.
class ZipExtractor final {
public:
    ZipExtractor(ZipProgress &progress, ZipQuestions &questions, const std::atomic_bool &cancel);

    ZipOutcome extract(const ExtractRequest &request);

private:
    enum class Result { Done, Skipped, Cancelled, Failed };
    Result extractFile(struct zip *archive, qint64 index, const QString &entryName, QString target,
                       const ExtractRequest &request, QString &password, QString &error);
    /// Through libzip a buffer at a time: big and encrypted entries, and damaged ones.
    Result streamFile(struct zip *archive, qint64 index, const zip_stat_t &stat, const QString &entryName,
                      const QString &target, QString &password, QString &error);
    /// An entry the whole-entry reader holds: put in place if its CRC matched.
    Result writeWhole(bool crcMatched, const zip_stat_t &stat, const QString &fileName, const QString &target,
                      QString &error);
    void reportBadCrc(const QString &fileName, quint32 stored, quint32 calculated);
    Result extractLink(struct zip *archive, qint64 index, const QString &entryName, const QString &target,
                       const ExtractPath &paths, QString &error);
    bool wanted(const QString &entryName, const ExtractRequest &request) const;
    void reportTotal();
    /// Part files a killed run left in a folder go before the first file is written there.
    void removeStaleOnce(const QString &folder);

    ZipProgress &m_progress;
    ZipQuestions &m_questions;
    const std::atomic_bool &m_cancel;
    qint64 m_totalBytes = 0;
    qint64 m_doneBytes = 0;
    int m_lastTotalPercent = -1;
    QSet<QString> m_cleaned;
    WholeEntryReader m_whole;
};

} // namespace Orvo::Zip
