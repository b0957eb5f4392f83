#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ClipboardItem;
class ModelContext;

// Prepares the highlighted first lines of code items ahead of time, so that
// the panel finds them ready: a short excerpt (20,000 UTF-16 units, 40
// lines of at most 500 characters, indentation removed) is handed to the
// highlight cache for the "preview" context. Main thread only.
class CodePreviewPrewarmer : public QObject {
    Q_OBJECT
public:
    using Prewarm = std::function<void(const QStringList& lines, const std::shared_ptr<ClipboardItem>& item,
        const std::optional<QString>& language, const QString& theme)>;

    // prewarm highlights the lines for the theme given, in the preview
    // context; an empty one prepares nothing.
    CodePreviewPrewarmer(ModelContext& context, Prewarm prewarm, QObject* parent = nullptr);

    static constexpr qsizetype textLimit = 20000;
    static constexpr qsizetype lineLimit = 500;
    static constexpr qsizetype lineCount = 40;
    static constexpr int schedulingCap = 200;

    // The lines prepared for a text.
    static QStringList previewLines(const QString& text);

    // Prepares one item, later on the main thread.
    void schedule(qint64 id);
    void prewarmCodePreview(qint64 id);
    // Every stored code item, newest first; unforced walks skip prepared
    // items and stop after 201 scheduled.
    void prewarmAllCodePreviews(bool force);

private:
    ModelContext& context_;
    Prewarm prewarm_;
};
