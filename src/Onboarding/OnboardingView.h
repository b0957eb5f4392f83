#pragma once

#include <QWidget>

#include <functional>

class AmberPillButton;
class AppSettings;
class GlobalShortcut;
class OnboardingModel;
class PageDots;
class PasteAccessWatch;
class QLabel;
class QStackedWidget;
class QuietTextButton;
class ShortcutSentence;

// The six pages of the first-run window, one at a time: the still at the
// top (560 x 336), the headline and text or the setup content (224 high),
// and the footer with the page dots and the "Previous" and "Next"/"Done"
// buttons (64 high).
class OnboardingView : public QWidget {
    Q_OBJECT
public:
    struct Dependencies {
        AppSettings* settings = nullptr;
        GlobalShortcut* shortcuts = nullptr;
        PasteAccessWatch* pasteWatch = nullptr;
        std::function<void()> onFinish;
    };

    OnboardingView(OnboardingModel& model, Dependencies dependencies, QWidget* parent = nullptr);

    // Clicks the forward button ("Next", or "Done" on the last page).
    void forward();
    ShortcutSentence* shortcutSentence() const { return sentence_; }
    QString headlineText() const;
    QString forwardTitle() const;
    bool previousShown() const;

private:
    void showPage();
    QWidget* buildCopyArea();
    QWidget* buildFooter();
    QWidget* buildSetupContent();

    OnboardingModel& model_;
    Dependencies deps_;
    QLabel* media_;
    QLabel* headline_;
    QLabel* body_;
    QStackedWidget* content_;
    ShortcutSentence* sentence_ = nullptr;
    QuietTextButton* previous_;
    AmberPillButton* next_;
    PageDots* dots_;
};
