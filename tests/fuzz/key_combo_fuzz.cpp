// Key-combination texts as the preferences file may hold them.
#include "FuzzSupport.h"
#include "services/KeyCombo.h"

#include <QSet>

using namespace pennoxa;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    (void)stringToKey(text);
    const auto parsed = parseKeyCombo(text);
    if (!parsed) {
        return 0;
    }
    // What the shortcut recorder writes for it reads back as the same shortcut.
    const auto again = parseKeyCombo(formatKeyCombo(parsed->modifiers, keyName(parsed->key)));
    fuzz::require(again.has_value(), "a recorded combination can be read");
    fuzz::require(again->key == parsed->key, "a recorded combination keeps its key");
    const QSet<KeyModifier> before(parsed->modifiers.begin(), parsed->modifiers.end());
    const QSet<KeyModifier> after(again->modifiers.begin(), again->modifiers.end());
    fuzz::require(before == after, "a recorded combination keeps its modifiers");
    return 0;
}
