#pragma once

#include "Platform/Highlighter/AttributedText.h"
#include "Recognition/Highlight/HighlightContext.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

class ClipboardItem;
class HighlightCacheService;

// One highlighted code line of a row (grid context) or of the hover preview
// (preview context). It shows at once what the highlight cache's memory or the
// item's stored lines hold, else the plain text, and asks the cache for the
// highlighting when nothing was cached; changed() fires when it arrives. A
// result made for an older text is never shown. Main thread only.
class CachedCodeLine : public QObject {
    Q_OBJECT
public:
    struct Line {
        QString content;
        std::shared_ptr<ClipboardItem> item;
        qint64 lineIndex = 0;
        std::optional<QString> language;
        bool isDark = false;
        QString theme;
        HighlightContext context = HighlightContext::preview;
    };

    explicit CachedCodeLine(HighlightCacheService& service, QObject* parent = nullptr);

    // Takes a new line; when anything that names its highlighting changed,
    // the highlighting is asked for again.
    void setLine(Line line);
    const Line& line() const { return line_; }

    AttributedText displayText() const;

signals:
    void changed();

private:
    // What names a line's highlighting: item, context, index, dark flag,
    // theme and the text.
    struct TaskKey {
        QUuid item;
        HighlightContext context = HighlightContext::preview;
        qint64 lineIndex = 0;
        bool isDark = false;
        QString theme;
        QString content;
        friend bool operator==(const TaskKey&, const TaskKey&) = default;
    };
    std::optional<TaskKey> taskKey() const;
    std::optional<AttributedText> cachedLine() const;
    void refresh();

    HighlightCacheService& service_;
    Line line_;
    std::optional<TaskKey> runningKey_;
    std::optional<AttributedText> attributedText_;
    QString highlightedContent_;
};
