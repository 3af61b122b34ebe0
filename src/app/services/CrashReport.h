#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

namespace pennoxa {

// What a crash report file says, read field by field: only these fields ever leave the machine,
// whatever else the file holds.
struct CrashReport {
    static constexpr qsizetype maxFileSize = 64 * 1024;
    static constexpr int maxFrames = 128;
    static constexpr qsizetype maxFieldLength = 512;

    QString signal; // "SIGSEGV", ...
    QString version;
    QString time; // ISO 8601, UTC
    QStringList frames; // innermost first; each "library(symbol+offset) [address]" without folders

    // Nothing when the text names no known crash signal.
    static std::optional<CrashReport> parse(QByteArrayView text);

    // A Sentry envelope holding the report as one fatal event.
    QByteArray toEnvelope(const QString& eventId, const QString& sentAt) const;
};

} // namespace pennoxa
