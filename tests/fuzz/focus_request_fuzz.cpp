// What a local peer may send to the focus server, and the kernel's socket table the server reads
// to learn who that peer is.
#include "FuzzSupport.h"
#include "services/FocusServer.h"
#include "services/SocketOwner.h"

using namespace pennoxa;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    // The server judges each chunk of at most maxChunkSize bytes alone.
    for (qsizetype at = 0; at < input.size(); at += FocusServer::maxChunkSize) {
        (void)FocusServer::isFocusRequest(input.mid(at, FocusServer::maxChunkSize));
    }
    const TcpEndpoint peer { QHostAddress(QStringLiteral("127.0.0.1")), 50000 };
    const TcpEndpoint server { QHostAddress(QStringLiteral("127.0.0.1")), 45291 };
    (void)socketOwnerInTable(input, peer, server);
    const TcpEndpoint peer6 { QHostAddress(QStringLiteral("::1")), 50000 };
    const TcpEndpoint server6 { QHostAddress(QStringLiteral("::1")), 45291 };
    (void)socketOwnerInTable(input, peer6, server6);
    return 0;
}
