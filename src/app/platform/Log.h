#pragma once

#include <QString>

namespace pennoxa {

// The one way background failures are reported: the fixed message, then the error text.
void logFailure(const QString& message, const QString& error);

// A plain diagnostic line on the debug log.
void logLine(const QString& line);

} // namespace pennoxa
