#include "Onboarding/LoopingVideo.h"

#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

LoopingVideo::LoopingVideo(const QString& path, QObject* parent)
    : QObject(parent)
{
    if (path.isEmpty())
        return;
    stall_.setSingleShot(true);
    stall_.setInterval(stallTime);
    connect(&stall_, &QTimer::timeout, this, &LoopingVideo::fail);
    sink_ = std::make_unique<QVideoSink>();
    player_ = std::make_unique<QMediaPlayer>();
    // No audio output is set: the loop is silent whatever the file holds.
    player_->setVideoSink(sink_.get());
    player_->setLoops(QMediaPlayer::Infinite);
    connect(sink_.get(), &QVideoSink::videoFrameChanged, this, &LoopingVideo::takeFrame);
    connect(player_.get(), &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
        if (error != QMediaPlayer::NoError)
            fail();
    });
    connect(player_.get(), &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::InvalidMedia)
            fail();
    });
    player_->setSource(QUrl::fromLocalFile(path));
}

LoopingVideo::~LoopingVideo()
{
    if (player_) {
        player_->stop();
        player_->setVideoSink(nullptr);
    }
}

bool LoopingVideo::isPlaying() const
{
    return player_ && player_->playbackState() == QMediaPlayer::PlayingState;
}

void LoopingVideo::setVisible(bool visible)
{
    visible_ = visible;
    if (!player_)
        return;
    // A loop that never played stays stopped: nothing to load while unseen.
    if (visible) {
        if (!stall_.isActive() && player_->playbackState() != QMediaPlayer::PlayingState)
            stall_.start();
        player_->play();
        return;
    }
    stall_.stop();
    if (player_->playbackState() == QMediaPlayer::PlayingState)
        player_->pause();
}

void LoopingVideo::takeFrame(const QVideoFrame& frame)
{
    // Frames seen after a pause request are dropped: a paused loop keeps its picture.
    if (!visible_ || !frame.isValid())
        return;
    QImage image = frame.toImage();
    if (image.isNull())
        return;
    stall_.stop();
    frame_ = std::move(image);
    emit frameChanged();
}

void LoopingVideo::fail()
{
    stall_.stop();
    if (!player_)
        return;
    player_->stop();
    // Dropped on a later turn: the player is still inside its own signal.
    QMediaPlayer* player = player_.release();
    player->setVideoSink(nullptr);
    player->deleteLater();
    frame_ = {};
    emit failed();
}
