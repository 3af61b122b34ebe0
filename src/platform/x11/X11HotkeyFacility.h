#pragma once

#include "platform/HotkeyFacility.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

class QSocketNotifier;

namespace pennoxa::x11 {

// System-wide shortcuts as passive key grabs on the root window. It keeps a connection of its own,
// so grabs and their key events never pass through the toolkit's, and a refused grab comes back as
// the answer to that request rather than as a stray error.
class X11HotkeyFacility : public QObject, public HotkeyFacility {
    Q_OBJECT

public:
    // Connects to the display named by DISPLAY, or by displayName when given.
    explicit X11HotkeyFacility(const char* displayName = nullptr, QObject* parent = nullptr);
    ~X11HotkeyFacility() override;

    bool isConnected() const;

    std::optional<QString> registerHotkey(
        const HotkeyRegistration& registration, std::function<void()> onKeyDown) override;
    std::optional<QString> unregisterHotkey(const QString& identifier) override;
    void unregisterAll() override;

private:
    struct Grab {
        QString identifier;
        std::uint8_t keycode;
        std::uint16_t modifiers;
        std::function<void()> onKeyDown;
    };

    struct ModifierMasks {
        std::uint16_t alt;
        std::uint16_t super;
        std::uint16_t numLock;
    };

    std::uint16_t maskFor(const QList<KeyModifier>& modifiers) const;
    std::vector<std::uint16_t> lockVariants(std::uint16_t modifiers) const;
    bool othersHold(std::uint8_t keycode, std::uint16_t modifiers, const QString& except) const;
    void ungrab(std::uint8_t keycode, std::uint16_t modifiers);
    void readEvents();
    void handleEvent(const xcb_generic_event_t* event);
    void scheduleQueuedEvents();

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    ModifierMasks masks_ {};
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<Grab> grabs_;
    // Autorepeat shows as a release and a press with the same timestamp; such a press is dropped.
    std::uint8_t releasedKeycode_ = 0;
    std::uint32_t releasedTime_ = 0;
    bool drainScheduled_ = false;
};

} // namespace pennoxa::x11
