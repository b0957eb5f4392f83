#pragma once

#include "Panel/Columns/PanelBackdrop.h"
#include "Panel/Window/PanelBackground.h"
#include "Panel/State/PanelController.h"
#include "Panel/State/PanelServices.h"
#include "Panel/Window/PanelColumnGeometry.h"
#include "Panel/Window/PanelFrameMemory.h"
#include "Panel/Window/PanelLinks.h"
#include "Panel/State/PanelViewWindow.h"
#include "Panel/State/PanelWindowStatus.h"
#include "Platform/Desktop/Screens.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class CompactHintWindow;
class HistoryColumnAnimation;
class PanelResizeHandle;
class PreviewPresenter;
class QAbstractScrollArea;
class QLineEdit;
class ThinScroller;
class QKeyEvent;
class UserDefaults;

// The floating panel window that shows the clipboard history: frameless,
// above other windows, off the taskbar and on every desktop. It hosts the
// panel's content widget, carries its own resize handles, remembers its
// size and one top-left corner per screen, follows the content's column
// count, keeps the typing focus in the search field and handles the text
// size, settings and Tab keys itself. Created once and kept; shown and
// hidden by the shell. Main thread only.
class ClipboardPanel final : public QWidget, public PanelWindowStatus, public PanelViewWindow, public PanelBackdrop {
    Q_OBJECT
public:
    static constexpr double regularCornerRadius = 28;
    static constexpr double compactCornerRadius = 12;

    ClipboardPanel(PanelLinks& links, UserDefaults& defaults, PanelServices services, PreviewPresenter& previews);
    ~ClipboardPanel() override;

    // The content fills the panel; the panel takes ownership.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

    // The panel's state, made with the panel and kept for its life.
    PanelController& controller() const { return *controller_; }
    PanelFrameMemory& memory() { return memory_; }
    PanelLinks& links() { return links_; }
    const PanelServices& services() const { return services_; }
    // PanelWindowStatus
    // The locks live in the controller (none while the controller is made).
    bool isLockedInTabMode() const override { return controller_ && controller_->isLockedInTabMode(); }
    bool isLockedInCompact() const override { return controller_ && controller_->isLockedInCompact(); }
    bool isPanelOnScreen() const override { return isVisible(); }
    int currentColumnCount() const { return currentColumnCount_; }
    void setCurrentColumnCount(int count) { currentColumnCount_ = count; }
    double cornerRadius() const { return cornerRadius_; }

    // Stores the frame's size, and its top-left corner for the screen that
    // holds the frame's centre (nothing when no screen does).
    void saveSize();
    void saveFrame();

    // Column geometry and the layout locks.
    // PanelViewWindow. A column count follows at once (the view asks for no animation).
    double frameWidth() const override { return width(); }
    bool isAnimatingHistory() const override;
    void updateColumnCount(int count) override;
    bool lockInTabMode(int count) override;
    void applyMinimumWidth(double width) override;
    void markScrollViewsDirty() override { scrollViewsDirty_ = true; }
    void releasePixels() override;
    const PanelBackgroundPicture& backgroundPicture() const { return backgroundPicture_; }
    // Shows (expanding) or hides the history column; the callbacks run in
    // the order landing, progress(1, 1), completion, each exactly once.
    void animateColumnCountChange(bool expanding, int count, std::chrono::duration<double> duration,
        std::function<void(double eased, double linear)> progress, std::function<void()> landing,
        std::function<void()> completion) override;
    void completeHistoryAnimation();
    // A history-column change runs: the size stays against the user's resizing.
    bool isChangingColumns() const;

    // Live resize by the handles.
    void liveResizeWillStart();
    void liveResizeDidEnd();
    bool isInLiveResize() const { return inLiveResize_; }

    void updateCornerRadius(bool compact) override;
    // Paints the background anew for the glass setting, once a running
    // History animation has ended.
    void rebuildBackground(bool useGlass);
    // What the panel paints behind its content, blended by a compositor or not.
    PanelBackground backgroundFor(bool blended) const;
    // PanelBackdrop: the background as the panel paints it now.
    const QImage& backdropPicture() override;
    // The hint under the panel after a resize into the compact form.
    void showCompactHint();
    void hideCompactHint();
    bool isCompactHintShown() const;
    // Keeps the scroll bars hidden until shortly after the panel appeared.
    void suppressScrollers();
    // Gives every scroll area under root that scrolls upright its thin
    // overlay scroller (once), in place of a bar that takes width from the rows.
    void applyThinScrollers(QWidget* root);
    // While hidden: the panel appears once without reaching the screen and
    // paints, so its rows start what they load on appearing and make their
    // pictures now, not at the next show; its own pixels are let go after.
    void drawAhead();
    // The first line edit of the content: the search field (kept while it
    // stays in the content).
    QLineEdit* findSearchField() const;
    void focusSearchField(bool takeKeyboardToo);
    // The window takes the keyboard.
    void takeKeyboard();

    // The shell's key watcher, asked first for every key and modifier event
    // while the panel is the active window; true consumes the event.
    void setKeyWatcher(std::function<bool(QKeyEvent*)> watcher) { keyWatcher_ = std::move(watcher); }
    // Escape that no view took, and the loss of the keyboard.
    std::function<void()> onCancel;
    std::function<void()> onDeactivated;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool compositing() const;
    // Whether the window's surface has an alpha channel.
    bool hasAlphaSurface() const;
    // The window shows the desktop through its translucent parts.
    bool isBlendedByCompositor() const;
    void matchSurfaceToCompositor();
    void setLocks(bool tabMode, bool compact);
    bool handleWindowKey(QKeyEvent* event);
    bool belongsToPanel(QObject* object) const;
    void panelDidChangeScreen();
    void giveThinScroller(QAbstractScrollArea& area);
    void holdScrollers();
    void restoreScrollers();
    QRectF visibleFrame() const;
    std::optional<QRectF> screenFrame() const;
    std::optional<Screens::Screen> screenHoldingCentre() const;
    void setFrame(const QRectF& frame);
    void layOutContent();
    void updateCornerMask();
    void confirmPosition();
    // The rounded outline in device pixels, opaque inside; null for no cut.
    static QImage outlineShape(QSize pixels, qreal radius);

    PanelLinks& links_;
    const UserDefaults& defaults_;
    const PanelServices services_;
    PreviewPresenter& previews_;
    PanelFrameMemory memory_;
    QWidget* clip_ = nullptr;
    QPointer<QWidget> content_;
    // The content's search field once found: looking it up walks the whole
    // content, and the shell asks at every key.
    mutable QPointer<QLineEdit> searchField_;
    bool revealing_ = false;
    bool useGlass_ = true;
    bool scrollViewsDirty_ = false;
    PanelController* controller_ = nullptr;
    std::array<PanelResizeHandle*, 8> handles_{};
    std::unique_ptr<HistoryColumnAnimation> history_;
    std::unique_ptr<CompactHintWindow> hint_;
    std::function<bool(QKeyEvent*)> keyWatcher_;
    bool inLiveResize_ = false;
    int currentColumnCount_ = 1;
    double cornerRadius_ = regularCornerRadius;
    PanelBackgroundPicture backgroundPicture_;
    QList<QPointer<ThinScroller>> thinScrollers_;
    QList<QPointer<ThinScroller>> suppressedScrollers_;
    int scrollerRestoreGeneration_ = 0;
    int positionSaveGeneration_ = 0;
    // Shown and not exposed since: the place the toolkit recorded is yet to be checked.
    bool positionUnconfirmed_ = false;
    // The outline last given to the native window (no radius: no cut).
    struct ShapeKey {
        QSize size;
        qreal radius = -1;
        bool operator==(const ShapeKey&) const = default;
    };
    ShapeKey shapedAs_;
};
