#pragma once

#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include <functional>

class AppSettings;
class QCheckBox;
class QLabel;
class SettingsViewState;

// One row of the Colors tab: drag handle, name, sample in the format, and
// the switch. The row is a drag source and, through FormatDropDelegate, a
// drop target of the list's reordering.
class ColorFormatRow : public QWidget {
    Q_OBJECT
public:
    static inline const QString mimeType = QStringLiteral("text/plain");

    // isCompositing tells whether a compositor draws translucent windows (null: none does).
    ColorFormatRow(QString format, AppSettings& settings, SettingsViewState& state, std::function<bool()> isCompositing = {},
        QWidget* parent = nullptr);

    const QString& format() const { return format_; }
    QCheckBox* enableSwitch() const { return switch_; }
    // 0.5 while this row is the one dragged, 1 otherwise.
    double opacity() const;
    // The picture under the pointer while the row is dragged: the row as
    // shown, on its card's colour where no compositor would blend a
    // translucent one (it would show black).
    QPixmap dragImage() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void paintHandle();
    void startDrag();
    void refreshOpacity();

    QString format_;
    AppSettings& settings_;
    SettingsViewState& state_;
    std::function<bool()> isCompositing_;
    QLabel* handle_ = nullptr;
    QCheckBox* switch_ = nullptr;
    QPoint pressPosition_;
    bool pressed_ = false;
};
