#pragma once

#include <QList>
#include <QString>

// One page of the first-run window: a headline, a short text whose words
// between pairs of double asterisks are shown emphasised, and the picture at
// its top. The six pages are fixed.
struct OnboardingPage {
    enum class MediaKind { loop, still };
    struct Media {
        MediaKind kind;
        QString resource;
    };

    int id;
    QString headline;
    QString body;
    Media media;
    QString mediaDescription;
    bool isSetup = false;
    int bodyWidth = 440;

    static const QList<OnboardingPage>& all();
    static constexpr int count = 6;
};

// A stretch of a page text, emphasised or plain.
struct BodyRun {
    QString text;
    bool strong = false;
    bool operator==(const BodyRun&) const = default;
};

// Splits text at pairs of "**". A text with an unpaired "**" is returned
// whole as one plain run, asterisks included.
QList<BodyRun> parseBodyRuns(const QString& text);
