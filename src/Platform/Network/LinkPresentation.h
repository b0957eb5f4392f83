#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The system link-metadata provider and the item providers it hands over.
// Linux has no such provider: the system one reports failure at once, so a
// link preview is decided by the page's own HTML and images. The interfaces
// stay so that the preview service is written, and tested, against them.

// A source of one image (a page's image or its icon).
class ItemProvider {
public:
    // One representation of an image object; bitmap is absent for a
    // representation that is not a bitmap (a vector drawing).
    struct Representation {
        std::optional<QImage> bitmap;
    };
    using ObjectCompletion = std::function<void(std::optional<QList<Representation>> image)>;
    using DataCompletion = std::function<void(std::optional<QByteArray> data)>;

    virtual ~ItemProvider() = default;

    virtual bool canLoadImageObject() const = 0;
    // Loads the image object: its representations in order, or nothing. done
    // may run on any thread.
    virtual void loadImageObject(ObjectCompletion done) = 0;
    // Loads the raw data for a type identifier such as "public.image". done
    // may run on any thread.
    virtual void loadDataRepresentation(const QString& typeIdentifier, DataCompletion done) = 0;
};

// What the provider found for a page.
struct LinkPresentationMetadata {
    std::optional<QString> title;
    std::shared_ptr<ItemProvider> imageProvider;
    std::shared_ptr<ItemProvider> iconProvider;
};

// Fetches a page's metadata once; made per fetch.
class LinkMetadataProvider {
public:
    using Completion = std::function<void(std::optional<LinkPresentationMetadata> metadata)>;

    virtual ~LinkMetadataProvider() = default;

    virtual void setTimeout(std::chrono::milliseconds timeout) = 0;
    // Calls done once, on any thread; nothing means the provider failed.
    virtual void startFetchingMetadata(const QUrl& url, Completion done) = 0;

    // The system's provider. On Linux it fails at once.
    static std::unique_ptr<LinkMetadataProvider> makeSystemProvider();
};
