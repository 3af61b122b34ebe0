/*
 * Reads and writes the EWMH and Motif properties that place, decorate and focus the overlay, over
 * Qt's Xlib connection. Property reads go through readCardinals, which yields an empty list on any
 * failure, so callers treat an absent property and an error alike. Requests about mapped windows
 * go as client messages to the root window, where the window manager picks them up; unmapped
 * windows get their properties written directly. Each public writer flushes, so its request leaves
 * at once rather than waiting in Xlib's buffer.
 */
#include "platform/x11/X11Ewmh.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <vector>

namespace pennoxa::x11 {

namespace {

const char* stateName(WmState state)
{
    switch (state) {
    case WmState::KeepAbove:
        return "_NET_WM_STATE_ABOVE";
    case WmState::Sticky:
        return "_NET_WM_STATE_STICKY";
    case WmState::SkipTaskbar:
        return "_NET_WM_STATE_SKIP_TASKBAR";
    case WmState::SkipPager:
        return "_NET_WM_STATE_SKIP_PAGER";
    }
    return "";
}

// Source indications in EWMH requests: 1 for a normal application, 2 for a request made on the
// user's behalf.
constexpr long sourceIsApplication = 1;
constexpr long sourceIsUser = 2;
// The 32-bit all-ones value; in _NET_WM_DESKTOP it means every desktop, and setCompositorOpacity
// scales opacity to it as well.
constexpr unsigned long allDesktops = 0xFFFFFFFFUL;

std::vector<unsigned long> readCardinals(Display* display, Window window, Atom property, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    // The length 1024 counts 32-bit items, so at most that many values are read; a type or format
    // mismatch leaves the list empty, but the data is still freed.
    if (XGetWindowProperty(
            display, window, property, 0, 1024, False, type, &actualType, &format, &count, &remaining, &data)
            == Success
        && data != nullptr) {
        if (actualType == type && format == 32) {
            // Xlib hands 32-bit properties over as longs.
            const auto* items = reinterpret_cast<const unsigned long*>(data);
            values.assign(items, items + count);
        }
        XFree(data);
    }
    return values;
}

// l0 to l3 fill the first four data words; sending to the root with the substructure masks is how
// the window manager receives these requests, while window names the window they concern.
void sendToRoot(Display* display, Window window, Atom message, long l0, long l1, long l2, long l3)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = message;
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
        &event);
}

} // namespace

void changeWmStates(Display* display, Window window, bool mapped, const QList<WmState>& states, bool set)
{
    const Atom property = atom(display, "_NET_WM_STATE");
    // A mapped window's _NET_WM_STATE belongs to the window manager, so each state goes as its own
    // add or remove request, with the second property slot left 0.
    if (mapped) {
        constexpr long remove = 0;
        constexpr long add = 1;
        for (const WmState state : states) {
            sendToRoot(display, window, property, set ? add : remove,
                static_cast<long>(atom(display, stateName(state))), 0, sourceIsApplication);
        }
    } else {
        // Erasing before appending keeps each atom once, so setting a state that is already
        // present does not duplicate it; the whole list is then written back in one replace.
        std::vector<unsigned long> atoms = readCardinals(display, window, property, XA_ATOM);
        for (const WmState state : states) {
            const Atom stateAtom = atom(display, stateName(state));
            std::erase(atoms, stateAtom);
            if (set) {
                atoms.push_back(stateAtom);
            }
        }
        XChangeProperty(display, window, property, XA_ATOM, 32, PropModeReplace,
            reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
    }
    XFlush(display);
}

QList<WmState> wmStates(Display* display, Window window)
{
    const std::vector<unsigned long> atoms
        = readCardinals(display, window, atom(display, "_NET_WM_STATE"), XA_ATOM);
    QList<WmState> states;
    // The result follows this fixed order, not the order of the atoms in the property.
    for (const WmState state :
        { WmState::KeepAbove, WmState::Sticky, WmState::SkipTaskbar, WmState::SkipPager }) {
        if (std::find(atoms.begin(), atoms.end(), atom(display, stateName(state))) != atoms.end()) {
            states.append(state);
        }
    }
    return states;
}

void setOnAllDesktops(Display* display, Window window, bool mapped, bool all)
{
    const Atom property = atom(display, "_NET_WM_DESKTOP");
    // When the current desktop is unknown, desktop 0 is used.
    const unsigned long desktop = all ? allDesktops : currentDesktop(display).value_or(0);
    if (mapped) {
        sendToRoot(display, window, property, static_cast<long>(desktop), sourceIsApplication, 0, 0);
    } else {
        XChangeProperty(display, window, property, XA_CARDINAL, 32, PropModeReplace,
            reinterpret_cast<const unsigned char*>(&desktop), 1);
    }
    // The Sticky state is set or cleared to match, through the same mapped or unmapped path.
    changeWmStates(display, window, mapped, { WmState::Sticky }, all);
}

std::optional<unsigned long> windowDesktop(Display* display, Window window)
{
    const auto values = readCardinals(display, window, atom(display, "_NET_WM_DESKTOP"), XA_CARDINAL);
    // Masking keeps only the low 32 bits of the long Xlib returns, so comparisons with allDesktops
    // work on 32-bit values.
    return values.empty() ? std::nullopt : std::optional(values.front() & allDesktops);
}

void forbidMoveAndResize(Display* display, Window window)
{
    constexpr unsigned long functionsGiven = 1UL << 0;
    constexpr unsigned long decorationsGiven = 1UL << 1;
    constexpr unsigned long minimize = 1UL << 3;
    constexpr unsigned long close = 1UL << 5;
    // flags, functions, decorations, input mode, status
    const unsigned long hints[5] = { functionsGiven | decorationsGiven, minimize | close, 0, 0, 0 };
    const Atom property = atom(display, "_MOTIF_WM_HINTS");
    // The property's type is the property atom itself.
    XChangeProperty(display, window, property, property, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(hints), 5);
    XFlush(display);
}

void setCompositorOpacity(Display* display, Window window, std::optional<double> opacity)
{
    const Atom property = atom(display, "_NET_WM_WINDOW_OPACITY");
    if (opacity) {
        // Clamped to 0..1 and scaled to the 32-bit range: 0.5 gives 2147483647.5, truncated to
        // 2147483647, and 1.0 gives 0xFFFFFFFF.
        const unsigned long value = static_cast<unsigned long>(std::clamp(*opacity, 0.0, 1.0) * allDesktops);
        XChangeProperty(display, window, property, XA_CARDINAL, 32, PropModeReplace,
            reinterpret_cast<const unsigned char*>(&value), 1);
    } else {
        XDeleteProperty(display, window, property);
    }
    XFlush(display);
}

XWindow topmostFocusableWindowExcept(Display* display, XWindow except)
{
    const Window root = DefaultRootWindow(display);
    const auto stacking = readCardinals(display, root, atom(display, "_NET_CLIENT_LIST_STACKING"), XA_WINDOW);
    const auto desktop = currentDesktop(display);
    const Atom windowType = atom(display, "_NET_WM_WINDOW_TYPE");
    const std::vector<unsigned long> unfocusable { atom(display, "_NET_WM_WINDOW_TYPE_DOCK"),
        atom(display, "_NET_WM_WINDOW_TYPE_DESKTOP") };
    const Atom hidden = atom(display, "_NET_WM_STATE_HIDDEN");
    // The list runs from bottom to top.
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
        const Window window = *it;
        if (window == except) {
            continue;
        }
        const auto types = readCardinals(display, window, windowType, XA_ATOM);
        const auto states = readCardinals(display, window, atom(display, "_NET_WM_STATE"), XA_ATOM);
        const auto onDesktop = windowDesktop(display, window);
        // A window counts as here when either desktop is unknown, when it is on all desktops, or
        // when it is on the current one.
        const bool visibleHere
            = !desktop || !onDesktop || *onDesktop == allDesktops || *onDesktop == *desktop;
        // Docks, desktop windows and windows in the hidden state are skipped; the first remaining
        // window from the top wins.
        if (std::find_first_of(types.begin(), types.end(), unfocusable.begin(), unfocusable.end())
                == types.end()
            && std::find(states.begin(), states.end(), hidden) == states.end() && visibleHere) {
            return window;
        }
    }
    // Reached when the stacking list is empty or absent, or when every window was skipped.
    return None;
}

void requestActivation(Display* display, XWindow window)
{
    // Source 2 marks the request as made on the user's behalf; the timestamp is CurrentTime.
    sendToRoot(display, window, atom(display, "_NET_ACTIVE_WINDOW"), sourceIsUser, CurrentTime, 0, 0);
    XFlush(display);
}

std::optional<unsigned long> currentDesktop(Display* display)
{
    const auto values = readCardinals(
        display, DefaultRootWindow(display), atom(display, "_NET_CURRENT_DESKTOP"), XA_CARDINAL);
    // An empty list means the property is absent or unreadable, and that is reported as none.
    return values.empty() ? std::nullopt : std::optional(values.front() & allDesktops);
}

} // namespace pennoxa::x11
