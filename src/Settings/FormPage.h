#pragma once

#include <QFrame>
#include <QLabel>
#include <QScrollArea>

class QPushButton;
class QVBoxLayout;

// A label in a fainter tone of the text colour (secondary 0.6, tertiary
// 0.4) that follows palette changes.
class ToneLabel : public QLabel {
    Q_OBJECT
public:
    static constexpr double secondary = 0.6;
    static constexpr double tertiary = 0.4;

    ToneLabel(const QString& text, double opacity, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTone();
    double opacity_;
    bool applying_ = false;
};

// One section of a grouped form: a small header, a rounded card whose rows
// are divided by hairlines, and an optional footer in the secondary colour.
class FormSection : public QWidget {
    Q_OBJECT
public:
    explicit FormSection(const QString& header = {}, QWidget* parent = nullptr);

    // Adds a row to the card; returns it for chaining.
    QWidget* addRow(QWidget* row);
    // A row of a label, a stretch and a control.
    QWidget* addLabeledRow(const QString& label, QWidget* control);
    void setFooter(const QString& text);
    ToneLabel* footer() const { return footer_; }
    QLabel* header() const { return header_; }
    // Keeps the footer's own widgets (the footer label stays first).
    QVBoxLayout* footerLayout() const { return footerLayout_; }

private:
    QLabel* header_ = nullptr;
    QFrame* card_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    ToneLabel* footer_ = nullptr;
    QVBoxLayout* footerLayout_ = nullptr;
};

// A tab's content: its sections stacked from the top in a scroll area.
class FormPage : public QScrollArea {
    Q_OBJECT
public:
    explicit FormPage(QWidget* parent = nullptr);

    FormSection* addSection(const QString& header = {});

    // A flat button drawn as a link.
    static QPushButton* linkButton(const QString& title);
    // A wrapping label one point smaller, in the secondary tone.
    static ToneLabel* captionLabel(const QString& text, QWidget* parent = nullptr);
    // The colour of the card behind a section's rows.
    static QColor cardFill(const QPalette& palette);

private:
    QVBoxLayout* sections_ = nullptr;
};
