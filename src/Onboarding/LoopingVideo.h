#pragma once

#include <QFuture>
#include <QImage>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>

class VideoLoopPlayer;

// A muted video played in an endless loop into an image, for a page of the
// first-run window. It plays only while it can be seen; a file that cannot
// be played, or a player that shows no picture within stallTime of being
// seen, drops the player for good and says so once, so the still below
// stays in view. The player comes from the video loop module, loaded with
// the first loop; without it there is no player. Main thread only.
class LoopingVideo : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds stallTime{5000};

    // The first player of the process loads the video loop module and the
    // media framework's backend (GStreamer and its plugin registry) on the
    // thread that makes it: a fifth of a second on a first start. This loads
    // both on a worker thread, once; a player made after the future has
    // finished costs this thread a few milliseconds. Any thread may ask.
    static QFuture<void> loadBackend();
    // Once the last player is gone (the first-run window closed): asks the
    // kernel to reclaim the read-only pages of the module and of every
    // library it brought in (the media framework, its plugins and codecs),
    // which stay loaded for the process's life. They are read in again from
    // their files if a loop plays again. Nothing when no module was loaded.
    static void releaseBackendPages();

    // An empty path makes no player at all.
    explicit LoopingVideo(const QString& path, QObject* parent = nullptr);
    ~LoopingVideo() override;

    bool hasPlayer() const { return player_ != nullptr; }
    bool isPlaying() const;
    // Plays while visible is true, pauses otherwise; without a player it does nothing.
    void setVisible(bool visible);
    // The frame shown last; null until the first one has arrived.
    const QImage& frame() const { return frame_; }

signals:
    void frameChanged();
    void failed();

private:
    void takeFrame(const QImage& frame);
    void fail();

    std::unique_ptr<VideoLoopPlayer> player_;
    QImage frame_;
    bool visible_ = false;
    // Runs from a play request until a picture arrives.
    QTimer stall_;
};
