// Reads screen pixels straight from the X server, for messages that stay on screen only a couple
// of seconds: a capture of the whole screen takes longer than that on a loaded machine.
//
//   screen_pixel X Y             prints the pixel's colour as ImageMagick names it: srgb(R,G,B)
//   screen_pixel last Y RRGGBB   prints the largest x of that colour on row Y, or nothing
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Rgb {
    unsigned red, green, blue;
};

unsigned channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0) {
        return 0;
    }
    unsigned shift = 0;
    while (((mask >> shift) & 1UL) == 0) {
        ++shift;
    }
    const unsigned long max = mask >> shift;
    return static_cast<unsigned>(((pixel & mask) >> shift) * 255UL / max);
}

Rgb rgbAt(XImage* image, int x, int y)
{
    const unsigned long pixel = XGetPixel(image, x, y);
    return { channel(pixel, image->red_mask), channel(pixel, image->green_mask),
        channel(pixel, image->blue_mask) };
}

} // namespace

int main(int argc, char** argv)
{
    const bool last = argc == 4 && std::strcmp(argv[1], "last") == 0;
    if (argc != 3 && !last) {
        std::fprintf(stderr, "usage: screen_pixel X Y | screen_pixel last Y RRGGBB\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    int status = 0;
    if (last) {
        const int y = std::atoi(argv[2]);
        const unsigned long wanted = std::strtoul(argv[3], nullptr, 16);
        XImage* row = XGetImage(display, root, 0, y, attributes.width, 1, AllPlanes, ZPixmap);
        if (row == nullptr) {
            status = 1;
        } else {
            int found = -1;
            for (int x = 0; x < attributes.width; ++x) {
                const Rgb rgb = rgbAt(row, x, 0);
                if ((rgb.red << 16 | rgb.green << 8 | rgb.blue) == wanted) {
                    found = x;
                }
            }
            if (found >= 0) {
                std::printf("%d\n", found);
            }
            XDestroyImage(row);
        }
    } else {
        XImage* image
            = XGetImage(display, root, std::atoi(argv[1]), std::atoi(argv[2]), 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr) {
            status = 1;
        } else {
            const Rgb rgb = rgbAt(image, 0, 0);
            std::printf("srgb(%u,%u,%u)\n", rgb.red, rgb.green, rgb.blue);
            XDestroyImage(image);
        }
    }
    XCloseDisplay(display);
    return status;
}
