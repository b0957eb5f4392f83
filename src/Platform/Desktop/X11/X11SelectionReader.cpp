/*
 * Reads an X selection on a thread of its own, so that a slow owner holds up nobody else. The
 * public read() calls queue work to the Worker, which connects if needed, asks the owner for its
 * TARGETS, lets the caller's choose pick among them, and converts the picks one by one. Each
 * conversion arrives through one property of a hidden window, whole or in pieces. The connection,
 * window and atom caches belong to the Worker and are touched on its thread alone, so they need no
 * lock.
 */
#include "Platform/Desktop/X11/X11SelectionReader.h"

#include "Platform/Core/Log.h"
#include "Platform/Desktop/X11/X11Connection.h"

#include <QMetaObject>
#include <QPointer>

#include <cstdlib>
#include <memory>
#include <poll.h>
#include <xcb/xcb.h>

namespace {

using SteadyClock = std::chrono::steady_clock;

// xcb hands out replies and events from malloc, so they are released with free.
struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

// Returns nullopt, so that a caller can log and give up in one return statement.
std::nullopt_t dropped()
{
    Log::standardOutput(QStringLiteral("Pasteboard: the clipboard's owner gave no answer in time; the read is dropped"));
    return std::nullopt;
}

} // namespace

// Lives on the reader's thread with the connection; every call blocks that
// thread only.
class X11SelectionReader::Worker : public QObject {
public:
    explicit Worker(QByteArray display)
        : display_(std::move(display))
    {
    }

    // Nothing when there is no connection or a conversion fails; empty Contents when nobody owns
    // the selection.
    std::optional<Contents> read(const QByteArray& selection, const Choose& choose);

private:
    // The answer to one conversion: nothing when the owner did not answer
    // in time; an empty optional inside when it refused the target.
    using Answer = std::optional<std::optional<QByteArray>>;

    bool connect();
    xcb_atom_t atom(const QByteArray& name);
    QString atomName(xcb_atom_t atom);
    Answer convert(xcb_atom_t selection, xcb_atom_t target);
    std::optional<QByteArray> takeProperty(xcb_atom_t* type);
    std::optional<QByteArray> takeIncrementally(SteadyClock::time_point deadline);
    // Gives the first event that wanted accepts, or null at the deadline or on a broken
    // connection. Events it does not accept are freed and lost, so there can be one wait at a
    // time.
    Reply<xcb_generic_event_t> waitFor(
        const std::function<bool(xcb_generic_event_t*)>& wanted, SteadyClock::time_point deadline);

    QByteArray display_;
    std::unique_ptr<X11Connection> connection_;
    // Borrowed from connection_, which closes it. Null until a connection succeeds.
    xcb_connection_t* c_ = nullptr;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_atom_t property_ = XCB_ATOM_NONE;
    xcb_atom_t incr_ = XCB_ATOM_NONE;
    QHash<QByteArray, xcb_atom_t> atoms_;
    QHash<xcb_atom_t, QString> names_;
};

bool X11SelectionReader::Worker::connect()
{
    if (c_ && !xcb_connection_has_error(c_))
        return true;
    connection_ = std::make_unique<X11Connection>(display_);
    c_ = connection_->isConnected() ? connection_->get() : nullptr;
    // Atom numbers belong to one run of the server, so a new connection must not use those of the
    // old one.
    atoms_.clear();
    names_.clear();
    if (!c_)
        return false;
    // The window is never mapped. It exists to receive the answers, and its property events
    // announce the pieces of an incremental transfer.
    window_ = xcb_generate_id(c_);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, connection_->root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
        XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    property_ = atom("STOVARY_SELECTION");
    incr_ = atom("INCR");
    return true;
}

xcb_atom_t X11SelectionReader::Worker::atom(const QByteArray& name)
{
    if (const auto found = atoms_.constFind(name); found != atoms_.cend())
        return *found;
    const xcb_atom_t value = connection_->atom(name.constData());
    atoms_.insert(name, value);
    return value;
}

QString X11SelectionReader::Worker::atomName(xcb_atom_t atom)
{
    if (const auto found = names_.constFind(atom); found != names_.cend())
        return *found;
    Reply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(c_, xcb_get_atom_name(c_, atom), nullptr));
    const QString name = reply
        ? QString::fromLatin1(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()))
        : QString();
    // A failed lookup is remembered as an empty name, which read() skips.
    names_.insert(atom, name);
    return name;
}

Reply<xcb_generic_event_t> X11SelectionReader::Worker::waitFor(
    const std::function<bool(xcb_generic_event_t*)>& wanted, SteadyClock::time_point deadline)
{
    while (!xcb_connection_has_error(c_)) {
        // Events already received are used up before sleeping, because poll() sees only the socket
        // and not what xcb has queued.
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
            Reply<xcb_generic_event_t> owned(event);
            if (wanted(event))
                return owned;
        }
        // Rounded down to whole milliseconds, so less than one left counts as over.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
        if (left.count() <= 0)
            return nullptr;
        pollfd descriptor{xcb_get_file_descriptor(c_), POLLIN, 0};
        ::poll(&descriptor, 1, static_cast<int>(left.count()));
    }
    return nullptr;
}

// Reads the whole property and then deletes it. Fails when a request fails or the data exceeds
// maximumBytes; type, if given, receives the property's type.
std::optional<QByteArray> X11SelectionReader::Worker::takeProperty(xcb_atom_t* type)
{
    QByteArray bytes;
    std::uint32_t offset = 0;
    for (;;) {
        // Lengths and offsets count 4-byte units, so one request fetches at most 4 MiB. A property
        // of 6 MiB would take two, the second at offset 4194304 / 4 = 1048576.
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, offset, 1 << 20), nullptr));
        if (!reply)
            return std::nullopt;
        if (type)
            *type = reply->type;
        const int length = xcb_get_property_value_length(reply.get());
        bytes.append(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
        if (bytes.size() > maximumBytes)
            return std::nullopt;
        if (reply->bytes_after == 0 || length == 0)
            break;
        offset += static_cast<std::uint32_t>(length / 4);
    }
    // Deleted after the last part is read. In an incremental transfer this is also the signal for
    // the owner to write the next piece, so it must be flushed out.
    xcb_delete_property(c_, window_, property_);
    xcb_flush(c_);
    return bytes;
}

// Collects a transfer that the owner sends in pieces. convert() must have taken the INCR property
// first, since its deletion starts the transfer.
std::optional<QByteArray> X11SelectionReader::Worker::takeIncrementally(SteadyClock::time_point deadline)
{
    QByteArray bytes;
    for (;;) {
        const auto event = waitFor(
            [this](xcb_generic_event_t* event) {
                if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                    return false;
                const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
                // Our own deletions raise property events too, with another state, and must not be
                // taken for a piece.
                return notify->window == window_ && notify->atom == property_ && notify->state == XCB_PROPERTY_NEW_VALUE;
            },
            deadline);
        if (!event)
            return std::nullopt;
        const std::optional<QByteArray> piece = takeProperty(nullptr);
        if (!piece)
            return std::nullopt;
        // An empty piece marks the end of the transfer.
        if (piece->isEmpty())
            return bytes;
        bytes.append(*piece);
        if (bytes.size() > maximumBytes)
            return std::nullopt;
        // Each piece that comes in time gives the next its own time.
        deadline = SteadyClock::now() + answerTime;
    }
}

X11SelectionReader::Worker::Answer X11SelectionReader::Worker::convert(xcb_atom_t selection, xcb_atom_t target)
{
    // Clears what an earlier, abandoned conversion may have left in the property.
    xcb_delete_property(c_, window_, property_);
    xcb_convert_selection(c_, window_, selection, target, property_, XCB_CURRENT_TIME);
    xcb_flush(c_);
    const auto deadline = SteadyClock::now() + answerTime;
    const auto event = waitFor(
        [&](xcb_generic_event_t* event) {
            if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
                return false;
            const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
            // The target is compared as well, so that a late answer to an earlier request for
            // another target is passed over.
            return notify->requestor == window_ && notify->selection == selection && notify->target == target;
        },
        deadline);
    if (!event)
        return std::nullopt;
    // A refusal is an answer: the outer optional is set, the inner one empty, and read() carries
    // on with the next target.
    if (reinterpret_cast<xcb_selection_notify_event_t*>(event.get())->property == XCB_ATOM_NONE)
        return std::optional<QByteArray>();
    xcb_atom_t type = XCB_ATOM_NONE;
    std::optional<QByteArray> bytes = takeProperty(&type);
    // With type INCR the bytes just read are not the data but the announcement of it, and are
    // replaced by the collected pieces.
    if (bytes && type == incr_)
        bytes = takeIncrementally(SteadyClock::now() + answerTime);
    // Data that could not be read or was too large counts as no answer, which makes read() drop
    // everything rather than return part of it.
    if (!bytes)
        return std::nullopt;
    return bytes;
}

std::optional<X11SelectionReader::Contents> X11SelectionReader::Worker::read(
    const QByteArray& selectionName, const Choose& choose)
{
    if (!connect())
        return std::nullopt;
    const xcb_atom_t selection = atom(selectionName);
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, selection), nullptr));
    if (!owner || owner->owner == XCB_WINDOW_NONE)
        return Contents{};

    const Answer targets = convert(selection, atom("TARGETS"));
    if (!targets)
        return dropped();
    Contents contents;
    // An owner that refuses TARGETS gives an empty list, and so no target names.
    const QByteArray list = targets->value_or(QByteArray());
    const auto* atoms = reinterpret_cast<const xcb_atom_t*>(list.constData());
    // The answer is an array of 4-byte atoms: 12 bytes are three targets. Leftover bytes at the
    // end are ignored.
    for (qsizetype i = 0; i < list.size() / qsizetype(sizeof(xcb_atom_t)); ++i) {
        const QString name = atomName(atoms[i]);
        if (!name.isEmpty() && !contents.targets.contains(name))
            contents.targets.append(name);
    }
    // choose runs here, on the reader's thread. A target the owner refuses stays in targets but
    // gets no entry in data.
    for (const QString& target : choose(contents.targets)) {
        const Answer answer = convert(selection, atom(target.toLatin1()));
        if (!answer)
            return dropped();
        if (*answer)
            contents.data.insert(target, **answer);
    }
    return contents;
}

X11SelectionReader::X11SelectionReader(const QByteArray& display)
{
    worker_ = new Worker(display);
    worker_->moveToThread(&thread_);
    // The worker has no parent, as an object with one cannot change threads. It is deleted on its
    // own thread when that finishes, which closes the connection there.
    QObject::connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.setObjectName(QStringLiteral("SelectionReader"));
    thread_.start();
}

X11SelectionReader::~X11SelectionReader()
{
    // A read in progress ends before the thread does, so this can block for as long as that read
    // takes. Destroying a QThread that still runs would abort the program.
    thread_.quit();
    thread_.wait();
}

// Posts done to the event loop of context's thread instead of calling it on the reader's. With a
// null context the contents are dropped.
void X11SelectionReader::read(const QByteArray& selection, Choose choose, QObject* context, Done done)
{
    QPointer<QObject> receiver(context);
    read(selection, std::move(choose), [receiver, done = std::move(done)](std::optional<Contents> contents) mutable {
        if (!receiver)
            return;
        QMetaObject::invokeMethod(
            receiver.data(),
            [done = std::move(done), contents = std::move(contents)]() mutable { done(std::move(contents)); },
            Qt::QueuedConnection);
    });
}

void X11SelectionReader::read(const QByteArray& selection, Choose choose, Done onReaderThread)
{
    // Queued reads run one after another in the order of the calls. Both choose and done run on
    // the reader's thread, and the next read waits until they return.
    QMetaObject::invokeMethod(
        worker_,
        [worker = worker_, selection, choose = std::move(choose), done = std::move(onReaderThread)]() mutable {
            done(worker->read(selection, choose));
        },
        Qt::QueuedConnection);
}
