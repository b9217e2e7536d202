#pragma once

#include <QString>

class QSqlError;

namespace Orvo::Store {

/// The cause of a failed data-store operation in the user's words ("the disk is full"),
/// instead of the driver's own ("Unable to fetch row"), so a message says what to do about it.
/// A cause it does not know keeps the database's own description.
QString causeOf(const QSqlError &error);

} // namespace Orvo::Store
