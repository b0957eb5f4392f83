#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QPointer>

#include <type_traits>
#include <utility>

// Continues `future`, finished on another thread, on the GUI thread with
// `continuation` while `receiver` exists; returns the continuation's future.
//
// QFuture::then(receiver, …) posts the continuation to the receiver from the
// thread that finishes the future; when the receiver is destroyed on the GUI
// thread at that moment, the event can stay queued for a deleted object. The
// application object outlives every future, so the continuation is posted to
// it instead, and the receiver is checked on the GUI thread when it runs. A
// continuation whose receiver has gone is skipped; its future then holds a
// default value.
template <typename T, typename F> auto thenWhileAlive(QFuture<T> future, QObject* receiver, F continuation)
{
    QPointer<QObject> guard(receiver);
    if constexpr (std::is_void_v<T>) {
        using Result = std::invoke_result_t<F&>;
        return future.then(
            QCoreApplication::instance(), [guard, continuation = std::move(continuation)]() mutable -> Result {
                if (!guard)
                    return Result();
                return continuation();
            });
    } else {
        using Result = std::invoke_result_t<F&, const T&>;
        return future.then(
            QCoreApplication::instance(), [guard, continuation = std::move(continuation)](const T& value) mutable -> Result {
                if (!guard)
                    return Result();
                return continuation(value);
            });
    }
}
