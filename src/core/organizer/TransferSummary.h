#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace Orvo::Platform {
class JobControl;
}

namespace Orvo::Organizer {

/// The whole of a file to import, read at once (the readers want all of it), refused above
/// `maxBytes`; on failure nothing and the cause in `error`.
std::optional<QByteArray> readImportFile(const QString &path, qint64 maxBytes, Platform::JobControl &control,
                                         QString &error);

/// What an import or export did, for the window to say once the job has finished.
struct TransferResult {
    enum class Outcome { Done, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
    QString message; // the summary, or the cause naming the file and line
    int count = 0;   // records stored or written
};

/// The report after an import: how many items each kind of refusal took (with the lines
/// they stood on, so the user can find them), what had no field and what was cut to fit.
class TransferSummary final {
public:
    /// One item of the kind `label` ("Duplicates skipped"), found on `line` of the file.
    void count(const QString &label, int line);
    /// A value of the kind `name` ("BDAY") that has no field here.
    void leftOut(const QString &name) { ++m_leftOut[name]; }
    /// A value of the field titled `field` that was cut to the field's width.
    void shortened(const QString &field) { ++m_shortened[field]; }

    int countOf(const QString &label) const { return int(m_counted.value(label).size()); }

    /// `head`, then one line for each kind of refusal, the left-out values and the cut ones.
    QString text(const QString &head) const;

private:
    QList<QString> m_order;
    QMap<QString, QList<int>> m_counted;
    QMap<QString, int> m_leftOut;
    QMap<QString, int> m_shortened;
};

} // namespace Orvo::Organizer
