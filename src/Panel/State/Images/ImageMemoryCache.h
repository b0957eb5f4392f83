#pragma once

#include <QHash>
#include <QImage>
#include <QString>

#include <list>
#include <optional>

// Decoded pictures under text keys, within a count limit and a total cost
// limit; the least recently used go first when either is exceeded. A
// picture costs its real pixels: width × height × 4 bytes in device pixels.
// Main thread only.
class ImageMemoryCache {
public:
    ImageMemoryCache(int countLimit, qint64 totalCostLimit);

    std::optional<QImage> object(const QString& key);
    void insert(const QString& key, const QImage& image);
    void clear();
    // Drops the least recently used pictures until at most cost is held.
    void shrinkTo(qint64 cost);

    static qint64 costOf(const QImage& image);
    int count() const { return int(entries_.size()); }
    qint64 totalCost() const { return totalCost_; }

private:
    struct Entry {
        QString key;
        QImage image;
        qint64 cost;
    };
    void remove(std::list<Entry>::iterator entry);
    void trim();

    int countLimit_;
    qint64 totalCostLimit_;
    qint64 totalCost_ = 0;
    std::list<Entry> entries_; // most recently used first
    QHash<QString, std::list<Entry>::iterator> index_;
};
