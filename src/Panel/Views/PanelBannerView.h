#pragma once

#include "Panel/Views/BannerType.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class SymbolButton;

// The banner row under the search bar: an update waits ("Restart to
// Update"), or the application has just been updated (closed with its close
// button or a click anywhere on it). It keeps no state; it reports back only
// through onDismiss, whose argument says whether the host should fade the
// banner out (not on battery power). Text sizes follow the font size given
// (the panel's font size setting).
class PanelBannerView : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(bool animated)> onDismiss;
        // Installs a waiting update at once; false when nothing can install
        // it, and the banner then says how to update instead.
        std::function<bool()> installUpdateNow;
        std::function<bool()> isOnBattery;
    };

    // The single-row form needs the message, 8 of space and the button side
    // by side; otherwise the button goes under the message.
    static bool fitsOneRow(int availableWidth, int labelWidth, int buttonWidth);

    PanelBannerView(BannerType type, Actions actions, double fontSize, QWidget* parent = nullptr);

    BannerType type() const { return type_; }
    void setFontSize(double fontSize);
    bool isTwoRowForm() const { return twoRows_; }

    QLabel* message() const { return message_; }
    SymbolButton* icon() const { return icon_; }
    QPushButton* actionButton() const { return actionButton_; }
    SymbolButton* closeButton() const { return closeButton_; }
    QLabel* hint() const { return hint_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Geometry;
    Geometry layoutFor(int width) const;
    // Places the parts for the current width and fits the height to them.
    void relayout();
    void applyFonts();
    void applyColors();
    void dismiss();
    void restartToUpdate();

    BannerType type_;
    Actions actions_;
    double fontSize_;
    bool twoRows_ = false;
    SymbolButton* icon_ = nullptr;
    QLabel* message_ = nullptr;
    QPushButton* actionButton_ = nullptr;
    SymbolButton* closeButton_ = nullptr;
    QLabel* hint_ = nullptr;
};
