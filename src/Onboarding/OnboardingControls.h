#pragma once

#include <QAbstractButton>
#include <QWidget>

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
    PageDots(int count, int index, QWidget* parent = nullptr);
    void setIndex(int index);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int count_;
    int index_;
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
