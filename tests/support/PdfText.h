#pragma once

#include <QString>
#include <QStringList>

namespace Orvo::Test {

/// The text of a PDF as pdftotext reads it in layout mode, one entry per page; empty when
/// the tool fails (the reason goes to the test log).
QStringList pdfPages(const QString &pdfPath);

} // namespace Orvo::Test
