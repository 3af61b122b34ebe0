// The content file as a user's disk may hold it: any bytes at all.
#include "FuzzSupport.h"
#include "models/ContentFile.h"
#include "models/Json.h"

using namespace pennoxa;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DrawingContent content;
    try {
        content = ContentFile::decode(reinterpret_cast<const char*>(data), size, 0);
    } catch (const JsonError&) {
        return 0;
    }
    // Whatever was accepted is saved and loaded again without change.
    const QByteArray once = ContentFile::encode(content);
    const QByteArray twice = ContentFile::encode(ContentFile::decode(once, 0));
    fuzz::require(once == twice, "a loaded drawing reads back as it was saved");
    return 0;
}
