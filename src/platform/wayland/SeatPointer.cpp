#include "platform/wayland/SeatPointer.h"

#include <QPointingDevice>
#include <qpa/qwindowsysteminterface.h>

namespace pennoxa::wayland {

void registerSeatPointerAsMouse()
{
    for (const QInputDevice* device : QInputDevice::devices()) {
        if (device->type() == QInputDevice::DeviceType::Mouse) {
            return;
        }
    }
    // Qt keeps registered devices until the application ends; without a parent this one lives as
    // long, and counts as the seat's core pointer.
    auto* mouse = new QPointingDevice(QStringLiteral("core pointer"), 1, QInputDevice::DeviceType::Mouse,
        QPointingDevice::PointerType::Generic,
        QInputDevice::Capability::Position | QInputDevice::Capability::Scroll
            | QInputDevice::Capability::Hover,
        1, 5);
    QWindowSystemInterface::registerInputDevice(mouse);
}

} // namespace pennoxa::wayland
