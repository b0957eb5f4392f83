#include "Onboarding/LoopingVideo.h"
#include "Onboarding/OnboardingMedia.h"
#include "Onboarding/OnboardingMediaView.h"
#include "Onboarding/OnboardingPage.h"
#include "Platform/Core/Bundle.h"
#include "support/ExpectLog.h"
#include "support/FakeFrameClock.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QPromise>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Without a GPU the video frames are converted on the processor, which Qt
// Multimedia reports once per player.
QString cpuConversion()
{
    return QStringLiteral("No RHI backend\\. Using CPU conversion\\.$");
}

// The videos the program ships, from the build tree's resource folder.
QString shippedVideo(const QString& resource)
{
    return onboardingVideoPath(resource, SharedLook::Appearance::light);
}

// Points the resource look-up at a folder of the test's own for its lifetime.
class OwnResources {
public:
    OwnResources() { QDir().mkpath(dir.file(QStringLiteral("onboarding"))); }
    ~OwnResources() { Bundle::setResourceDirectory(QString()); }
    void use() { Bundle::setResourceDirectory(dir.path()); }
    void addStill(const QString& name, QColor colour)
    {
        QImage still(200, 100, QImage::Format_RGB32);
        still.fill(colour);
        ASSERT_TRUE(still.save(dir.file(QStringLiteral("onboarding/") + name + QStringLiteral("-light.png"))));
    }
    QString addFile(const QString& name, const QByteArray& content)
    {
        const QString path = dir.file(QStringLiteral("onboarding/") + name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    TempDir dir;
};

// A shown window holding a media view the size of the real one.
struct MediaWindow {
    explicit MediaWindow(bool reduceMotion)
        : view(new OnboardingMediaView(
            cache, [reduceMotion] { return reduceMotion; }, FrameClock::shared(), &window))
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        view->setFixedSize(560, 336);
    }
    QColor centre() { return view->grab().toImage().pixelColor(280, 168); }

    // The offscreen platform cannot pass a fixed size on to a window manager.
    ExpectLog noSizeHints{QStringLiteral("^This plugin does not support propagateSizeHints\\(\\)$")};
    ExpectLog noGpu{cpuConversion()};
    QHash<QString, QPixmap> cache;
    QWidget window;
    OnboardingMediaView* view;
};

TEST(LoopingVideo, PlaysTheShippedLoopIntoFramesAndPausesWhenUnseen)
{
    const QString path = shippedVideo(QStringLiteral("onboarding-columns"));
    ASSERT_FALSE(path.isEmpty()) << "no video in the build's resource folder";
    ExpectLog noGpu{cpuConversion()};
    LoopingVideo video(path);
    ASSERT_TRUE(video.hasPlayer());
    EXPECT_FALSE(video.isPlaying()) << "a loop plays only once it is seen";
    QSignalSpy frames(&video, &LoopingVideo::frameChanged);
    video.setVisible(true);
    ASSERT_TRUE(frames.wait(10000)) << "no frame arrived";
    EXPECT_EQ(video.frame().width(), 512);
    EXPECT_TRUE(video.isPlaying());
    video.setVisible(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !video.isPlaying(); }, 5000));
    const QImage paused = video.frame();
    QTest::qWait(300);
    EXPECT_EQ(video.frame(), paused) << "a paused loop keeps its picture";
}

// The columns page shows the whole panel: it was taken wide enough for its
// seven 160-point columns, so none is cut off at either edge.
TEST(OnboardingStills, ColumnsPictureHoldsEveryColumn)
{
    QHash<QString, QPixmap> cache;
    for (const auto appearance : {SharedLook::Appearance::light, SharedLook::Appearance::dark}) {
        const QPixmap still = onboardingPoster(QStringLiteral("onboarding-columns"), appearance, cache);
        ASSERT_FALSE(still.isNull()) << "no still in the build's resource folder";
        EXPECT_GE(still.deviceIndependentSize().width(), 7 * 160);
        cache.clear();
    }
}

// The stills live in the window's own cache and nowhere else: once that is
// gone, a later window reads them from their files again.
TEST(OnboardingStills, NothingKeepsAStillOnceItsCacheIsGone)
{
    OwnResources resources;
    resources.addStill(QStringLiteral("onboarding-open"), Qt::darkCyan);
    resources.use();
    const auto read = [] {
        QHash<QString, QPixmap> cache;
        const QPixmap still = onboardingPoster(QStringLiteral("onboarding-open"), SharedLook::Appearance::light, cache);
        EXPECT_EQ(cache.size(), 1);
        return still.cacheKey();
    };
    const qint64 first = read();
    EXPECT_NE(read(), first);
}

TEST(LoopingVideo, UnplayableFileDropsThePlayerAndSaysSoOnce)
{
    OwnResources resources;
    const QString path = resources.addFile(QStringLiteral("broken.webm"), QByteArray("not a video at all", 18));
    LoopingVideo video(path);
    QSignalSpy failed(&video, &LoopingVideo::failed);
    video.setVisible(true);
    ASSERT_TRUE(failed.count() > 0 || failed.wait(10000));
    EXPECT_FALSE(video.hasPlayer());
    EXPECT_TRUE(video.frame().isNull());
    video.setVisible(true);
    QTest::qWait(200);
    EXPECT_EQ(failed.count(), 1);

    LoopingVideo none{QString()};
    EXPECT_FALSE(none.hasPlayer());
}

TEST(OnboardingMediaView, VideoOnlyOnLoopPagesStayedOnWithoutReducedMotion)
{
    struct Case {
        std::vector<int> pages; // set one after the other at once
        bool reduceMotion;
        bool video;
    };
    const Case cases[] = {{{0}, false, true}, {{3}, false, true}, {{0}, true, false}, {{3}, true, false},
        {{4}, false, false}, {{5}, false, false}, {{0, 4}, false, false}, {{4, 1}, false, true}};
    QHash<QString, QPixmap> cache;
    std::vector<std::unique_ptr<OnboardingMediaView>> views;
    for (const Case& c : cases) {
        const bool reduce = c.reduceMotion;
        views.push_back(std::make_unique<OnboardingMediaView>(
            cache, [reduce] { return reduce; }, FrameClock::shared()));
        for (const int page : c.pages)
            views.back()->setPage(OnboardingPage::all().at(page), false);
        EXPECT_EQ(views.back()->video(), nullptr) << "the still shows first";
        EXPECT_EQ(views.back()->isVideoPending(), c.video);
    }
    // A busy machine may be late with the timers.
    EXPECT_TRUE(QTest::qWaitFor(
        [&views] { return std::none_of(views.begin(), views.end(), [](const auto& v) { return v->isVideoPending(); }); },
        10000));
    for (size_t i = 0; i < views.size(); ++i) {
        EXPECT_EQ(views[i]->video() != nullptr, cases[i].video)
            << "case " << i << ", last page " << cases[i].pages.back() << ", reduce motion " << cases[i].reduceMotion;
        EXPECT_FALSE(views[i]->isVideoPending());
    }
}

// A player made while Qt Multimedia's backend still loads would wait for it
// on the main thread: the page's video waits for the load instead, however
// long it takes, and the load is asked for once.
TEST(OnboardingMediaView, MakesThePlayerOnlyOnceTheMediaBackendHasLoaded)
{
    QPromise<void> backend;
    backend.start();
    int loads = 0;
    QHash<QString, QPixmap> cache;
    OnboardingMediaView view(
        cache, [] { return false; }, FrameClock::shared(), nullptr,
        [&] {
            ++loads;
            return backend.future();
        });
    view.setPage(OnboardingPage::all().at(0), false);
    view.setPage(OnboardingPage::all().at(3), false);
    EXPECT_EQ(loads, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.isAwaitingBackend() || view.video(); }, 10000));
    EXPECT_EQ(view.video(), nullptr) << "no player before the backend has loaded";
    EXPECT_TRUE(view.isVideoPending());

    backend.finish();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.video() != nullptr; }, 5000));
    EXPECT_FALSE(view.isVideoPending());
    EXPECT_EQ(loads, 1);
}

TEST(LoopingVideo, LoadsTheMediaBackendOnceForEveryCaller)
{
    QFuture<void> load = LoopingVideo::loadBackend();
    EXPECT_TRUE(QTest::qWaitFor([&] { return load.isFinished(); }, 10000));
    // The same load for every caller: later ones find it finished.
    EXPECT_TRUE(LoopingVideo::loadBackend().isFinished());
}

TEST(OnboardingMediaView, PlaysOnlyWhileTheWindowCanBeSeen)
{
    MediaWindow media(false);
    media.view->setPage(OnboardingPage::all().at(0), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return media.view->video() != nullptr; }, 5000));
    LoopingVideo* video = media.view->video();
    EXPECT_FALSE(video->isPlaying()) << "not before the window is shown";
    media.window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return video->isPlaying(); }, 5000));
    media.window.hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !video->isPlaying(); }, 5000)) << "hidden";
    media.window.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return video->isPlaying(); }, 5000)) << "shown again";
    media.window.setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !video->isPlaying(); }, 5000)) << "minimised";
    media.window.setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(QTest::qWaitFor([&] { return video->isPlaying(); }, 5000)) << "restored";

    // Paging away pauses it; paging back plays the same player on.
    media.view->setPage(OnboardingPage::all().at(4), false);
    EXPECT_EQ(media.view->video(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !video->isPlaying(); }, 5000));
    media.view->setPage(OnboardingPage::all().at(0), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return media.view->video() != nullptr; }, 5000));
    EXPECT_EQ(media.view->video(), video);
    EXPECT_TRUE(QTest::qWaitFor([&] { return video->isPlaying(); }, 5000));
}

TEST(OnboardingMediaView, ALoopThatCannotStartLeavesItsStillAndIsTriedAgainOnTheNextVisit)
{
    OwnResources resources;
    resources.addStill(QStringLiteral("onboarding-columns"), Qt::darkGreen);
    resources.addFile(QStringLiteral("onboarding-columns-light.webm"), QByteArray("not a video at all", 18));
    resources.use();
    MediaWindow media(false);
    media.window.show();
    media.view->setPage(OnboardingPage::all().at(0), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return media.view->video() != nullptr; }, 5000));
    QPointer<const LoopingVideo> dropped(media.view->video());
    // Nothing is said: the still stays where the loop would play.
    ASSERT_TRUE(QTest::qWaitFor([&] { return media.view->video() == nullptr; }, 10000));
    EXPECT_EQ(media.centre(), QColor(Qt::darkGreen));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dropped.isNull(); }, 5000)) << "the failed player is released";
    // Paging away and back makes a new player for the page.
    media.view->setPage(OnboardingPage::all().at(4), false);
    media.view->setPage(OnboardingPage::all().at(0), false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return media.view->video() != nullptr; }, 5000));
}

TEST(OnboardingMediaView, PageChangeCrossFadesFromTheOldStillToTheNew)
{
    FakeFrameClock clock;
    OwnResources resources;
    resources.addStill(QStringLiteral("onboarding-columns"), QColor(255, 0, 0));
    resources.addStill(QStringLiteral("onboarding-code"), QColor(0, 0, 255));
    resources.use();
    MediaWindow media(false);
    media.window.show();
    media.view->setPage(OnboardingPage::all().at(0), false);
    EXPECT_EQ(media.centre(), QColor(255, 0, 0));

    media.view->setPage(OnboardingPage::all().at(1), true);
    EXPECT_TRUE(media.view->isFading());
    EXPECT_EQ(media.centre(), QColor(255, 0, 0)) << "the change starts from the old picture";
    clock.run(150ms);
    const QColor halfway = media.centre();
    EXPECT_GT(halfway.red(), 60);
    EXPECT_GT(halfway.blue(), 60);
    clock.run(200ms);
    EXPECT_FALSE(media.view->isFading());
    EXPECT_EQ(media.centre(), QColor(0, 0, 255));

    // Without a fade the new picture is there at once.
    media.view->setPage(OnboardingPage::all().at(0), false);
    EXPECT_FALSE(media.view->isFading());
    EXPECT_EQ(media.centre(), QColor(255, 0, 0));
}

} // namespace
