#include "Onboarding/LoopingVideo.h"

#include "Platform/Core/LibraryPages.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/ProgramModules.h"
#include "Platform/Desktop/VideoLoopPlayer.h"

#include <QPointer>
#include <QtConcurrent>

#include <atomic>

namespace {
std::atomic<bool> moduleAsked = false;

// The files mapped before the module was first asked for.
const LibraryPages::MappedFiles& filesBeforeTheModule()
{
    static const LibraryPages::MappedFiles files = LibraryPages::mappedFiles();
    return files;
}

VideoLoopModule* videoLoopModule()
{
    static std::atomic<bool> reported = false;
    filesBeforeTheModule();
    moduleAsked = true;
    QString error;
    auto* module = ProgramModules::load<VideoLoopModule>(QString::fromLatin1(VideoLoopModule::moduleName), &error);
    if (!module && !reported.exchange(true))
        Log::warning(QStringLiteral("LoopingVideo: the video player could not be loaded, the stills stay: ") + error);
    return module;
}
} // namespace

QFuture<void> LoopingVideo::loadBackend()
{
    static const QFuture<void> loaded = QtConcurrent::run([] {
        if (VideoLoopModule* module = videoLoopModule())
            module->loadBackend();
    });
    return loaded;
}

void LoopingVideo::releaseBackendPages()
{
    if (moduleAsked)
        LibraryPages::pageOutMappedSince(filesBeforeTheModule());
}

LoopingVideo::LoopingVideo(const QString& path, QObject* parent)
    : QObject(parent)
{
    if (path.isEmpty())
        return;
    VideoLoopModule* module = videoLoopModule();
    if (!module)
        return;
    stall_.setSingleShot(true);
    stall_.setInterval(stallTime);
    connect(&stall_, &QTimer::timeout, this, &LoopingVideo::fail);
    QPointer<LoopingVideo> self(this);
    player_ = module->createPlayer(path,
        {[self](const QImage& frame) {
             if (self)
                 self->takeFrame(frame);
         },
            [self] {
                if (self)
                    self->fail();
            }});
}

LoopingVideo::~LoopingVideo() = default;

bool LoopingVideo::isPlaying() const
{
    return player_ && player_->isPlaying();
}

void LoopingVideo::setVisible(bool visible)
{
    visible_ = visible;
    if (!player_)
        return;
    // A loop that never played stays stopped: nothing to load while unseen.
    if (visible) {
        if (!stall_.isActive() && !player_->isPlaying())
            stall_.start();
        player_->play();
        return;
    }
    stall_.stop();
    player_->pause();
}

void LoopingVideo::takeFrame(const QImage& frame)
{
    // Frames seen after a pause request are dropped: a paused loop keeps its picture.
    if (!visible_)
        return;
    stall_.stop();
    frame_ = frame;
    emit frameChanged();
}

void LoopingVideo::fail()
{
    stall_.stop();
    if (!player_)
        return;
    // Never inside the player's own call: its failure comes on a turn of its
    // own, the stall on this object's timer.
    player_.reset();
    frame_ = {};
    emit failed();
}
