#include "Onboarding/OnboardingPage.h"

const QList<OnboardingPage>& OnboardingPage::all()
{
    using K = MediaKind;
    static const QList<OnboardingPage> pages{
        {0, QStringLiteral("Clipboarding done right."),
            QStringLiteral("Everything you copy is saved and sorted into\n"
                           "**Text**, **Code**, **Links**, **Files**, **Media** and **Colors**."),
            {K::loop, QStringLiteral("onboarding-columns")},
            QStringLiteral("The Stovary panel with its Text, Code, Links, Files, Media and Colors columns side by side."),
            false, 440},
        {1, QStringLiteral("Code detection"),
            QStringLiteral("Copy a snippet in one of the 50+ supported programming languages and it will be "
                           "highlighted and placed in the Code column."),
            {K::loop, QStringLiteral("onboarding-code")},
            QStringLiteral("A copied code snippet arriving in the Code column with syntax highlighting."), false, 460},
        {2, QStringLiteral("Color formats"),
            QStringLiteral("Detects 20+ color formats such as RGB, HSL, LCH, Lab, Oklch, Oklab, CMYK, even UIColor, "
                           "NSColor and SwiftUI Color()."),
            {K::loop, QStringLiteral("onboarding-colors")},
            QStringLiteral("Copied color values arriving in the Colors column, each with its own swatch."), false, 440},
        {3, QStringLiteral("Files & Media"),
            QStringLiteral("Copy one file, multiple files or a whole folder. Image, video and audio files are "
                           "automatically added to the Media column."),
            {K::loop, QStringLiteral("onboarding-files-media")},
            QStringLiteral("Copied files landing in the Files column and copied images in the Media column."), false, 440},
        {4, QStringLiteral("Content & password filters"), QStringLiteral("Adult content is filtered automatically."),
            {K::still, QStringLiteral("onboarding-exclusions")},
            QStringLiteral("The exclusion settings, listing the adult content, password and custom URL filters."), false,
            440},
        {5, QStringLiteral("Quick access"),
            QStringLiteral("Press the shortcut to open the panel, then click an item to paste it."),
            {K::still, QStringLiteral("onboarding-open")},
            QStringLiteral("The Stovary panel open over another app, ready for an item to be clicked."), true, 440},
    };
    return pages;
}

QList<BodyRun> parseBodyRuns(const QString& text)
{
    const QStringList parts = text.split(QStringLiteral("**"));
    // An even number of parts means one "**" has no partner.
    if (parts.size() % 2 == 0)
        return {{text, false}};
    QList<BodyRun> runs;
    for (int i = 0; i < parts.size(); ++i) {
        const bool strong = i % 2 == 1;
        if (parts[i].isEmpty())
            continue;
        if (!runs.isEmpty() && runs.last().strong == strong)
            runs.last().text += parts[i];
        else
            runs.append({parts[i], strong});
    }
    return runs;
}
