// Measures how long a window's event loop stays busy: sends it _NET_WM_PING every few
// milliseconds and times each answer. A toolkit answers a ping from its main loop, so the longest
// answer is the longest stall a user would feel.
//
// Usage: ui_ping_probe WINDOW SECONDS
// Prints "longest_ms median_ms answered unanswered".
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool isAnswer(const XEvent& event, Atom ping, unsigned long serial)
{
    return event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == ping
        && static_cast<unsigned long>(event.xclient.data.l[1]) == serial;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WINDOW SECONDS\n", argv[0]);
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const double seconds = std::strtod(argv[2], nullptr);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr || window == 0 || seconds <= 0) {
        std::fprintf(stderr, "no display, window or duration\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    // The answer is sent to the root window for its substructure listeners.
    XSelectInput(display, root, SubstructureNotifyMask);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);

    std::vector<double> answers;
    int unanswered = 0;
    const Clock::time_point end
        = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (unsigned long serial = 1; Clock::now() < end; ++serial) {
        XEvent request {};
        request.xclient.type = ClientMessage;
        request.xclient.window = window;
        request.xclient.message_type = protocols;
        request.xclient.format = 32;
        request.xclient.data.l[0] = static_cast<long>(ping);
        request.xclient.data.l[1] = static_cast<long>(serial);
        request.xclient.data.l[2] = static_cast<long>(window);
        const Clock::time_point sent = Clock::now();
        XSendEvent(display, window, False, NoEventMask, &request);
        XFlush(display);

        bool answered = false;
        // A stall longer than the whole run still counts: the wait ends with the run plus a margin.
        while (!answered && Clock::now() < end + std::chrono::seconds(10)) {
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                answered = answered || isAnswer(event, ping, serial);
            }
            if (!answered) {
                pollfd fd { ConnectionNumber(display), POLLIN, 0 };
                poll(&fd, 1, 2);
            }
        }
        if (answered) {
            answers.push_back(millisecondsSince(sent));
        } else {
            ++unanswered;
            answers.push_back(millisecondsSince(sent));
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    XCloseDisplay(display);
    if (answers.empty()) {
        std::printf("0 0 0 %d\n", unanswered);
        return 1;
    }
    std::vector<double> sorted = answers;
    std::sort(sorted.begin(), sorted.end());
    std::printf("%.1f %.1f %zu %d\n", sorted.back(), sorted[sorted.size() / 2],
        answers.size() - static_cast<size_t>(unanswered), unanswered);
    return 0;
}
