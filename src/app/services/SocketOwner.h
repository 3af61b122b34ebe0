#pragma once

#include <QByteArrayView>
#include <QHostAddress>

#include <optional>

namespace pennoxa {

struct TcpEndpoint {
    QHostAddress address;
    quint16 port = 0;
};

// The user id owning the live TCP socket whose own end is local and whose far end is remote, as
// the kernel lists it in a table of the /proc/net/tcp or /proc/net/tcp6 format. Nothing when the
// table has no such socket, or only a closing one, whose owner the kernel no longer records.
std::optional<uint> socketOwnerInTable(
    QByteArrayView table, const TcpEndpoint& local, const TcpEndpoint& remote);

// The same, looked up in this machine's IPv4 and IPv6 tables.
std::optional<uint> socketOwner(const TcpEndpoint& local, const TcpEndpoint& remote);

} // namespace pennoxa
