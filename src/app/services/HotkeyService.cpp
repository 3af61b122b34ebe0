/*
 * Registers the shortcuts from the settings with the hotkey facility, each under a fresh UUID
 * identifier, after first removing the previous ones. Each run starts over: registrationErrors_ is
 * cleared, and shortcuts with an empty combination or no usable handler are skipped silently.
 * Unparsable shortcuts and those the facility refuses are recorded per action. unregisterHotkeys
 * works from the stored identifiers, so registeredHotKeys_ holds only what the facility accepted.
 */
#include "services/HotkeyService.h"

#include "models/SettingsState.h"
#include "platform/Log.h"
#include "services/KeyCombo.h"

#include <QUuid>

namespace pennoxa {

HotkeyService::HotkeyService(HotkeyFacility& facility, ActionHandlers actionHandlers)
    : facility_(facility)
    , actionHandlers_(std::move(actionHandlers))
{
}

void HotkeyService::registerHotkeys()
{
    // Unregistering first means a run that stops early, for example with no settings, leaves
    // nothing registered.
    unregisterHotkeys();
    registrationErrors_.clear();
    if (!settings_) {
        return;
    }
    // A copy: a handler may change the settings while this runs.
    const QList<ShortcutConfig> shortcuts = settings_->shortcuts();
    for (const ShortcutConfig& shortcut : shortcuts) {
        const QString& action = shortcut.action;
        const QString& keyCombo = shortcut.keyCombo;
        if (keyCombo.isEmpty()) {
            continue;
        }
        const auto handler = actionHandlers_.constFind(action);
        if (handler == actionHandlers_.constEnd() || !*handler) {
            continue;
        }
        const auto parsed = parseKeyCombo(keyCombo);
        if (!parsed) {
            // Kept as stored, but the user is told under its row that it can never fire.
            registrationErrors_.insert(action,
                QStringLiteral("\"%1\" is not a combination of modifiers and one known key").arg(keyCombo));
            continue;
        }
        // Every run uses new identifiers; the previous ones were already released above.
        HotkeyRegistration registration { QUuid::createUuid().toString(QUuid::WithoutBraces), parsed->key,
            parsed->modifiers };
        // A non-empty optional is the facility's error text, and the registration is then not
        // kept.
        if (const auto error = facility_.registerHotkey(registration, *handler)) {
            logFailure(QStringLiteral("Failed to register shortcut for %1: ").arg(action), *error);
            registrationErrors_.insert(action, *error);
            continue;
        }
        registeredHotKeys_.append(registration);
    }
}

void HotkeyService::unregisterHotkeys()
{
    for (const HotkeyRegistration& registration : std::as_const(registeredHotKeys_)) {
        facility_.unregisterHotkey(registration.identifier);
    }
    registeredHotKeys_.clear();
}

} // namespace pennoxa
