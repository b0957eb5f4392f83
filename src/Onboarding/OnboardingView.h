#pragma once

#include "Onboarding/PageTransition.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AmberPillButton;
class AppSettings;
class GlobalShortcut;
class OnboardingMediaView;
class OnboardingModel;
class PageDots;
class PasteAccessWatch;
class QLabel;
class QSpacerItem;
class QVBoxLayout;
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
        // The frames the page changes are paced by.
        FrameClock* frames = nullptr;
        PasteAccessWatch* pasteWatch = nullptr;
        std::function<void()> onFinish;
        // Whether the desktop asks for less motion: no videos, no sliding.
        std::function<bool()> reduceMotion;
    };

    OnboardingView(OnboardingModel& model, Dependencies dependencies, QWidget* parent = nullptr);
    ~OnboardingView() override;

    // Clicks the forward button ("Next", or "Done" on the last page).
    void forward();
    ShortcutSentence* shortcutSentence() const { return sentence_; }
    QString headlineText() const;
    QString forwardTitle() const;
    bool previousShown() const;
    OnboardingMediaView* mediaView() const { return media_; }
    QWidget* headline() const;
    QWidget* copyArea() const { return copyArea_; }
    // What the page shows under its headline: its text, or the setup rows.
    QWidget* pageContent() const { return setup_->isVisibleTo(copyArea_) ? setup_ : bodyBox_; }
    bool isInTransition() const;

signals:
    // Screen readers were sent to the headline (once shown, and after every page change).
    void headlineFocused();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Fills the page in; animated, the copy and the media change over 0.3 s.
    void showPage(bool animated);
    // Shows the page's own content (text or setup rows) and places it in the copy area.
    void placeCopy(bool isSetup);
    void startCopyTransition(bool reduceMotion);
    void focusHeadlineSoon();
    QWidget* buildCopyArea();
    QWidget* buildFooter();
    QWidget* buildSetupContent();

    OnboardingModel& model_;
    Dependencies deps_;
    OnboardingMediaView* media_;
    QLabel* headline_;
    QLabel* body_;
    QWidget* bodyBox_ = nullptr;
    QWidget* setup_ = nullptr;
    QSpacerItem* copyBottom_ = nullptr;
    int copyTop_ = 0;
    int copyBottomPadding_ = 0;
    QWidget* copyArea_ = nullptr;
    QVBoxLayout* copyLayout_ = nullptr;
    QPointer<QLabel> copyGhost_;
    PageTransition copyTransition_;
    ShortcutSentence* sentence_ = nullptr;
    QuietTextButton* previous_;
    AmberPillButton* next_;
    PageDots* dots_;
};
