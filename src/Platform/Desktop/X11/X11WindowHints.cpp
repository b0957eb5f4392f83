#include "Platform/Desktop/X11/X11WindowHints.h"

#include "Platform/Desktop/ActiveWindow.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QImage>
#include <QWindow>

#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>
// Last: Xlib's macros (None, Bool, Status) would clash with Qt's headers.
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace {
constexpr std::uint32_t netWmStateAdd = 1;
// Source indication of a normal application.
constexpr std::uint32_t sourceIsApplication = 1;

xcb_connection_t* qtConnection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

Display* qtDisplay()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

// The shape as an X bitmap's data: rows padded to whole bytes, the first
// pixel in the lowest bit, a pixel set where the shape is at least half opaque.
QByteArray bitmapBits(const QImage& shape)
{
    const QImage alpha = shape.convertToFormat(QImage::Format_Alpha8);
    const int stride = (alpha.width() + 7) / 8;
    QByteArray bits(qsizetype(stride) * alpha.height(), '\0');
    for (int y = 0; y < alpha.height(); ++y) {
        const uchar* line = alpha.constScanLine(y);
        char* row = bits.data() + qsizetype(y) * stride;
        for (int x = 0; x < alpha.width(); ++x) {
            if (line[x] >= 128)
                row[x / 8] = char(uchar(row[x / 8]) | (1u << (x % 8)));
        }
    }
    return bits;
}

// An atom keeps its number for the life of the server: each of the few
// names used here is asked of it once, not at every show or paint.
xcb_atom_t intern(xcb_connection_t* connection, const char* name)
{
    static std::map<std::string, xcb_atom_t, std::less<>> known;
    if (const auto found = known.find(name); found != known.end())
        return found->second;
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    if (atom != XCB_ATOM_NONE)
        known.emplace(name, atom);
    return atom;
}

xcb_window_t rootOf(xcb_connection_t* connection)
{
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    return screens.rem ? screens.data->root : xcb_window_t{XCB_WINDOW_NONE};
}

// The first pointer button is down as the display server has it now.
bool firstButtonHeld(xcb_connection_t* connection)
{
    auto* reply = xcb_query_pointer_reply(connection, xcb_query_pointer(connection, rootOf(connection)), nullptr);
    const bool held = reply && (reply->mask & XCB_BUTTON_MASK_1);
    std::free(reply);
    return held;
}

void sendToWindowManager(
    xcb_connection_t* connection, xcb_window_t window, xcb_atom_t type, const std::array<std::uint32_t, 5>& data)
{
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    std::memcpy(message.data.data32, data.data(), sizeof message.data.data32);
    xcb_send_event(connection, 0, rootOf(connection),
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT, reinterpret_cast<const char*>(&message));
}

// Appends atoms missing from the window's _NET_WM_STATE property.
void addStateProperty(
    xcb_connection_t* connection, xcb_window_t window, xcb_atom_t state, const std::array<xcb_atom_t, 3>& wanted)
{
    std::vector<xcb_atom_t> atoms;
    const auto cookie = xcb_get_property(connection, 0, window, state, XCB_ATOM_ATOM, 0, 64);
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr)) {
        if (reply->type == XCB_ATOM_ATOM && reply->format == 32) {
            const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            atoms.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
    }
    for (const xcb_atom_t atom : wanted) {
        if (atom != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), atom) == atoms.end())
            atoms.push_back(atom);
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
        static_cast<std::uint32_t>(atoms.size()), atoms.data());
}
} // namespace

bool X11WindowHints::applyFloatingPanel(QWindow& window)
{
    xcb_connection_t* connection = qtConnection();
    if (!connection)
        return false;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t state = intern(connection, "_NET_WM_STATE");
    const xcb_atom_t desktop = intern(connection, "_NET_WM_DESKTOP");
    const std::array<xcb_atom_t, 3> wanted{intern(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
        intern(connection, "_NET_WM_STATE_SKIP_PAGER"), intern(connection, "_NET_WM_STATE_ABOVE")};
    const std::uint32_t everyDesktop = ActiveWindow::allDesktops;
    if (!window.isVisible()) {
        addStateProperty(connection, id, state, wanted);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1, &everyDesktop);
    } else {
        sendToWindowManager(connection, id, state, {netWmStateAdd, wanted[0], wanted[1], sourceIsApplication, 0});
        sendToWindowManager(connection, id, state, {netWmStateAdd, wanted[2], XCB_ATOM_NONE, sourceIsApplication, 0});
        sendToWindowManager(connection, id, desktop, {everyDesktop, sourceIsApplication, 0, 0, 0});
    }
    xcb_flush(connection);
    return true;
}

bool X11WindowHints::startSystemMove(QWindow& window)
{
    // A busy GUI thread takes up a quick drag's press and moves only after
    // the button was let go: a move started then would follow the pointer
    // with no release left to end it. The server's button state tells.
    xcb_connection_t* connection = qtConnection();
    if (!connection || !firstButtonHeld(connection))
        return false;
    return window.startSystemMove();
}

// Follows the owner of the compositing manager's selection through the
// XFixes selection events that Qt's connection receives (Qt has set XFixes
// up on it); an owner that goes away is reported like a new one (none).
class X11WindowHints::CompositorWatch final : public QAbstractNativeEventFilter {
public:
    CompositorWatch(xcb_connection_t* connection, xcb_atom_t selection, std::function<void(bool)> changed)
        : selection_(selection)
        , changed_(std::move(changed))
    {
        const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
        if (!fixes || !fixes->present || !QCoreApplication::instance())
            return;
        notifyEvent_ = fixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
        xcb_xfixes_select_selection_input(connection, rootOf(connection), selection,
            XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~CompositorWatch() override
    {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
    }
    bool isFollowing() const { return notifyEvent_ != 0; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != notifyEvent_)
            return false;
        const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        if (notify->selection == selection_)
            changed_(notify->owner != XCB_WINDOW_NONE);
        return false;
    }

private:
    xcb_atom_t selection_;
    std::function<void(bool)> changed_;
    int notifyEvent_ = 0;
};

X11WindowHints::X11WindowHints() = default;
X11WindowHints::~X11WindowHints() = default;

bool X11WindowHints::isCompositing()
{
    if (watch_ && watch_->isFollowing())
        return compositing_;
    xcb_connection_t* connection = qtConnection();
    if (!connection)
        return false;
    // Without events to follow, a round trip to the server costs more than
    // repainting a row (and waits for the server besides): the answer is
    // kept for a short while, so a compositor that starts or stops shows at
    // the next paint after that.
    const auto now = std::chrono::steady_clock::now();
    if (compositingAskedAt_ && now - *compositingAskedAt_ < compositingAnswerAge)
        return compositing_;
    // Qt's windows live on the display's first X screen.
    const xcb_atom_t selection = intern(connection, "_NET_WM_CM_S0");
    // Following first, asking then: no owner change falls between the two.
    if (!watch_)
        watch_ = std::make_unique<CompositorWatch>(
            connection, selection, [this](bool compositing) { setCompositing(compositing); });
    auto* reply = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    setCompositing(reply && reply->owner != XCB_WINDOW_NONE);
    std::free(reply);
    compositingAskedAt_ = now;
    return compositing_;
}

void X11WindowHints::setCompositing(bool compositing)
{
    if (compositing == compositing_)
        return;
    compositing_ = compositing;
    // Not for the first answer: nothing was drawn for another one yet.
    if (compositingAskedAt_)
        emit compositingChanged();
}

std::optional<QPoint> X11WindowHints::screenPosition(QWindow& window) const
{
    xcb_connection_t* connection = qtConnection();
    if (!connection || !window.handle())
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window.winId());
    auto* reply = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, rootOf(connection), 0, 0), nullptr);
    if (!reply)
        return std::nullopt;
    const QPointF native(reply->dst_x, reply->dst_y);
    std::free(reply);
    return (native / window.devicePixelRatio()).toPoint();
}

bool X11WindowHints::setWindowShape(QWindow& window, const QImage& shape)
{
    Display* display = qtDisplay();
    int eventBase = 0;
    int errorBase = 0;
    if (!display || !window.handle() || !XShapeQueryExtension(display, &eventBase, &errorBase))
        return false;
    const auto id = static_cast<::Window>(window.winId());
    Pixmap bitmap = None;
    if (!shape.isNull()) {
        const QByteArray bits = bitmapBits(shape);
        bitmap = XCreateBitmapFromData(display, id, bits.constData(), unsigned(shape.width()), unsigned(shape.height()));
    }
    XShapeCombineMask(display, id, ShapeBounding, 0, 0, bitmap, ShapeSet);
    if (bitmap != None)
        XFreePixmap(display, bitmap);
    XFlush(display);
    return true;
}
