#pragma once

#include "Look/MeasuredTexts.h"
#include "Panel/State/PanelServices.h"
#include "Model/AppSettings.h"
#include "Panel/State/Layout/PanelChrome.h"
#include "Panel/State/PanelController.h"

#include <QPointer>
#include <QWidget>

#include <functional>

// The header row at the top of a column: its title and, where they apply,
// the History toggle, a "Clear" that shows while the pointer is over the
// header, and the list/grid toggle. It shows only in the columns layout;
// elsewhere it takes no room. Too narrow for everything, the view-mode
// toggle and "Clear" share one place and the toggle yields to "Clear" once
// the pointer moves over the title.
class Transition;

class ColumnHeaderShell : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        QString title;
        bool showHistoryToggle = false;
        bool isHistoryColumn = false;
        bool showViewModeToggle = false;
        AppSettings::ColumnViewMode viewMode = AppSettings::ColumnViewMode::list;
        std::function<void()> onToggleHistory;
        std::function<void()> onToggleViewMode;
        // Sets the column's flag that asks for the clear confirmation.
        std::function<void()> onClearRequested;
    };

    explicit ColumnHeaderShell(const PanelServices& services, QWidget* parent = nullptr);

    void setInputs(Inputs inputs);
    void setChrome(PanelChrome* chrome);
    void setChromeMode(PanelChrome::Mode mode);
    void setPanelController(PanelController* controller) { controller_ = controller; }
    const QString& title() const { return inputs_.title; }

    bool isHeaderHovering() const { return headerHovering_; }
    bool viewModeYieldsToClear() const { return yieldsToClear_; }
    // Whether the row now shows "Clear" or the toggle, in its chosen form.
    bool showsClear() const;
    bool showsViewModeToggle() const;
    bool isNarrow() const;

    // The painted controls the row offers now, for accessibility clients:
    // what each is called, where it is and what pressing it does. "Clear"
    // is offered whenever the column can be cleared, not only under the pointer.
    struct Control {
        enum class Kind { historyToggle, clear, viewModeToggle };
        Kind kind;
        QString name;
        QRect area;
        std::function<void()> press;
    };
    QList<Control> controls() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    HistoryToggleFades& fades_;
    PowerSourceMonitor& power_;
    struct Areas {
        QRectF historyToggle;
        QRectF title;
        QRectF clear;
        QRectF viewModeToggle;
    };

    bool isClearable() const;
    bool isToggling() const;
    bool isShownInColumns() const { return chromeMode_ == PanelChrome::Mode::columns; }
    bool isSlidingToggle() const { return inputs_.showHistoryToggle && !inputs_.isHistoryColumn; }
    // 1 for the History column's own toggle; the panel's toggle progress for the sliding one.
    qreal toggleProgress() const;
    bool takesHistoryToggleClicks() const;
    qreal wideIdealWidth() const;
    Areas areas() const;
    // What of the title and "Clear" shows where, as painted from these areas:
    // a new set of clearable columns moves the areas, which repaints the
    // header only where that changes what it shows.
    struct DrawnTexts {
        QString title;
        QRectF titlePlace;
        QRectF clear;
        friend bool operator==(const DrawnTexts&, const DrawnTexts&) = default;
    };
    DrawnTexts drawnTexts(const Areas& area) const;
    void updateHover(QPointF position);
    void setHeaderHovering(bool hovering);

    Inputs inputs_;
    QPointer<PanelChrome> chrome_;
    PanelChrome::Mode chromeMode_ = PanelChrome::Mode::columns;
    QPointer<PanelController> controller_;
    Transition* clearShown_;
    bool headerHovering_ = false;
    bool clearHovering_ = false;
    bool toggleHovering_ = false;
    bool historyToggleHovering_ = false;
    bool yieldsToClear_ = false;
    // The title and "Clear" as the header last painted them.
    DrawnTexts painted_;
    // The title and "Clear", measured once per text and font.
    MeasuredTexts texts_;
};
