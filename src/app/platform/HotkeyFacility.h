#pragma once

#include "platform/PhysicalKey.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace pennoxa {

// One system-wide key combination: it reaches this program before any window sees it.
struct HotkeyRegistration {
    QString identifier;
    PhysicalKey key;
    QList<KeyModifier> modifiers;
};

// Takes key combinations for the whole desktop while they are registered. Callbacks run on the UI
// event loop, once per press (holding a key down does not repeat them).
class HotkeyFacility {
public:
    virtual ~HotkeyFacility() = default;

    // The error text when the desktop refuses the combination (another program holds it, say).
    virtual std::optional<QString> registerHotkey(
        const HotkeyRegistration& registration, std::function<void()> onKeyDown)
        = 0;
    virtual std::optional<QString> unregisterHotkey(const QString& identifier) = 0;
    // Releases every combination this process holds.
    virtual void unregisterAll() = 0;
};

} // namespace pennoxa
