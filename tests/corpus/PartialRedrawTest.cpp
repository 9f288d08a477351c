// Every corpus movie (and the sample) played frame by frame, each frame drawn only where it changed,
// in bands over threads, must give exactly the pixels of a fresh draw of the whole frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fonts/FontFiles.h"
#include "player/Player.h"
#include "render/FrameDrawer.h"
#include "render/RasterRenderer.h"

namespace corpus {
namespace {

// Enough frames for the movies to move; an odd size so that bands and scaling do not line up.
constexpr int kFrames = 40;
constexpr int kWidth = 331, kHeight = 247;

render::Matrix ShowAll(const player::Player& p) {
  const double s = std::min(double(kWidth) / p.StageWidth(), double(kHeight) / p.StageHeight());
  return render::Matrix::Translate((kWidth - p.StageWidth() * s) / 2, (kHeight - p.StageHeight() * s) / 2) *
         render::Matrix::Scale(s, s);
}

std::vector<std::string> Movies() {
  std::vector<std::string> out{BRV_SAMPLE_MOVIE};
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(BRV_CORPUS_DIR, ec)) {
    const auto movie = entry.path() / "movie.swf";
    if (std::filesystem::exists(movie)) out.push_back(movie.string());
  }
  std::sort(out.begin() + 1, out.end());
  return out;
}

TEST(PartialRedraw, CorpusFramesEqualWholeDraws) {
  auto fonts = std::make_shared<fonts::FontFiles>();
  const std::vector<std::string> movies = Movies();
  ASSERT_GT(movies.size(), 1u) << "no corpus at " << BRV_CORPUS_DIR;
  long long drawn = 0, total = 0;
  for (const std::string& path : movies) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto movie = player::LoadMovie(data.data(), data.size(), fonts);
    if (!movie) continue;
    player::Player p(movie);
    render::FrameDrawer one(1), three(3);
    for (int f = 1; f <= kFrames; ++f) {
      if (f > 1) p.Advance();
      const render::Matrix m = ShowAll(p);
      render::Image whole;
      whole.width = kWidth, whole.height = kHeight;
      whole.pixels.assign(size_t(kWidth) * kHeight, 0);
      render::RasterRenderer r(whole);
      r.Clear(p.BackgroundColor());
      p.Render(r, m);
      for (render::FrameDrawer* d : {&one, &three}) {
        render::DrawListRecorder rec;
        p.Render(rec, m);
        const auto changed = d->Draw(rec.Take(), kWidth, kHeight, p.BackgroundColor());
        if (d == &one) {
          for (const auto& c : changed) drawn += c.Area();
          total += (long long)kWidth * kHeight;
        }
        ASSERT_TRUE(d->Pixels().pixels == whole.pixels)
            << path << " frame " << f << (d == &one ? " (one thread)" : " (three threads)");
      }
    }
  }
  // Not a figure to hold to, only a sign that the comparison saw partial frames at all.
  std::printf("redrawn: %.1f %% of the pixels of %zu movies x %d frames\n", 100.0 * drawn / total, movies.size(),
              kFrames);
  EXPECT_LT(drawn, total);
}

}  // namespace
}  // namespace corpus
