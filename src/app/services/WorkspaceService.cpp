#include "services/WorkspaceService.h"

#include "platform/ChannelRegistry.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace pennoxa {

namespace {

constexpr int pollIntervalMs = 500;

std::optional<int> currentNumber;
QPointer<QTimer> pollTimer;

// None for an error, "not implemented", a none answer or anything that is not an integer.
std::optional<int> askHost()
{
    const ChannelReply reply
        = ChannelRegistry::instance().invoke(channels::workspace, QStringLiteral("getCurrentWorkspace"));
    if (!reply.isSuccess()) {
        return std::nullopt;
    }
    switch (reply.value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        bool ok = false;
        const int number = reply.value.toInt(&ok);
        return ok ? std::optional<int>(number) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

void WorkspaceService::initialize()
{
    if (const auto number = askHost()) {
        currentNumber = number;
    }
    startPolling();
}

std::optional<int> WorkspaceService::currentWorkspace()
{
    return currentNumber;
}

void WorkspaceService::startPolling()
{
    delete pollTimer.data();
    // Owned by the application object so it lives exactly as long as the event loop it runs on.
    pollTimer = new QTimer(QCoreApplication::instance());
    pollTimer->setObjectName(QStringLiteral("pennoxa-workspace-poll"));
    pollTimer->setInterval(pollIntervalMs);
    QObject::connect(pollTimer.data(), &QTimer::timeout, pollTimer.data(), [] { poll(); });
    pollTimer->start();
}

void WorkspaceService::poll()
{
    const auto number = askHost();
    if (number && number != currentNumber) {
        currentNumber = number;
    }
}

void WorkspaceService::pollOnceForTests()
{
    poll();
}

void WorkspaceService::resetForTests()
{
    delete pollTimer.data();
    currentNumber.reset();
}

} // namespace pennoxa
