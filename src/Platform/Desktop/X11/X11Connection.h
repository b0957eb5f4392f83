#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

struct xcb_connection_t;

// An xcb connection of our own to the X server ($DISPLAY, or the display
// given) with the screen's root window, and the property reads the EWMH
// layers share. Without a display (or when it cannot be opened) it is not
// connected and every read answers nothing.
class X11Connection {
public:
    explicit X11Connection(const QByteArray& display = {});
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    bool isConnected() const { return connection_ != nullptr; }
    xcb_connection_t* get() const { return connection_; }
    std::uint32_t root() const { return root_; }

    // The atom of name, or XCB_ATOM_NONE.
    std::uint32_t atom(const char* name) const;
    // The property's bytes when it is set with that type; reads at most
    // maximumWords 32-bit words.
    std::optional<QByteArray> property(
        std::uint32_t window, std::uint32_t atom, std::uint32_t type, std::uint32_t maximumWords = 1024) const;
    // The property's first 32-bit value.
    std::optional<std::uint32_t> cardinal(std::uint32_t window, std::uint32_t atom, std::uint32_t type) const;
    // WM_CLASS: (instance, class); absent when the window has none.
    std::optional<std::pair<QString, QString>> windowClass(std::uint32_t window) const;

private:
    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
};
