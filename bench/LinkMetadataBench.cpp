// Metadata extraction over the page bodies link previews read: a typical
// 100 KB page and a 2 MB hostile one (one tag that never closes, full of the
// attribute names the patterns look for).
#include "Recognition/Links/PageMetadata.h"

#include <benchmark/benchmark.h>

namespace {

// The pages hold relative references such as /images/cover.jpg, which mean something only against
// a base address, so the image and icon extractors get this one.
const QUrl pageUrl(QStringLiteral("https://www.example.com/news/story.html"));

QByteArray typicalPage()
{
    QByteArray page = "<!doctype html><html><head><meta charset=\"utf-8\">"
                      "<link rel=\"stylesheet\" href=\"/site.css\">";
    // The filler puts the meta tags behind at least 60 KB of script; size is tested before each
    // append, so the last line may overshoot.
    while (page.size() < 60 * 1024)
        page += "<script>window.data = {\"key\": \"value\", \"items\": [1, 2, 3]};</script>\n";
    page += R"(<meta property="og:title" content="A headline &amp; more">
<meta property="og:description" content="What happened today">
<meta property="og:image" content="/images/cover.jpg?w=1200&amp;h=630">
<link rel="icon" href="/favicon.png"></head><body>)";
    while (page.size() < 100 * 1024)
        page += "<p class=\"para\">Lorem ipsum dolor sit amet, <a href=\"/x\">consectetur</a> adipiscing.</p>\n";
    return page + "</body></html>";
}

QByteArray hostilePage()
{
    // No '>' follows anywhere in this page, so a search for the end of either tag can run through
    // all 2 MB.
    QByteArray page = "<meta <link ";
    while (page.size() < 2 * 1024 * 1024)
        page += "property=\"og:title\" name=\"description\" property=\"og:image\" rel=\"icon\" content= href= ";
    return page;
}

// The callers' temporary page lives until this call returns, and building it stays outside the
// timed loop.
void extractAll(benchmark::State& state, const QByteArray& page)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(PageMetadata::title(page));
        benchmark::DoNotOptimize(PageMetadata::description(page));
        benchmark::DoNotOptimize(PageMetadata::extractImageURL(page, pageUrl));
    }
    // The page counts once per iteration although three extractors read it, so the rate is for all
    // three together.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * page.size());
}

void BM_ExtractTypicalPage(benchmark::State& state)
{
    extractAll(state, typicalPage());
}
BENCHMARK(BM_ExtractTypicalPage)->Unit(benchmark::kMillisecond);

void BM_ExtractHostilePage(benchmark::State& state)
{
    extractAll(state, hostilePage());
}
BENCHMARK(BM_ExtractHostilePage)->Unit(benchmark::kMillisecond);

void BM_ExtractIconHostilePage(benchmark::State& state)
{
    // Built once before the loop, so that only the icon search is timed.
    const QByteArray page = hostilePage();
    for (auto _ : state)
        benchmark::DoNotOptimize(PageMetadata::extractIconURL(page, pageUrl));
}
BENCHMARK(BM_ExtractIconHostilePage)->Unit(benchmark::kMillisecond);

} // namespace
