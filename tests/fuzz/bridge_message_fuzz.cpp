// Text frames as any peer of the browser bridge may send them.
#include "FuzzSupport.h"
#include "services/BridgeMessages.h"

using namespace pennoxa;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const BridgeCommand command = BridgeMessages::handleMessage(fuzz::bytes(data, size));
    // A peer's text reaches the log on one line only, so it can never forge another line.
    fuzz::require(
        !command.logLine.contains(QLatin1Char('\n')) && !command.logLine.contains(QLatin1Char('\r')),
        "a logged message stays on one line");
    return 0;
}
