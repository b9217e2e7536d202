#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

class QWidget;

namespace Orvo::Test {

/// A caption as the user reads it: without the "&" that marks its Alt+letter ("&&" is a
/// plain "&"), so a test compares the product's own text, not its keyboard marking.
QString plainText(const QString &caption);

/// The Alt+letter of a caption in lower case, or a null QChar when it has none.
QChar mnemonicOf(const QString &caption);

/// Where the controls `window` shows at this moment break the Alt+letter rules: a captioned
/// button, check box, radio button, page tab or buddy label without a letter, or two of them
/// sharing one. A dialog's default button and its "Cancel" need none (Enter and Escape are
/// theirs), nor do tabs that show file names, buttons captioned with a drive's path, or
/// accent keys (a button captioned with the one non-ASCII character it types).
QStringList mnemonicFaults(QWidget &window);

} // namespace Orvo::Test
