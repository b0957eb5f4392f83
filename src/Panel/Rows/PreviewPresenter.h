#pragma once

#include <QRectF>
#include <QUuid>

#include <optional>

class QWidget;

// The hover-preview window as the item views see it: a row or tile shows its
// item's preview beside itself and hides it again. The panel's window
// provides the one preview window and installs it here; until one is
// installed previews are simply not shown. Main thread only.
class PreviewPresenter {
public:
    virtual ~PreviewPresenter() = default;

    // Shows content (the presenter takes it) for the item beside anchor, in
    // screen coordinates.
    virtual void show(const QUuid& itemId, QWidget* content, const QRectF& anchor) = 0;
    virtual void hide(bool animated) = 0;
    // Hides after a grace period unless a show or another hide comes first.
    virtual void scheduleHide() = 0;
    virtual std::optional<QUuid> currentItemId() const = 0;

    // The installed presenter, or one that shows nothing.
    static PreviewPresenter& current();
    static void install(PreviewPresenter* presenter);
};
