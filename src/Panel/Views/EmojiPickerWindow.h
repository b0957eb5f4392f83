#pragma once

#include "Panel/Views/EmojiCatalog.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class QListView;
class QStandardItemModel;

// Our own character palette for desktops without an emoji picker: a search
// field over a grid of emoji drawn with the colour emoji font. Choosing one
// (click, or Return for the first match) hands it to onPick and closes the
// window; Escape closes it without a choice.
class EmojiPickerWindow : public QWidget {
    Q_OBJECT
public:
    static inline const QString emojiFontFamily = QStringLiteral("Noto Color Emoji");

    EmojiPickerWindow(EmojiCatalog catalog, std::function<void(const QString&)> onPick, QWidget* parent = nullptr);

    // Where a picker of size goes beside the panel's frame: right of it
    // when it fits on the screen, else left of it, top-aligned with it and
    // kept on the screen.
    static QPoint placeBeside(const QRect& panel, const QSize& size, const QRect& screen);

    QLineEdit* searchField() const { return search_; }
    QListView* grid() const { return grid_; }
    // The emoji the grid shows now, in order.
    QStringList shownEmoji() const;
    void choose(const QString& emoji);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showMatches(const QString& query);

    EmojiCatalog catalog_;
    std::function<void(const QString&)> onPick_;
    QLineEdit* search_ = nullptr;
    QListView* grid_ = nullptr;
    QStandardItemModel* model_ = nullptr;
};
