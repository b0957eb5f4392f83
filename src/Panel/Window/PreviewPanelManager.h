#pragma once

#include "Panel/Rows/PreviewPresenter.h"
#include "Panel/State/PanelServices.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QUuid>

#include <chrono>
#include <memory>
#include <optional>

class QWidget;
class WindowFade;

// The hover-preview window of the panel's rows and tiles: shows a preview of an item
// beside its anchor (a row or tile, in screen coordinates) without taking
// the focus, hides at once or with a short fade, hides after a grace period
// when the pointer leaves (so moving to a neighbouring row does not
// flicker), is placed beside its anchor again whenever its size changes, and
// stays away while any menu is open. Main thread only.
class PreviewPanelManager final : public QObject, public PreviewPresenter {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds fadeInDuration{100};
    static constexpr std::chrono::milliseconds fadeOutDuration{150};
    static constexpr std::chrono::milliseconds hideGrace{150};

    explicit PreviewPanelManager(PanelServices services);
    ~PreviewPanelManager() override;

    // Shows content (the manager takes it) for the item beside anchor. For
    // the item already shown only the anchor is kept.
    void show(const QUuid& itemId, QWidget* content, const QRectF& anchor) override;
    void hide(bool animated) override;
    // Hides after the grace period unless a show or another hide comes first.
    void scheduleHide() override;

    std::optional<QUuid> currentItemId() const override { return currentItemId_; }
    std::optional<QRectF> currentAnchorRect() const { return currentAnchorRect_; }
    bool isMenuTracking() const { return menusOpen_ > 0; }
    bool isHidePending() const { return dismissTimer_ != 0; }
    // The window; nullptr before the first show.
    QWidget* window() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeWindow();
    void fitToContent(QWidget& content);
    void placeBesideAnchor();
    static QSize paddingSize();
    void cancelPendingHide();

    const PanelServices services_;
    std::unique_ptr<QWidget> window_;
    std::unique_ptr<WindowFade> fade_;
    std::optional<QUuid> currentItemId_;
    std::optional<QRectF> currentAnchorRect_;
    quint64 dismissTimer_ = 0;
    int menusOpen_ = 0;
};
