#pragma once

#include <QPoint>
#include <QWidget>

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

    ColorFormatRow(QString format, AppSettings& settings, SettingsViewState& state, QWidget* parent = nullptr);

    const QString& format() const { return format_; }
    QCheckBox* enableSwitch() const { return switch_; }
    // 0.5 while this row is the one dragged, 1 otherwise.
    double opacity() const;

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
    QLabel* handle_ = nullptr;
    QCheckBox* switch_ = nullptr;
    QPoint pressPosition_;
    bool pressed_ = false;
};
