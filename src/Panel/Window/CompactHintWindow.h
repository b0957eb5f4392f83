#pragma once

#include "Panel/State/PanelServices.h"
#include "Platform/Core/Clock.h"

#include <QRectF>
#include <QWidget>

#include <memory>
#include <optional>

class WindowFade;

// The small hint "Panel will open near cursor." that straddles the panel's
// bottom edge for 3 s after the user resized the panel into its compact
// form, then fades out over 0.35 s. It takes no pointer and no keyboard.
// Built on first use and kept.
class CompactHintWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds shownDuration{3000};
    static constexpr std::chrono::milliseconds fadeDuration{350};
    // The hint's centre sits this far above the panel's bottom edge.
    static constexpr double aboveBottomEdge = 2;

    explicit CompactHintWindow(const PanelServices& services);
    ~CompactHintWindow() override;

    // Shows the hint under panel (its frame), restarting the 3 s.
    void showUnder(const QRectF& panel, const std::optional<QRectF>& visible);
    // Follows the panel while it is shown.
    void follow(const QRectF& panel, const std::optional<QRectF>& visible);
    // Takes the hint away at once.
    void dismiss();

    // Centred on a point 2 above the panel's bottom edge, kept inside visible.
    static QPointF origin(QSizeF hint, const QRectF& panel, const std::optional<QRectF>& visible);

private:
    void fadeOut();

    std::unique_ptr<WindowFade> fade_;
    const PanelServices& services_;
    Clock::TimerId fadeTimer_ = 0;
};
