// render_article_text on a 1 MB article of a thousand paragraphs (and on 4 MB, to show that it is
// linear), beside a plain 1 MB copy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "reader/article_text.h"

namespace {

constexpr std::size_t article_size = 1 << 20;
constexpr int paragraphs_per_mb = 1000;

std::string make_article(std::size_t size) {
    std::string body = "春天的午后<be>";
    // Counts whole megabytes, so 4 MB gives 4000 paragraphs; a size under 1 MB gives none.
    const int paragraphs = static_cast<int>(paragraphs_per_mb * (size / article_size));
    // Four bytes per paragraph are left for the "<be>" separator: 1 MB gives 1048576 / 1000 - 4 =
    // 1044 bytes each.
    const std::size_t paragraph_size = size / paragraphs - 4;
    const std::string sentence = "窗外的梧桐叶子在风里轻轻摇着，阳光落在书页上。";
    for (int i = 0; i < paragraphs; ++i) {
        std::string p;
        while (p.size() + sentence.size() <= paragraph_size) p += sentence;
        p.append(paragraph_size - p.size(), 'x');
        body += p;
        // The separator goes between paragraphs only, never after the last.
        if (i + 1 < paragraphs) body += "<be>";
    }
    return body;
}

void BM_RenderArticle(benchmark::State& state) {
    const mt::GbkText raw(make_article(static_cast<std::size_t>(state.range(0))));
    // The title is taken once, outside the loop, so only the rendering is timed.
    const mt::GbkText title = mt::reader::extract_article_title(raw, "", "<be>");
    for (auto _ : state) {
        mt::GbkText shown = mt::reader::render_article_text(raw, title);
        benchmark::DoNotOptimize(shown.c_str());
    }
    // Throughput counts the raw article's bytes, so it compares directly with BM_Memcpy1MB.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(raw.size()));
}
BENCHMARK(BM_RenderArticle)
    ->Arg(article_size)
    ->Arg(4 * article_size)
    ->Unit(benchmark::kMillisecond);

void BM_ExtractTitle(benchmark::State& state) {
    const mt::GbkText raw(make_article(article_size));
    for (auto _ : state) {
        benchmark::DoNotOptimize(mt::reader::extract_article_title(raw, "", "<be>").c_str());
    }
}
BENCHMARK(BM_ExtractTitle)->Unit(benchmark::kMicrosecond);

void BM_Memcpy1MB(benchmark::State& state) {
    const std::string source(article_size, 'x');
    std::string target(article_size, '\0');
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), article_size);
        benchmark::DoNotOptimize(target.data());
        // Makes the copied bytes count as observed, so the copy cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * article_size);
}
BENCHMARK(BM_Memcpy1MB)->Unit(benchmark::kMicrosecond);

}  // namespace
