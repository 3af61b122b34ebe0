#pragma once

#include "platform/HotkeyFacility.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace pennoxa {

// Turns the configured shortcuts into system-wide registrations and removes them again. The owner
// decides when; this class only knows how.
class HotkeyService {
public:
    using Handler = std::function<void()>;
    using ActionHandlers = QHash<QString, Handler>;
    // The configured shortcuts as (action, key combination) pairs, in list order.
    using ShortcutSource = std::function<QList<QPair<QString, QString>>()>;

    HotkeyService(HotkeyFacility& facility, ActionHandlers actionHandlers);

    // Where the shortcuts are read from at each registration; none means nothing is registered.
    void setSettings(ShortcutSource source) { settings_ = std::move(source); }

    // Replaces every registration of this service with one per usable shortcut.
    void registerHotkeys();
    // Removes every registration of this service; failures are ignored.
    void unregisterHotkeys();

    const QList<HotkeyRegistration>& registeredHotKeys() const { return registeredHotKeys_; }

private:
    HotkeyFacility& facility_;
    ActionHandlers actionHandlers_;
    ShortcutSource settings_;
    QList<HotkeyRegistration> registeredHotKeys_;
};

} // namespace pennoxa
