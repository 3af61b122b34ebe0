/*
 * Fake hotkey facility that keeps live registrations in active and writes every call to log, so a
 * test can check both what is registered and the order of calls. registerHotkey appends an entry
 * unless its key is in refusedKeys, unregisterHotkey drops one entry by identifier, and press runs
 * the callbacks of matching entries at once, on the caller's thread.
 */
#pragma once

#include "platform/HotkeyFacility.h"

#include <QSet>
#include <QStringList>

#include <functional>
#include <vector>

namespace pennoxa::testing {

// Records what is registered and lets a test press a registered combination.
class FakeHotkeyFacility : public HotkeyFacility {
public:
    struct Entry {
        HotkeyRegistration registration;
        std::function<void()> onKeyDown;
    };

    std::optional<QString> registerHotkey(
        const HotkeyRegistration& registration, std::function<void()> onKeyDown) override
    {
        log << QStringLiteral("register ") + registration.identifier;
        // The "register" line is logged before this check, so a refused attempt still shows in
        // log; refusal goes by the key's integer value alone, whatever the modifiers.
        if (refusedKeys.contains(static_cast<int>(registration.key))) {
            return QStringLiteral("refused by the fake");
        }
        // Duplicates are kept, so registering one combination twice makes press run both
        // callbacks.
        active.push_back(Entry { registration, std::move(onKeyDown) });
        return std::nullopt;
    }

    std::optional<QString> unregisterHotkey(const QString& identifier) override
    {
        log << QStringLiteral("unregister ") + identifier;
        for (auto it = active.begin(); it != active.end(); ++it) {
            if (it->registration.identifier == identifier) {
                // Only the first entry with this identifier goes; a second one stays active.
                active.erase(it);
                return std::nullopt;
            }
        }
        return QStringLiteral("unknown identifier");
    }

    void unregisterAll() override
    {
        log << QStringLiteral("unregisterAll");
        active.clear();
    }

    // Presses every active registration of the key with exactly these modifiers; false when none.
    bool press(PhysicalKey key, const QList<KeyModifier>& modifiers = {})
    {
        // Callbacks are copied out first, so one that registers or unregisters during the press
        // cannot disturb the loop over active.
        std::vector<std::function<void()>> callbacks;
        for (const Entry& entry : active) {
            if (entry.registration.key == key && entry.registration.modifiers == modifiers) {
                callbacks.push_back(entry.onKeyDown);
            }
        }
        for (const auto& callback : callbacks) {
            callback();
        }
        return !callbacks.empty();
    }

    std::vector<Entry> active;
    QStringList log;
    QSet<int> refusedKeys;
};

} // namespace pennoxa::testing
