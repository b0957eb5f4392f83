/*
 * Reports, through an observer, which window asks for the content of the clipboard or primary
 * selection, while Qt still does the answering. The constructor looks up the atoms that the event
 * filter compares with, and installs the filter only once it has a connection; without one no
 * request is seen.
 */
#include "Platform/Desktop/X11/X11SelectionRequestWatch.h"

#include "Platform/Desktop/X11/X11Connection.h"

#include <QCoreApplication>

#include <algorithm>
#include <xcb/xcb.h>

X11SelectionRequestWatch::X11SelectionRequestWatch(const QByteArray& display)
{
    // Needed only during construction: atom numbers are the same for every client of the server,
    // so Qt's events can be compared with them later.
    const X11Connection connection(display);
    if (!connection.isConnected())
        return;
    clipboard_ = connection.atom("CLIPBOARD");
    primary_ = XCB_ATOM_PRIMARY;
    const char* names[] = {"TARGETS", "TIMESTAMP", "SAVE_TARGETS", "DELETE"};
    for (int i = 0; i < 4; ++i)
        bookkeeping_[i] = connection.atom(names[i]);
    // The server splits every resource id the same way for all its clients.
    idMask_ = xcb_get_setup(connection.get())->resource_id_mask;
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installNativeEventFilter(this);
}

X11SelectionRequestWatch::~X11SelectionRequestWatch()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

bool X11SelectionRequestWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!observer_ || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event that a client sent with SendEvent; masking it off lets such a
    // request match too.
    if ((event->response_type & 0x7f) != XCB_SELECTION_REQUEST)
        return false;
    const auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(event);
    if (std::find(std::begin(bookkeeping_), std::end(bookkeeping_), request->target) != std::end(bookkeeping_))
        return false;
    if (request->selection == clipboard_)
        observer_(Selection::clipboard, request->requestor);
    else if (request->selection == primary_)
        observer_(Selection::primary, request->requestor);
    // Qt answers the request itself.
    return false;
}
