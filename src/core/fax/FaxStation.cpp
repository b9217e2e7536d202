#include "core/fax/FaxStation.h"

#include "core/fax/FaxFolder.h"
#include "core/fax/FaxImage.h"
#include "core/fax/FaxLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace Orvo::Fax {

FaxStation::FaxStation(const QString &programFolder, FaxEngine &engine, const Platform::Clock &clock,
                       QObject *parent)
    : QObject(parent), m_folder(programFolder), m_engine(engine), m_clock(clock)
{
    connect(&m_engine, &FaxEngine::progress, this, &FaxStation::progress);
    connect(&m_engine, &FaxEngine::ended, this, &FaxStation::onEnded);
}

FaxStation::~FaxStation()
{
    for (const QString &file : std::as_const(m_temporaries))
        QFile::remove(file);
}

bool FaxStation::send(const SendRequest &request, const QString &faxName, const QString &number,
                      const QStringList &temporaries)
{
    if (isRunning())
        return false;
    m_receiving = false;
    m_logPath = m_folder + QLatin1String(FaxFolder::SentLog);
    m_description = tr("%1 to %2").arg(faxName, number);
    m_temporaries = temporaries;
    FaxLog(m_logPath, m_clock).add(tr("Fax started: %1").arg(m_description));
    m_engine.startSend(request);
    return true;
}

bool FaxStation::receive(const QString &device, const QString &stationId)
{
    if (isRunning())
        return false;
    const QString folder = m_folder + QLatin1String(FaxFolder::ReceivedFolder);
    QDir().mkpath(folder);
    // The pages arrive one file each in a private folder beside the faxes, so the finished fax
    // can be renamed into place without crossing file systems.
    m_pageDir = std::make_unique<QTemporaryDir>(folder + QStringLiteral(".incoming-XXXXXX"));
    if (!m_pageDir->isValid()) {
        m_pageDir.reset();
        return false;
    }
    m_receiving = true;
    m_temporaries.clear();
    m_logPath = m_folder + QLatin1String(FaxFolder::ReceivedLog);
    m_description.clear();
    FaxLog(m_logPath, m_clock).add(tr("Waiting for a fax"));
    m_engine.startReceive({device, m_pageDir->filePath(QStringLiteral("page")), stationId});
    return true;
}

void FaxStation::cancel() { m_engine.cancel(); }

QString FaxStation::endMessage(const FaxOutcome &outcome)
{
    return outcome.ok ? outcome.text : tr("Fax error: ") + outcome.text;
}

void FaxStation::onEnded(const FaxOutcome &engineOutcome)
{
    FaxOutcome outcome = engineOutcome;
    QString savedFax;
    if (m_receiving)
        outcome = keepReceivedFax(engineOutcome, savedFax);
    for (const QString &file : std::as_const(m_temporaries))
        QFile::remove(file);
    m_temporaries.clear();
    m_pageDir.reset();

    FaxLog(m_logPath, m_clock).add(logEntry(outcome, savedFax));
    QString message = endMessage(outcome);
    if (!outcome.ok && !savedFax.isEmpty()) {
        message += QLatin1Char('\n')
            + (outcome.pages == 1
                   ? tr("The page that came whole is kept as %1, marked incomplete.")
                   : tr("The %1 pages that came whole are kept as %2, marked incomplete.").arg(outcome.pages))
                  .arg(QFileInfo(savedFax).fileName());
    }
    emit ended(outcome.ok, message, savedFax);
}

QString FaxStation::logEntry(const FaxOutcome &outcome, const QString &savedFax) const
{
    const QString pages = outcome.pages == 1 ? tr("1 page") : tr("%1 pages").arg(outcome.pages);
    // Who called is worth keeping even when the call failed; efax reports it only when the
    // caller gave an identifier.
    const QString caller = outcome.remoteId.isEmpty() ? QString() : tr(", from %1").arg(outcome.remoteId);
    if (m_receiving) {
        const QString name = QFileInfo(savedFax).fileName();
        if (outcome.ok)
            return tr("Fax received: %1, %2%3").arg(name, pages, caller);
        if (!savedFax.isEmpty())
            return tr("Fax received incomplete: %1, %2%3: %4").arg(name, pages, caller, outcome.text);
        return tr("Fax not received: %1%2").arg(outcome.text, caller);
    }
    return outcome.ok ? tr("Fax sent: %1, %2").arg(m_description, pages)
                      : tr("Fax failed: %1: %2, %3 sent").arg(m_description, outcome.text, pages);
}

FaxOutcome FaxStation::keepReceivedFax(const FaxOutcome &outcome, QString &savedFax)
{
    // A call that broke off keeps the pages that came whole: they are the caller's and the
    // only copy, so they are kept as a fax that says it is incomplete and why.
    if (!outcome.ok && outcome.pageFiles.isEmpty())
        return outcome;
    const QString incompleteReason = outcome.ok ? QString() : outcome.text;
    FaxOutcome result = outcome;
    result.ok = false;
    // efax may end "successfully" without a fax, and a page is whole only when efax said so;
    // each reported page must also decode.
    if (outcome.pageFiles.isEmpty()) {
        result.text = tr("No fax was received");
        return result;
    }
    QList<QImage> pages;
    for (const QString &reported : outcome.pageFiles) {
        const QString file =
            QFileInfo(reported).isAbsolute() ? reported : m_pageDir->filePath(QFileInfo(reported).fileName());
        QString error;
        const QList<QImage> filePages = FaxImage::readAll(file, &error);
        if (filePages.isEmpty()) {
            result.text = incompleteReason.isEmpty() ? tr("A received page is damaged") : incompleteReason;
            return result;
        }
        pages << filePages;
    }
    result.pages = int(pages.size());
    const QString folder = m_folder + QLatin1String(FaxFolder::ReceivedFolder);
    const QString partial = m_pageDir->filePath(QStringLiteral("fax.part"));
    QString error;
    if (!FaxImage::write(partial, pages, &error, incompleteReason)) {
        result.text = incompleteReason.isEmpty() ? error : incompleteReason + QStringLiteral("; ") + error;
        return result;
    }
    // The lowest free number; rename never replaces a file, so a fax that appeared meanwhile
    // under the chosen name only moves this one to the next number.
    for (int attempt = 0; attempt < 10000; ++attempt) {
        const auto name = FaxFolder::nextReceivedName(folder);
        if (!name)
            break;
        if (QFile::rename(partial, folder + *name)) {
            savedFax = folder + *name;
            result.ok = incompleteReason.isEmpty();
            result.text = result.ok ? tr("OK") : incompleteReason;
            return result;
        }
    }
    result.text = tr("No free fax file name in %1").arg(folder);
    return result;
}

} // namespace Orvo::Fax
