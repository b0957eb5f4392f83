#pragma once

#include "Settings/FormPage.h"

#include <functional>

class AppSettings;
class Clock;
class ExclusionList;
class ExclusionTextField;
class QCheckBox;
class QPushButton;
class SettingsViewState;

// The Exclusions tab: the capture pause, the privacy filters, and the
// excluded URL patterns and applications.
class ExclusionsTab : public FormPage {
    Q_OBJECT
public:
    ExclusionsTab(AppSettings& settings, Clock& clock, SettingsViewState& state, QWidget* parent = nullptr);

    // Validates, normalises and stores the entered pattern.
    void addExcludedURL();
    void removeExcludedURL(const QString& pattern);
    // Adds these desktop-file ids once each, in order.
    void addExcludedApps(const QStringList& ids);
    void removeExcludedApp(const QString& id);
    // Shows the application picker; tests install their own choice.
    void setPickApps(std::function<QStringList()> pick) { pickApps_ = std::move(pick); }

    // What an excluded application shows: its desktop entry's name, else
    // the id itself.
    static QString excludedAppName(const QString& id);

    QCheckBox* pauseToggle() const { return pauseToggle_; }
    QString pauseCaptionText() const;
    ExclusionTextField* urlField() const { return urlField_; }
    QPushButton* addURLButton() const { return addURL_; }
    // What the lists show; each is loaded off the GUI thread, so it follows
    // a change of its setting a moment later.
    QStringList shownPatterns() const;
    QStringList shownApps() const;
    ExclusionList* patternList() const { return patterns_; }
    ExclusionList* appList() const { return apps_; }

private:
    void addCaptureSection();
    void addPrivacySection();
    void addURLSection();
    void addAppsSection();
    void showPause();
    void showPatterns();
    void showApps();

    AppSettings& settings_;
    Clock& clock_;
    SettingsViewState& state_;
    QCheckBox* pauseToggle_ = nullptr;
    FormSection* capture_ = nullptr;
    ExclusionTextField* urlField_ = nullptr;
    ToneLabel* urlError_ = nullptr;
    QPushButton* addURL_ = nullptr;
    ExclusionList* patterns_ = nullptr;
    ExclusionList* apps_ = nullptr;
    std::function<QStringList()> pickApps_;
};
