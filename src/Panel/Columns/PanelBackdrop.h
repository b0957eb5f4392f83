#pragma once

class QImage;

// What the panel window paints behind its content: one picture of the
// window's size and scale, in the window's coordinates. A column that is
// given it paints its own cut of the picture and is opaque, so the window
// neither paints under it nor walks the widgets there at each repaint.
// The panel window implements it.
class PanelBackdrop {
public:
    virtual const QImage& backdropPicture() = 0;

protected:
    ~PanelBackdrop() = default;
};
