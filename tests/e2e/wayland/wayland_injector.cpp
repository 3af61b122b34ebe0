// Plays a person's mouse and keyboard in a wlroots compositor (sway), through a virtual pointer and
// a virtual keyboard that live as long as this process. Devices made and destroyed per command
// vanish before clients have seen their events, so the end-to-end tests keep one of these running
// and write commands to its standard input, one per line:
//
//   extent W H        the size of the layout that absolute moves map onto (also the arguments)
//   move X Y          the pointer to (X, Y) in layout coordinates
//   by DX DY          the pointer by (DX, DY), as a mouse moves it
//   down [BUTTON]     press left (default), middle or right; up [BUTTON] releases it
//   click [BUTTON]    press and release
//   key COMBO         press and release a combination of key names, e.g. "ctrl+shift+z", "F5"
//   wait MS           pause
//   sync              answer "synced" on standard output once the compositor has read everything
//
// wayland_injector W H
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "virtual-pointer-unstable-v1-client-protocol.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <linux/input-event-codes.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

namespace {

struct Globals {
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* pointers = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboards = nullptr;
};

void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t)
{
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals->seat == nullptr) {
        globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        globals->pointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    } else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
        globals->keyboards = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    }
}

void onGlobalRemove(void*, wl_registry*, std::uint32_t)
{
}

const wl_registry_listener registryListener { onGlobal, onGlobalRemove };

std::uint32_t now()
{
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::optional<std::uint32_t> buttonCode(const std::string& name)
{
    if (name.empty() || name == "left") {
        return BTN_LEFT;
    }
    if (name == "middle") {
        return BTN_MIDDLE;
    }
    if (name == "right") {
        return BTN_RIGHT;
    }
    return std::nullopt;
}

class Keyboard {
public:
    explicit Keyboard(zwp_virtual_keyboard_v1* device)
        : device_(device)
    {
        context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        keymap_
            = context_ ? xkb_keymap_new_from_names(context_, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
        if (keymap_ == nullptr) {
            return;
        }
        state_ = xkb_state_new(keymap_);
        char* text = xkb_keymap_get_as_string(keymap_, XKB_KEYMAP_FORMAT_TEXT_V1);
        const std::size_t size = std::strlen(text) + 1;
        const int fd = memfd_create("keymap", MFD_CLOEXEC);
        if (fd >= 0 && write(fd, text, size) == static_cast<ssize_t>(size)) {
            zwp_virtual_keyboard_v1_keymap(device_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, size);
        }
        std::free(text);
        if (fd >= 0) {
            close(fd);
        }
    }
    ~Keyboard()
    {
        xkb_state_unref(state_);
        xkb_keymap_unref(keymap_);
        xkb_context_unref(context_);
    }
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    bool ready() const { return state_ != nullptr; }

    // The keycode whose first level gives the named key, e.g. "z", "F5", "ctrl".
    std::optional<xkb_keycode_t> keycodeOf(std::string name) const
    {
        static const std::pair<const char*, const char*> aliases[]
            = { { "ctrl", "Control_L" }, { "shift", "Shift_L" }, { "alt", "Alt_L" }, { "super", "Super_L" } };
        for (const auto& [alias, keysymName] : aliases) {
            if (name == alias) {
                name = keysymName;
            }
        }
        const xkb_keysym_t wanted = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_CASE_INSENSITIVE);
        if (wanted == XKB_KEY_NoSymbol) {
            return std::nullopt;
        }
        for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap_); code <= xkb_keymap_max_keycode(keymap_);
             ++code) {
            const xkb_keysym_t* syms = nullptr;
            const int count = xkb_keymap_key_get_syms_by_level(keymap_, code, 0, 0, &syms);
            for (int i = 0; i < count; ++i) {
                if (syms[i] == wanted) {
                    return code;
                }
            }
        }
        return std::nullopt;
    }

    void send(xkb_keycode_t code, bool down)
    {
        // Evdev codes are X keycodes less 8.
        zwp_virtual_keyboard_v1_key(
            device_, now(), code - 8, down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
        xkb_state_update_key(state_, code, down ? XKB_KEY_DOWN : XKB_KEY_UP);
        zwp_virtual_keyboard_v1_modifiers(device_, xkb_state_serialize_mods(state_, XKB_STATE_MODS_DEPRESSED),
            xkb_state_serialize_mods(state_, XKB_STATE_MODS_LATCHED),
            xkb_state_serialize_mods(state_, XKB_STATE_MODS_LOCKED),
            xkb_state_serialize_layout(state_, XKB_STATE_LAYOUT_EFFECTIVE));
    }

private:
    zwp_virtual_keyboard_v1* device_;
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
};

class Injector {
public:
    Injector(wl_display* display, zwlr_virtual_pointer_v1* pointer, Keyboard& keyboard, std::uint32_t width,
        std::uint32_t height)
        : display_(display)
        , pointer_(pointer)
        , keyboard_(keyboard)
        , width_(width)
        , height_(height)
    {
    }

    // False with a message on standard error when the line is not a command.
    bool run(const std::string& line)
    {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command.empty()) {
            return true;
        }
        if (command == "extent" || command == "move") {
            long x = -1;
            long y = -1;
            words >> x >> y;
            if (x < 0 || y < 0 || (command == "extent" && (x == 0 || y == 0))) {
                return bad(line);
            }
            if (command == "extent") {
                width_ = static_cast<std::uint32_t>(x);
                height_ = static_cast<std::uint32_t>(y);
                return true;
            }
            zwlr_virtual_pointer_v1_motion_absolute(pointer_, now(), static_cast<std::uint32_t>(x),
                static_cast<std::uint32_t>(y), width_, height_);
            zwlr_virtual_pointer_v1_frame(pointer_);
            return true;
        }
        if (command == "by") {
            double dx = 0;
            double dy = 0;
            if (!(words >> dx >> dy)) {
                return bad(line);
            }
            zwlr_virtual_pointer_v1_motion(
                pointer_, now(), wl_fixed_from_double(dx), wl_fixed_from_double(dy));
            zwlr_virtual_pointer_v1_frame(pointer_);
            return true;
        }
        if (command == "down" || command == "up" || command == "click") {
            std::string name;
            words >> name;
            const auto code = buttonCode(name);
            if (!code) {
                return bad(line);
            }
            if (command != "up") {
                button(*code, true);
            }
            if (command != "down") {
                button(*code, false);
            }
            return true;
        }
        if (command == "key") {
            return key(line, words);
        }
        if (command == "wait") {
            int ms = -1;
            words >> ms;
            if (ms < 0) {
                return bad(line);
            }
            wl_display_flush(display_);
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            return true;
        }
        if (command == "sync") {
            wl_display_roundtrip(display_);
            std::cout << "synced" << std::endl;
            return true;
        }
        return bad(line);
    }

private:
    static bool bad(const std::string& line)
    {
        std::cerr << "wayland_injector: not a command: " << line << '\n';
        return false;
    }

    void button(std::uint32_t code, bool down)
    {
        zwlr_virtual_pointer_v1_button(
            pointer_, now(), code, down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
        zwlr_virtual_pointer_v1_frame(pointer_);
    }

    bool key(const std::string& line, std::istringstream& words)
    {
        std::string combo;
        words >> combo;
        std::vector<xkb_keycode_t> codes;
        std::istringstream parts(combo);
        for (std::string part; std::getline(parts, part, '+');) {
            const auto code = keyboard_.keycodeOf(part);
            if (!code) {
                return bad(line);
            }
            codes.push_back(*code);
        }
        if (codes.empty() || !keyboard_.ready()) {
            return bad(line);
        }
        for (const xkb_keycode_t code : codes) {
            keyboard_.send(code, true);
        }
        for (auto it = codes.rbegin(); it != codes.rend(); ++it) {
            keyboard_.send(*it, false);
        }
        return true;
    }

    wl_display* display_;
    zwlr_virtual_pointer_v1* pointer_;
    Keyboard& keyboard_;
    std::uint32_t width_;
    std::uint32_t height_;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || std::atol(argv[1]) <= 0 || std::atol(argv[2]) <= 0) {
        std::fprintf(stderr, "usage: wayland_injector LAYOUT_WIDTH LAYOUT_HEIGHT < commands\n");
        return 2;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "wayland_injector: no Wayland display\n");
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &globals);
    wl_display_roundtrip(display);
    if (globals.seat == nullptr || globals.pointers == nullptr || globals.keyboards == nullptr) {
        std::fprintf(stderr, "wayland_injector: the compositor offers no virtual pointer or keyboard\n");
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer
        = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.pointers, globals.seat);
    Keyboard keyboard(
        zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(globals.keyboards, globals.seat));
    if (!keyboard.ready()) {
        std::fprintf(stderr, "wayland_injector: no keymap could be made\n");
        return 1;
    }
    // The compositor announces the new devices to its clients before the first command.
    wl_display_roundtrip(display);
    Injector injector(display, pointer, keyboard, static_cast<std::uint32_t>(std::atol(argv[1])),
        static_cast<std::uint32_t>(std::atol(argv[2])));

    // Events of the compositor are read as they come, so its socket never fills up.
    std::string pending;
    int status = 0;
    pollfd fds[2] = { { STDIN_FILENO, POLLIN, 0 }, { wl_display_get_fd(display), POLLIN, 0 } };
    for (;;) {
        wl_display_flush(display);
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            std::perror("wayland_injector: poll");
            return 1;
        }
        if ((fds[1].revents & (POLLERR | POLLHUP)) != 0
            || ((fds[1].revents & POLLIN) != 0 && wl_display_dispatch(display) < 0)) {
            std::fprintf(stderr, "wayland_injector: the compositor closed the connection\n");
            return 1;
        }
        if ((fds[0].revents & (POLLIN | POLLHUP)) == 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        pending.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            if (!injector.run(pending.substr(0, end))) {
                status = 1;
            }
            pending.erase(0, end + 1);
        }
    }
    wl_display_roundtrip(display);
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_disconnect(display);
    return status;
}
