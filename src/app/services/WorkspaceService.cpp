/*
 * Tracks the host's current workspace number by invoking the workspace channel once in
 * initialize() and then on each 500 ms tick of the poll timer. askHost() reduces a reply to an
 * integer or none. poll() replaces the stored number only when a new integer arrives, so a failed
 * query keeps the last known value.
 */
#include "services/WorkspaceService.h"

#include "platform/ChannelRegistry.h"

namespace pennoxa {

namespace {

constexpr int pollIntervalMs = 500;

} // namespace

WorkspaceService::WorkspaceService(const ChannelRegistry& channels, QObject* parent)
    : QObject(parent)
    , channels_(channels)
    , pollTimer_(this)
{
    pollTimer_.setObjectName(QStringLiteral("pennoxa-workspace-poll"));
    pollTimer_.setInterval(pollIntervalMs);
    connect(&pollTimer_, &QTimer::timeout, this, &WorkspaceService::poll);
}

// None for an error, "not implemented", a none answer or anything that is not an integer.
std::optional<int> WorkspaceService::askHost() const
{
    const ChannelReply reply = channels_.invoke(channels::workspace, QStringLiteral("getCurrentWorkspace"));
    if (!reply.isSuccess()) {
        return std::nullopt;
    }
    switch (reply.value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        bool ok = false;
        // Only the four integer types reach toInt, so a reply such as the string "3" is refused
        // rather than converted.
        const int number = reply.value.toInt(&ok);
        return ok ? std::optional<int>(number) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

void WorkspaceService::initialize()
{
    // A failed first query leaves the number unset until a later poll fills it in.
    if (const auto number = askHost()) {
        currentNumber_ = number;
    }
    pollTimer_.start();
}

void WorkspaceService::poll()
{
    const auto number = askHost();
    // Because of the check on number, a none reply never overwrites a known number.
    if (number && number != currentNumber_) {
        currentNumber_ = number;
    }
}

} // namespace pennoxa
