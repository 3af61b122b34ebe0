#pragma once

#include "platform/HotkeyFacility.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

namespace pennoxa {

class SettingsState;

// Turns the configured shortcuts into system-wide registrations and removes them again. The owner
// decides when; this class only knows how.
class HotkeyService {
public:
    using Handler = std::function<void()>;
    using ActionHandlers = QHash<QString, Handler>;

    HotkeyService(HotkeyFacility& facility, ActionHandlers actionHandlers);

    // Whose shortcuts are read at each registration; none means nothing is registered.
    void setSettings(SettingsState* settings) { settings_ = settings; }

    // Replaces every registration of this service with one per usable shortcut.
    void registerHotkeys();
    // Removes every registration of this service; failures are ignored.
    void unregisterHotkeys();

    const QList<HotkeyRegistration>& registeredHotKeys() const { return registeredHotKeys_; }
    // Why each action failed to register at the last registration (its combination names no key
    // Pennoxa knows, or another program holds it); empty when every shortcut was registered.
    const QHash<QString, QString>& registrationErrors() const { return registrationErrors_; }

private:
    HotkeyFacility& facility_;
    ActionHandlers actionHandlers_;
    QPointer<SettingsState> settings_;
    QList<HotkeyRegistration> registeredHotKeys_;
    QHash<QString, QString> registrationErrors_;
};

} // namespace pennoxa
