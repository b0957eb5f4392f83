// Presses a key combination on the X display and prints the milliseconds
// until a window is mapped or unmapped: how soon a program answers a key,
// measured from the press itself rather than by polling the window list.
// Usage: stovary_key_answer_timer <window id> <map|unmap> <keysym>...
//   (the keysyms are pressed in order and released in reverse, as a chord)
// Exits 1 when the window does not change within 10 s, 2 on bad arguments.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

bool waitForChange(Display* display, Window window, int wanted, Clock::time_point deadline)
{
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == wanted && event.xany.window == window)
                return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
        ::poll(&descriptor, 1, static_cast<int>(left));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || (std::strcmp(argv[2], "map") != 0 && std::strcmp(argv[2], "unmap") != 0)) {
        std::fprintf(stderr, "usage: %s <window id> <map|unmap> <keysym>...\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the display\n");
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    std::vector<KeyCode> keys;
    for (int i = 3; i < argc; ++i) {
        const KeySym symbol = XStringToKeysym(argv[i]);
        const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
        if (!code) {
            std::fprintf(stderr, "no key for %s\n", argv[i]);
            return 2;
        }
        keys.push_back(code);
    }
    XSelectInput(display, window, StructureNotifyMask);
    XSync(display, False);

    const auto pressed = Clock::now();
    for (KeyCode key : keys)
        XTestFakeKeyEvent(display, key, True, CurrentTime);
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        XTestFakeKeyEvent(display, *key, False, CurrentTime);
    XFlush(display);
    const int wanted = std::strcmp(argv[2], "map") == 0 ? MapNotify : UnmapNotify;
    if (!waitForChange(display, window, wanted, pressed + std::chrono::seconds(10)))
        return 1;
    std::printf("%lld\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pressed).count()));
    XCloseDisplay(display);
    return 0;
}
