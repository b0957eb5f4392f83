#pragma once

#include "Platform/Desktop/VideoLoopPlayer.h"

#include <QObject>

// The video loop module's root object: the loops play through Qt Multimedia.
class QtVideoLoopModule : public QObject, public VideoLoopModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VideoLoopModule_iid)
    Q_INTERFACES(VideoLoopModule)
public:
    void loadBackend() override;
    std::unique_ptr<VideoLoopPlayer> createPlayer(const QString& path, VideoLoopPlayer::Callbacks callbacks) override;
};
