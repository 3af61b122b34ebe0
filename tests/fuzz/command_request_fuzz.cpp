// A request line as any local peer may send it to the command socket, and a reply as the client
// reads it.
#include "FuzzSupport.h"
#include "services/CommandRequest.h"

using namespace pennoxa;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const command_request::Request request = command_request::parseRequest(input);
    fuzz::require(
        request.error.isEmpty() != request.actions.isEmpty(), "a request is either actions or an error");
    fuzz::require(request.actions.size() <= command_request::maxActions, "the number of actions is bounded");
    for (const QString& id : request.actions) {
        fuzz::require(id.size() <= command_request::maxIdLength, "an id is short");
    }
    (void)command_request::parseReply(input);
    return 0;
}
