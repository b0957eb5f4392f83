#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>
#include <optional>

// A borderless button that shows one symbol (Symbols) centred in its
// frame, in a colour that follows the palette unless one is set, at an
// opacity of its own. It never takes keyboard focus. With no click action it
// lets the pointer through, as a plain symbol.
class SymbolButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Style { secondary, tertiary, tint };

    explicit SymbolButton(QString symbol, qreal pointSize, QWidget* parent = nullptr);

    void setSymbol(const QString& symbol);
    const QString& symbol() const { return symbol_; }
    void setPointSize(qreal pointSize);
    qreal pointSize() const { return pointSize_; }
    // A square frame larger than the symbol; all of it takes clicks.
    void setFrameSide(int side);
    void setStyle(Style style, double styleOpacity = 1);
    void setOpacity(double opacity);
    double opacity() const { return opacity_; }
    // The pointer entered (true) or left (false).
    void setHoverChanged(std::function<void(bool)> onHover) { onHover_ = std::move(onHover); }
    // Shows the symbol only, passing clicks to what lies below.
    void setDecorative(bool decorative);

    QColor symbolColor() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString symbol_;
    qreal pointSize_;
    int frameSide_ = 0;
    Style style_ = Style::secondary;
    double styleOpacity_ = 1;
    double opacity_ = 1;
    std::function<void(bool)> onHover_;
};
