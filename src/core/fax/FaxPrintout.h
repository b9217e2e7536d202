#pragma once

#include <QImage>
#include <QString>

class QPagedPaintDevice;

namespace Orvo::Fax {

/// Prints a fax image, one fax page per sheet, with the header "FILE: <name>" and the footer
/// "PAGE: <n> of <count>".
class FaxPrintout final {
public:
    static constexpr auto JobTitle = "APro Fax Printer";

    /// False with `error` set when the file is not a readable fax image; nothing is printed then.
    static bool print(const QString &path, QPagedPaintDevice &device, QString *error = nullptr);
    /// The page as the printer's PDF keeps it one bit a pixel: colour 0 black, colour 1 white.
    static QImage forPrinting(const QImage &page);
};

} // namespace Orvo::Fax
