// Waits until a program has handled every X event it was sent before this
// tool started: its window is sent _NET_WM_PING, which the program answers
// on the root window from its event loop. Qt answers while it reads a turn's
// X events and hands that turn's input to its widgets right after, so the
// ping is sent twice: the second answer comes from a later turn, after the
// input that arrived with the first was delivered.
// Usage: stovary_event_barrier <window id>   (a window of the program's toolkit)
// Exits 0 once answered, 1 when no answer comes within 10 s, 2 on bad
// arguments, 3 when there is no such window (any more).
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

struct Ping {
    xcb_connection_t* connection;
    xcb_window_t root;
    xcb_window_t window;
    xcb_atom_t protocols;
    xcb_atom_t ping;
};

bool send(const Ping& ping, uint32_t stamp)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = ping.window;
    message.type = ping.protocols;
    message.data.data32[0] = ping.ping;
    message.data.data32[1] = stamp;
    message.data.data32[2] = ping.window;
    const xcb_void_cookie_t sent = xcb_send_event_checked(
        ping.connection, 0, ping.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_generic_error_t* error = xcb_request_check(ping.connection, sent);
    std::free(error);
    return !error;
}

bool isAnswer(const Ping& ping, const xcb_generic_event_t* event, uint32_t stamp)
{
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
    return message->type == ping.protocols && message->data.data32[0] == ping.ping && message->data.data32[1] == stamp
        && message->data.data32[2] == ping.window;
}

bool awaitAnswer(const Ping& ping, uint32_t stamp, Clock::time_point deadline)
{
    pollfd descriptor{xcb_get_file_descriptor(ping.connection), POLLIN, 0};
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(ping.connection)) {
            const bool answered = isAnswer(ping, event, stamp);
            std::free(event);
            if (answered)
                return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || xcb_connection_has_error(ping.connection))
            return false;
        poll(&descriptor, 1, static_cast<int>(left));
    }
}

} // namespace

int main(int argc, char** argv)
{
    char* end = nullptr;
    const unsigned long window = argc == 2 ? std::strtoul(argv[1], &end, 0) : 0;
    if (!window || !end || *end)
        return 2;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (!connection || xcb_connection_has_error(connection))
        return 2;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const Ping ping{connection, screen->root, static_cast<xcb_window_t>(window), atom(connection, "WM_PROTOCOLS"),
        atom(connection, "_NET_WM_PING")};
    // Qt sends the answer to the root window's structure listeners; other
    // toolkits to its substructure listeners.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, ping.root, XCB_CW_EVENT_MASK, &mask);
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    int status = 0;
    // Stamps of this process's own, so no other ping's answer is taken for ours.
    const auto first = static_cast<uint32_t>(getpid()) << 1;
    for (uint32_t stamp = first; status == 0 && stamp <= first + 1; ++stamp) {
        if (!send(ping, stamp))
            status = 3;
        else if (!awaitAnswer(ping, stamp, deadline))
            status = 1;
    }
    xcb_disconnect(connection);
    return status;
}
