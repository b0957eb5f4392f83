#include "Platform/Desktop/Multimedia/QtVideoLoopModule.h"

#include <QMediaFormat>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

class QtVideoLoopPlayer final : public QObject, public VideoLoopPlayer {
public:
    QtVideoLoopPlayer(const QString& path, Callbacks callbacks)
        : callbacks_(std::move(callbacks))
    {
        // No audio output is set: the loop is silent whatever the file holds.
        player_.setVideoSink(&sink_);
        player_.setLoops(QMediaPlayer::Infinite);
        connect(&sink_, &QVideoSink::videoFrameChanged, this, &QtVideoLoopPlayer::takeFrame);
        connect(&player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
            if (error != QMediaPlayer::NoError)
                fail();
        });
        connect(&player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::InvalidMedia)
                fail();
        });
        player_.setSource(QUrl::fromLocalFile(path));
    }

    ~QtVideoLoopPlayer() override
    {
        player_.stop();
        player_.setVideoSink(nullptr);
    }

    void play() override
    {
        wanted_ = true;
        player_.play();
    }

    void pause() override
    {
        wanted_ = false;
        if (player_.playbackState() == QMediaPlayer::PlayingState)
            player_.pause();
    }

    bool isPlaying() const override { return player_.playbackState() == QMediaPlayer::PlayingState; }

private:
    void takeFrame(const QVideoFrame& frame)
    {
        if (!wanted_ || failed_ || !frame.isValid() || !callbacks_.frame)
            return;
        const QImage image = frame.toImage();
        if (!image.isNull())
            callbacks_.frame(image);
    }

    void fail()
    {
        if (std::exchange(failed_, true))
            return;
        player_.stop();
        // Told on a later turn: the player is still inside its own signal,
        // and the owner may destroy this object when told.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (callbacks_.failed)
                    callbacks_.failed();
            },
            Qt::QueuedConnection);
    }

    Callbacks callbacks_;
    QVideoSink sink_;
    QMediaPlayer player_;
    bool wanted_ = false;
    bool failed_ = false;
};

} // namespace

void QtVideoLoopModule::loadBackend()
{
    // Every use of Qt Multimedia goes through its backend, loaded on the
    // first; asking for the formats it decodes makes no object.
    QMediaFormat().supportedFileFormats(QMediaFormat::Decode);
}

std::unique_ptr<VideoLoopPlayer> QtVideoLoopModule::createPlayer(const QString& path, VideoLoopPlayer::Callbacks callbacks)
{
    return std::make_unique<QtVideoLoopPlayer>(path, std::move(callbacks));
}
