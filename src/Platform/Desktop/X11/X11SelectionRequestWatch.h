#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>

#include <cstdint>
#include <functional>

// Sees the requests other programs send for the selections this program
// owns, before Qt answers them: on X11 the content moves only when the
// program pasted into asks for it. Requests for the list of targets (and
// other bookkeeping) are not reported; a request for content is, with the
// requesting window. Installed on the application for its lifetime; main
// thread.
class X11SelectionRequestWatch final : public QAbstractNativeEventFilter {
public:
    enum class Selection { clipboard, primary };
    using Observer = std::function<void(Selection selection, std::uint32_t requestor)>;

    explicit X11SelectionRequestWatch(const QByteArray& display = {});
    ~X11SelectionRequestWatch() override;

    void setObserver(Observer observer) { observer_ = std::move(observer); }
    // Whether two windows were made by the same connection (program).
    bool sameClient(std::uint32_t a, std::uint32_t b) const { return (a & ~idMask_) == (b & ~idMask_); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::uint32_t clipboard_ = 0;
    std::uint32_t primary_ = 0;
    std::uint32_t bookkeeping_[4] = {};
    std::uint32_t idMask_ = 0;
    Observer observer_;
};
