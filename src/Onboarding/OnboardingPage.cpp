/*
 * Holds the fixed pages and cuts a page text into plain and emphasised runs. The view looks a page
 * up by the model's index, so list order is page order. Line breaks in a text pass through the
 * runs untouched, and the view turns them into markup.
 */
#include "Onboarding/OnboardingPage.h"

// Built on the first call and kept until the program ends, so a reference to a page stays valid.
// The number of entries must equal OnboardingPage::count, which bounds the model's index.
const QList<OnboardingPage>& OnboardingPage::all()
{
    using K = MediaKind;
    // The initialisers must keep the member order of the struct. A page that leaves out bodyWidth
    // gets 440, and one that leaves out isSetup is a text page.
    static const QList<OnboardingPage> pages{
        {.id = 0,
            .headline = QStringLiteral("Clipboarding done right."),
            .body = QStringLiteral("Everything you copy is saved and sorted into\n"
                                   "**Text**, **Code**, **Links**, **Files**, **Media** and **Colors**."),
            .media = {K::loop, QStringLiteral("onboarding-columns")},
            .mediaDescription = QStringLiteral(
                "The Stovary panel with its Text, Code, Links, Files, Media and Colors columns side by side.")},
        {.id = 1,
            .headline = QStringLiteral("Code detection"),
            .body = QStringLiteral("Copy a snippet in one of the 50+ supported programming languages and it will be "
                                   "highlighted and placed in the Code column."),
            .media = {K::loop, QStringLiteral("onboarding-code")},
            .mediaDescription =
                QStringLiteral("A copied code snippet arriving in the Code column with syntax highlighting."),
            .bodyWidth = 460},
        {.id = 2,
            .headline = QStringLiteral("Color formats"),
            .body = QStringLiteral("Detects 20+ color formats such as RGB, HSL, LCH, Lab, Oklch, Oklab, CMYK, even "
                                   "UIColor, NSColor and SwiftUI Color()."),
            .media = {K::loop, QStringLiteral("onboarding-colors")},
            .mediaDescription =
                QStringLiteral("Copied color values arriving in the Colors column, each with its own swatch.")},
        {.id = 3,
            .headline = QStringLiteral("Files & Media"),
            .body = QStringLiteral("Copy one file, multiple files or a whole folder. Image, video and audio files are "
                                   "automatically added to the Media column."),
            .media = {K::loop, QStringLiteral("onboarding-files-media")},
            .mediaDescription =
                QStringLiteral("Copied files landing in the Files column and copied images in the Media column.")},
        {.id = 4,
            .headline = QStringLiteral("Content & password filters"),
            .body = QStringLiteral("Adult content is filtered automatically."),
            .media = {K::still, QStringLiteral("onboarding-exclusions")},
            .mediaDescription =
                QStringLiteral("The exclusion settings, listing the adult content, password and custom URL filters.")},
        {.id = 5,
            .headline = QStringLiteral("Quick access"),
            .body = QStringLiteral("Press the shortcut to open the panel, then click an item to paste it."),
            .media = {K::still, QStringLiteral("onboarding-open")},
            .mediaDescription = QStringLiteral("The Stovary panel open over another app, ready for an item to be clicked."),
            .isSetup = true},
    };
    return pages;
}

QList<BodyRun> parseBodyRuns(const QString& text)
{
    // Text outside the markers lands at even positions and text inside at odd ones: x**y**z gives
    // x, y, z. Paired markers therefore give an odd number of parts.
    const QStringList parts = text.split(QStringLiteral("**"));
    // An even number of parts means one "**" has no partner.
    if (parts.size() % 2 == 0)
        return {{text, false}};
    QList<BodyRun> runs;
    for (int i = 0; i < parts.size(); ++i) {
        const bool strong = i % 2 == 1;
        // A marker at either end of the text leaves an empty part. Dropping it means that no run
        // is empty and that an empty text gives an empty list.
        if (parts[i].isEmpty())
            continue;
        // A dropped part can bring two runs of one kind together: a****b splits into a, an empty
        // part and b, which join into the single plain run ab.
        if (!runs.isEmpty() && runs.last().strong == strong)
            runs.last().text += parts[i];
        else
            runs.append({parts[i], strong});
    }
    return runs;
}
