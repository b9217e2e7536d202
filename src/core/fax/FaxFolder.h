#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace Orvo::Fax {

/// The fax folders: "Fax-Sent" and "Fax-Recv" under the program folder, their file names,
/// the listing the viewer shows and the history file names.
class FaxFolder final {
public:
    static constexpr auto SentFolder = "Fax-Sent/";
    static constexpr auto ReceivedFolder = "Fax-Recv/";
    static constexpr auto SentLog = "Fax-Sent/OrvoFaxSnd.LOG";
    static constexpr auto ReceivedLog = "Fax-Recv/OrvoFaxRcv.LOG";
    static constexpr auto Extension = ".APF";

    struct Entry {
        QString name;
        qint64 size = 0;
        QDateTime modified;
    };

    /// The "*.APF" files of `folder`, sorted by name as the viewer's list keeps them.
    static QList<Entry> list(const QString &folder);
    /// "mm/dd/yyyy hh:nn ampm", the list's date column.
    static QString dateText(const QDateTime &when);
    /// `name` with its extension (the text after the last dot) replaced by ".APF".
    static QString faxNameFor(const QString &name);
    /// The lowest free name "FAX0001.APF" ... "FAX9999.APF" in `folder`; none when all are taken.
    static std::optional<QString> nextReceivedName(const QString &folder);
    /// The row to select after deleting row `removed` of `countBefore` rows; -1 for none.
    static int rowAfterDelete(int countBefore, int removed);
};

} // namespace Orvo::Fax
