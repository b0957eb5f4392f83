#pragma once

#include <QWidget>

class QLabel;
class SymbolButton;

// A symbol above one or two lines of text, centred in all the space it is
// given: the common body of the panel's empty and no-results placeholders.
class PlaceholderView : public QWidget {
    Q_OBJECT
public:
    // The text styles the placeholders use, in pixels.
    static constexpr int title2Size = 17;
    static constexpr int bodySize = 13;

    struct Line {
        const char* text;
        int pixelSize;
        bool tertiary;
    };
    struct Content {
        QString symbol;
        int symbolSize;
        bool tertiarySymbol;
        int spacing;
        QList<Line> lines;
    };

    explicit PlaceholderView(Content content, QWidget* parent = nullptr);

    SymbolButton* symbol() const { return symbol_; }
    const QList<QLabel*>& lines() const { return lines_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColors();

    Content content_;
    SymbolButton* symbol_ = nullptr;
    QList<QLabel*> lines_;
};
