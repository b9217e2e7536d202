#pragma once

#include "core/fax/FaxEngine.h"

#include <QStringList>

#include <optional>

class QTextDocument;

namespace Orvo::Platform {
class Clock;
class Prompter;
} // namespace Orvo::Platform

namespace Orvo::Fax {

/// The steps of faxing a document after the recipient is chosen: the fax file name, the
/// document re-flowed into the temporary "ASndFile.txt", the conversion into a fax image in
/// "Fax-Sent" and the request for the modem.
class FaxSendCommand final {
public:
    static constexpr auto TemporaryText = "ASndFile.txt";
    static constexpr int ReflowWidth = 480;
    /// Every text handed to the fax session is cut to this length.
    static constexpr int MaxText = 255;

    struct Settings {
        bool pulse = false;
        QString sender;
        QString stationId;
        QString coverPage;
    };

    /// `programFolder` ends with '/'.
    FaxSendCommand(const QString &programFolder, Platform::Prompter &prompter, const Platform::Clock &clock);

    /// The tab caption with ".APF" in place of its extension; while "Fax-Sent" holds that
    /// name the user is told and asked for another. None when the user cancels.
    std::optional<QString> chooseFaxName(const QString &caption) const;

    /// The document's lines as shown when wrapped at `width` pixels, characters only.
    static QStringList displayLines(const QTextDocument &document, int width = ReflowWidth);

    /// Writes the temporary text (two empty lines, then `lines`), converts it into
    /// "Fax-Sent/" + faxName and builds the request; the temporary text is gone afterwards
    /// whatever happened. `temporaries` receives files to delete when the fax ends.
    std::optional<SendRequest> prepare(const QStringList &lines, const QString &faxName,
                                       const QString &number, const Settings &settings, const QString &device,
                                       QStringList &temporaries, QString *error) const;

    /// The page header "$D  $T  $F  $I  $P of $N" in the form efax fills in: efax puts the
    /// page number in place of "%d"; the page count is written here, since efax would count
    /// the files it sends, not their pages.
    QString header(const QString &sender, const QString &stationId, int pageCount) const;

private:
    QString m_folder;
    Platform::Prompter &m_prompter;
    const Platform::Clock &m_clock;
};

} // namespace Orvo::Fax
