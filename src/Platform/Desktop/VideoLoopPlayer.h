#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// A muted video file played in an endless loop into pictures. Main thread
// only; the callbacks run there too. The failure is told on a turn of its
// own, so its callback may destroy the player.
class VideoLoopPlayer {
public:
    struct Callbacks {
        // A new picture, while playing was asked for.
        std::function<void(const QImage&)> frame;
        // The file cannot be played; no more pictures come.
        std::function<void()> failed;
    };

    virtual ~VideoLoopPlayer() = default;
    virtual void play() = 0;
    // Pictures that arrive after a pause are dropped: a paused loop keeps its picture.
    virtual void pause() = 0;
    virtual bool isPlaying() const = 0;
};

// The module that holds the player (the media framework and its decoders
// are large and needed only by the first-run window's loops, so they are
// loaded when the first loop is made, not at start).
class VideoLoopModule {
public:
    static constexpr const char* moduleName = "stovary_video_loop";

    virtual ~VideoLoopModule() = default;
    // Loads the media framework's backend, which the first player would
    // otherwise load on the main thread. Any thread; once is enough.
    virtual void loadBackend() = 0;
    // A paused player of the file at path.
    virtual std::unique_ptr<VideoLoopPlayer> createPlayer(const QString& path, VideoLoopPlayer::Callbacks callbacks) = 0;
};

#define VideoLoopModule_iid "org.stovary.VideoLoopModule/1"
Q_DECLARE_INTERFACE(VideoLoopModule, VideoLoopModule_iid)
