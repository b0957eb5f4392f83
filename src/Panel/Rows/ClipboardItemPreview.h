#pragma once

#include "Panel/Rows/RowServices.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class CachedCodeLine;
class ClipboardItem;
class QLabel;
class QTextEdit;
class QVBoxLayout;

// The large preview of one item in the hover preview window: the text or
// the highlighted code (selectable), the picture and name of a file or the
// names of several, a colour's swatch, a link's card. Pictures come from
// the image cache: what it holds shows in the first frame, the rest is asked
// for once. Sizes itself from its content (at most 400 wide for text).
class ClipboardItemPreview : public QWidget {
    Q_OBJECT
public:
    static constexpr int outerPadding = 12;
    static constexpr int imageSide = 200;
    static constexpr int textWidthLimit = 400;
    static constexpr int scrollHeightLimit = 640;
    static constexpr int namesListed = 20;

    ClipboardItemPreview(const RowServices& services, std::shared_ptr<ClipboardItem> item, QWidget* parent = nullptr);
    ~ClipboardItemPreview() override;

    const std::optional<QImage>& previewImage() const { return previewImage_; }
    const std::optional<QImage>& thumbnailImage() const { return thumbnailImage_; }
    const std::optional<QImage>& linkImage() const { return linkImage_; }
    // The texts shown, top to bottom (for tests and accessibility).
    QStringList shownTexts() const;

signals:
    void imagesChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void seedImages();
    void loadImages();
    void buildContent();
    void buildTextPreview();
    void buildFilePreview();
    void buildColorPreview();
    void buildLinkPreview();
    void fillCodeDocument();
    QLabel* addText(const QString& text, qreal size, bool secondary, int maxLines = 1, bool medium = false);
    void updateImageAreas();

    const RowServices services_;
    std::shared_ptr<ClipboardItem> item_;
    QVBoxLayout* layout_ = nullptr;
    QTextEdit* textView_ = nullptr;
    QWidget* imageArea_ = nullptr;
    std::vector<CachedCodeLine*> codeLines_;
    QStringList codeIndents_;
    std::optional<QImage> previewImage_;
    std::optional<QImage> thumbnailImage_;
    std::optional<QImage> linkImage_;
    bool loadStarted_ = false;
    int loadsUnderway_ = 0;
};
