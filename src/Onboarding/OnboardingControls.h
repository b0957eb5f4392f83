#pragma once

#include "Onboarding/PageTransition.h"

#include <QAbstractButton>
#include <QWidget>

#include <chrono>

// The first-run window's own controls: the amber capsule of primary actions
// (regular or small), a quiet text button, the page dots and a key cap.

class AmberPillButton : public QAbstractButton {
    Q_OBJECT
public:
    AmberPillButton(const QString& text, bool small, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    bool small_;
};

class QuietTextButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit QuietTextButton(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }
};

class PageDots : public QWidget {
    Q_OBJECT
public:
    PageDots(FrameClock& frames, int count, int index, QWidget* parent = nullptr);
    // Moves the current dot; animated, over 0.3 s.
    void setIndex(int index, bool animated = false);
    QSize sizeHint() const override;
    // The width of a page's dot now: 18 for the current one, 6 for the others.
    double dotWidth(int page) const;
    static constexpr std::chrono::milliseconds changeDuration{300};

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int count_;
    int index_;
    int previous_ = -1;
    double progress_ = 1;
    PageTransition change_;
};

class Keycap : public QWidget {
    Q_OBJECT
public:
    explicit Keycap(const QString& label, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QString label() const { return label_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QFont labelFont() const;
    QString label_;
};
