#pragma once

#include <QFrame>

class AppSettings;
class PasteAccessWatch;
class QLabel;
class QHBoxLayout;
class QStackedWidget;

// The rounded plate of a setup row: an icon, a title over a status line and
// a trailing control, at most 440 wide and at least 44 high.
class SetupRowPlate : public QFrame {
    Q_OBJECT
public:
    SetupRowPlate(const QString& symbol, const QString& title, QWidget* parent = nullptr);

    // Replaces the status line under the title.
    void setStatus(QWidget* status);
    void setTrailing(QWidget* control);
    static QLabel* caption(const QString& text, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QHBoxLayout* row_;
    QWidget* texts_;
    QWidget* status_ = nullptr;
    QWidget* trailing_ = nullptr;
};

// The paste-permission row: "Allow" until the watch sees the permission,
// then the check mark.
class AllowPastingRow : public SetupRowPlate {
    Q_OBJECT
public:
    AllowPastingRow(PasteAccessWatch* watch, QWidget* parent = nullptr);

    bool showsCheckMark() const;

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void showGranted();

    PasteAccessWatch* watch_;
    QStackedWidget* trailing_;
};

// The launch-at-login row over the settings' login item.
class StartAtLoginRow : public SetupRowPlate {
    Q_OBJECT
public:
    explicit StartAtLoginRow(AppSettings& settings, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent*) override;

private:
    void follow();

    AppSettings& settings_;
    class QCheckBox* toggle_;
};
