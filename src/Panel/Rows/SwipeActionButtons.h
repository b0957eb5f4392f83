#pragma once

#include "Panel/Rows/SwipeActionMetrics.h"

#include <QWidget>

#include <functional>
#include <optional>

class AppSettings;

// The strip of round buttons a swiped row uncovers at its trailing edge:
// Pin or Unpin (when offered), then Delete. Each button grows and fades in
// over its own part of the reveal progress. A tap runs the action given;
// the strip changes nothing itself. Its natural width (from the text size
// and the captions) is what the row may be pulled open by.
class SwipeActionButtons : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool isPinned = false;
        bool showPinAction = true;
        bool compact = false;
        std::function<void()> onPin;
        std::function<void()> onDelete;
    };
    enum class Button { pin, remove };

    // Sized by the settings' font size.
    SwipeActionButtons(AppSettings& settings, Options options, QWidget* parent = nullptr);

    void setRevealProgress(qreal progress);
    qreal revealProgress() const { return progress_; }
    void setIsPinned(bool pinned);
    bool isPinned() const { return options_.isPinned; }

    SwipeActionMetrics metrics() const;
    // The unscaled frame of a button (circle and caption) in the strip, for
    // the strip's current height; empty for Pin/Unpin when it is not offered.
    QRectF buttonRect(Button button) const;
    static QColor deleteFill(bool dark);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // The natural width changed (text size, caption).
    void naturalWidthChanged(int width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    qreal buttonWidth(Button button) const;
    qreal labelHeight() const;
    QFont captionFont() const;
    void paintButton(QPainter& painter, Button button, qreal reveal, bool dark) const;
    void naturalSizeMayHaveChanged();

    AppSettings& settings_;
    Options options_;
    qreal progress_ = 0;
    int naturalWidth_ = 0;
    std::optional<Button> pressed_;
};
