// Small looks at the X session for the end-to-end benchmarks.
//
//   screen_probe ping WINDOW SECONDS
// Sends the window _NET_WM_PING every few milliseconds and times each answer. A toolkit answers a
// ping from its main loop, so the longest answer is the longest stall a user would feel. Prints
// "longest_ms median_ms answered unanswered".
//
//   screen_probe red X Y SECONDS
// Reads one pixel of the screen until it is clearly red; prints the milliseconds that took, or
// "none". Much cheaper than a capture of the whole screen.
//
//   screen_probe unred X Y SECONDS COMMAND [ARGUMENT ...]
// Starts the command and reads one pixel every millisecond until it is no longer clearly red;
// prints the milliseconds from the start of the command to that frame, and to the command's end,
// or "none". The same measurement for any program that takes a stroke away on request.
//
//   screen_probe even X Y WIDTH HEIGHT SECONDS
// Reads a small area of the screen every 2 ms until its grey levels are even (a standard deviation
// under 4 of 255: a blur over a pattern); prints the wall-clock time of the first such frame in
// milliseconds since the epoch, then on the monotonic clock (to set against pennoxa's timing log),
// or "none", so a script can set it against its own start.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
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

Clock::time_point after(double seconds)
{
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

bool isRed(Display* display, int x, int y)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    const unsigned long r = (pixel >> 16) & 0xFF;
    const unsigned long g = (pixel >> 8) & 0xFF;
    const unsigned long b = pixel & 0xFF;
    return r > 200 && g < 120 && b < 120;
}

int waitForRed(Display* display, int x, int y, double seconds)
{
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = after(seconds);
    while (Clock::now() < end) {
        if (isRed(display, x, y)) {
            std::printf("%.0f\n", millisecondsSince(start));
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::printf("none\n");
    return 1;
}

int runUntilUnred(Display* display, int x, int y, double seconds, char** command)
{
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(command[0], command);
        _exit(127);
    }
    double ended = -1;
    const Clock::time_point end = after(seconds);
    while (Clock::now() < end) {
        int status = 0;
        if (ended < 0 && waitpid(child, &status, WNOHANG) == child) {
            ended = millisecondsSince(start);
        }
        if (!isRed(display, x, y)) {
            const double cleared = millisecondsSince(start);
            if (ended < 0) {
                waitpid(child, &status, 0);
                ended = millisecondsSince(start);
            }
            std::printf("%.1f %.1f\n", cleared, ended);
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::printf("none\n");
    return 1;
}

double greySpread(XImage* image)
{
    double sum = 0;
    double squares = 0;
    const int count = image->width * image->height;
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const double grey = 0.299 * static_cast<double>((pixel >> 16) & 0xFF)
                + 0.587 * static_cast<double>((pixel >> 8) & 0xFF)
                + 0.114 * static_cast<double>(pixel & 0xFF);
            sum += grey;
            squares += grey * grey;
        }
    }
    const double mean = sum / count;
    return std::sqrt(std::max(0.0, squares / count - mean * mean));
}

int waitForEven(Display* display, int x, int y, int width, int height, double seconds)
{
    const Clock::time_point end = after(seconds);
    while (Clock::now() < end) {
        XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
            static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (image != nullptr) {
            const double spread = greySpread(image);
            XDestroyImage(image);
            if (spread < 4.0) {
                const auto now = std::chrono::system_clock::now().time_since_epoch();
                const auto monotonic = Clock::now().time_since_epoch();
                std::printf("%lld %.3f\n",
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::milliseconds>(now).count()),
                    std::chrono::duration<double, std::milli>(monotonic).count());
                return 0;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::printf("none\n");
    return 1;
}

int ping(Display* display, Window window, double seconds)
{
    const Window root = DefaultRootWindow(display);
    // The answer goes to the root window, for its structure listeners (Qt) or its substructure
    // listeners (GTK).
    XSelectInput(display, root, StructureNotifyMask | SubstructureNotifyMask);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);

    std::vector<double> answers;
    int unanswered = 0;
    const Clock::time_point end = after(seconds);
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

int main(int argc, char** argv)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no display\n");
        return 2;
    }
    int status = 2;
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "ping" && argc == 4) {
        status = ping(display, std::strtoul(argv[2], nullptr, 0), std::strtod(argv[3], nullptr));
    } else if (command == "even" && argc == 7) {
        status = waitForEven(display, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
            std::atoi(argv[5]), std::strtod(argv[6], nullptr));
    } else if (command == "unred" && argc >= 6) {
        status = runUntilUnred(
            display, std::atoi(argv[2]), std::atoi(argv[3]), std::strtod(argv[4], nullptr), argv + 5);
    } else if (command == "red" && argc == 5) {
        status = waitForRed(display, std::atoi(argv[2]), std::atoi(argv[3]), std::strtod(argv[4], nullptr));
    } else {
        std::fprintf(stderr,
            "usage: %s ping WINDOW SECONDS | red X Y SECONDS | unred X Y SECONDS COMMAND... | even X Y WIDTH "
            "HEIGHT SECONDS\n",
            argv[0]);
    }
    XCloseDisplay(display);
    return status;
}
