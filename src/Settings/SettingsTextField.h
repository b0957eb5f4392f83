#pragma once

#include <QLineEdit>

#include <functional>

// A single-line field of the settings forms that never takes the keyboard
// focus by itself (not on opening the window, not by Tab): a click in it
// starts the editing, and from that click on a left or right click anywhere
// else in the application ends it. The click goes on to what it hit.
class SettingsTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit SettingsTextField(QWidget* parent = nullptr);
    ~SettingsTextField() override;

    // Whether the application-wide click watch is installed (while editing).
    bool isMonitoring() const { return monitoring_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Runs after every end of editing, whatever ended it.
    virtual void editingEnded() { }

private:
    void startMonitoring();
    void stopMonitoring();

    bool monitoring_ = false;
};

// The History tab's maximum-items field: keeps at most three numeric
// characters and reports every end of editing (Return included).
class HistoryLimitTextField : public SettingsTextField {
    Q_OBJECT
public:
    explicit HistoryLimitTextField(QWidget* parent = nullptr);

    // Called with the filtered text after every edit.
    void setOnTextChanged(std::function<void(const QString&)> changed) { onTextChanged_ = std::move(changed); }
    void setOnBlur(std::function<void()> blur) { onBlur_ = std::move(blur); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void editingEnded() override;

private:
    void filterEdit();

    std::function<void(const QString&)> onTextChanged_;
    std::function<void()> onBlur_;
};

// The Exclusions tab's URL entry: reports each edit, and Return submits
// without ending the editing.
class ExclusionTextField : public SettingsTextField {
    Q_OBJECT
public:
    ExclusionTextField(const QString& placeholder, QWidget* parent = nullptr);

    void setOnSubmit(std::function<void()> submit) { onSubmit_ = std::move(submit); }
    void setOnChange(std::function<void(const QString&)> change) { onChange_ = std::move(change); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> onSubmit_;
    std::function<void(const QString&)> onChange_;
};
