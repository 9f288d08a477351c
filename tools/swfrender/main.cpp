// swfrender MOVIE [--frame N] [--size WxH] [--quality high|low] [-o OUT.png] [--audio OUT.wav]
// Renders frame N (1-based: the frames shown since the start, actions run) of a movie into a PNG,
// anti-aliased ("high", the default) or not ("low"). Text in fonts the movie does not embed is
// drawn in the machine's fonts. --audio writes the sound heard while frames 1..N show (44.1 kHz
// 16-bit stereo WAV). At least one of -o and --audio is needed.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "FrameRender.h"
#include "PngFile.h"
#include "WavOut.h"
#ifdef _WIN32
#include "flash/GdiFonts.h"
#else
#include "fonts/FontFiles.h"
#endif

namespace {

const char kUsage[] =
    "usage: swfrender MOVIE [--frame N] [--size WxH] [--quality high|low] [-o OUT.png] [--audio OUT.wav]\n";

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A whole decimal number in [lo, hi], or a usage error naming `what`.
int ParseInt(const std::string& text, int lo, int hi, const char* what) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    throw UsageError(std::string("bad ") + what + " \"" + text + "\"");
  int v = std::atoi(text.c_str());
  if (v < lo || v > hi) throw UsageError(std::string(what) + " out of range: " + text);
  return v;
}

struct Options {
  std::string movie, output, audio;
  swfrender::FrameRequest request;
};

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw UsageError(a + " needs a value");
      return argv[++i];
    };
    if (a == "--frame") {
      o.request.frame = ParseInt(value(), 1, 1000000, "frame");
    } else if (a == "--size") {
      std::string v = value();
      size_t x = v.find_first_of("xX");
      if (x == std::string::npos) throw UsageError("bad size \"" + v + "\" (want WxH)");
      o.request.width = ParseInt(v.substr(0, x), 1, swfrender::kMaxSide, "width");
      o.request.height = ParseInt(v.substr(x + 1), 1, swfrender::kMaxSide, "height");
    } else if (a == "--quality") {
      std::string v = value();
      if (v != "high" && v != "low") throw UsageError("bad quality \"" + v + "\" (want high or low)");
      o.request.antiAlias = v == "high";
    } else if (a == "-o") {
      o.output = value();
    } else if (a == "--audio") {
      o.audio = value();
    } else if (a.size() > 1 && a[0] == '-') {
      throw UsageError("unknown option " + a);
    } else if (o.movie.empty()) {
      o.movie = a;
    } else {
      throw UsageError("more than one movie given");
    }
  }
  if (o.movie.empty()) throw UsageError("no movie given");
  if (o.output.empty() && o.audio.empty()) throw UsageError("no output file given (-o OUT.png or --audio OUT.wav)");
  return o;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open \"" + path + "\": " + std::strerror(errno));
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("cannot read \"" + path + "\"");
  return data;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  try {
    options = Parse(argc, argv);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "swfrender: %s\n%s", e.what(), kUsage);
    return 2;
  }
  try {
#ifdef _WIN32
    options.request.deviceFonts = SystemDeviceFonts();
#else
    options.request.deviceFonts = std::make_shared<fonts::FontFiles>();
#endif
    std::vector<uint8_t> data = ReadFile(options.movie);
    std::vector<int16_t> audio;
    if (!options.audio.empty()) options.request.audio = &audio;
    options.request.draw = !options.output.empty();
    render::Image image = swfrender::RenderFrame(data.data(), data.size(), options.request);
    if (!options.output.empty()) swfrender::WritePng(options.output, image);
    if (!options.audio.empty()) swfrender::WriteWav(options.audio, audio);
  } catch (const swfrender::MovieError& e) {
    std::fprintf(stderr, "swfrender: %s: %s\n", options.movie.c_str(), e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "swfrender: %s\n", e.what());
    return 1;
  }
  return 0;
}
