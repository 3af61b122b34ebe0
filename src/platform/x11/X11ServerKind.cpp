#include "platform/x11/X11ServerKind.h"

#include "platform/x11/XcbReply.h"

#include <cstdint>
#include <cstring>
#include <xcb/randr.h>

namespace pennoxa::x11 {

namespace {

bool hasExtension(xcb_connection_t* connection, const char* name)
{
    const auto reply = own(xcb_query_extension_reply(connection,
        xcb_query_extension(connection, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply && reply->present != 0;
}

// Every XWayland names its outputs XWAYLAND0, XWAYLAND1, ...; no other server does.
bool hasXWaylandOutput(xcb_connection_t* connection)
{
    if (!hasExtension(connection, "RANDR")) {
        return false;
    }
    const xcb_setup_t* setup = xcb_get_setup(connection);
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem > 0; xcb_screen_next(&screen)) {
        const auto resources = own(xcb_randr_get_screen_resources_current_reply(
            connection, xcb_randr_get_screen_resources_current(connection, screen.data->root), nullptr));
        if (!resources) {
            continue;
        }
        const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
        const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
        for (int i = 0; i < count; ++i) {
            const auto info = own(xcb_randr_get_output_info_reply(connection,
                xcb_randr_get_output_info(connection, outputs[i], resources->config_timestamp), nullptr));
            if (!info) {
                continue;
            }
            const auto* name = reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get()));
            const int length = xcb_randr_get_output_info_name_length(info.get());
            constexpr char prefix[] = "XWAYLAND";
            if (length >= static_cast<int>(sizeof prefix) - 1
                && std::memcmp(name, prefix, sizeof prefix - 1) == 0) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

bool isXWayland(xcb_connection_t* connection)
{
    if (connection == nullptr || xcb_connection_has_error(connection) != 0) {
        return false;
    }
    // Newer XWayland servers say so through an extension of their own; older ones only through
    // their output names.
    return hasExtension(connection, "XWAYLAND") || hasXWaylandOutput(connection);
}

} // namespace pennoxa::x11
