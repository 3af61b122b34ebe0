#pragma once

namespace pennoxa::wayland {

// Qt 6.4's Wayland platform registers no mouse, only a touchpad for pointer gestures, so Qt
// attributes every pointer event to that touchpad and the canvas would take a mouse stroke for a
// trackpad's. Registers the seat's pointer as the mouse it stands for; call once the application
// object exists.
void registerSeatPointerAsMouse();

} // namespace pennoxa::wayland
