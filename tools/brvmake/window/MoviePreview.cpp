#include "tools/brvmake/window/MoviePreview.h"

#include "authoring/MovieFacts.h"
#include "authoring/Project.h"

namespace brvmake {

namespace {
constexpr int kWidth = 400, kStageHeight = 300;
}

MoviePreview::MoviePreview(forms::TWinControl* parent, int left, int top)
    : stage_(parent), play_(parent), position_(parent), frame_(parent), facts_(parent) {
  stage_.SetBounds(left, top, kWidth, kStageHeight);
  stage_.SetBevelOuter(forms::bvLowered);
  stage_.SetColor(forms::clBlack);
  flash_ = std::make_unique<TShockwaveFlash>(stage_.Handle());
  flash_->SetBounds(1, 1, kWidth - 2, kStageHeight - 2);

  play_.SetBounds(left, top + kStageHeight + 8, 75, 25);
  play_.SetCaption("&Play");
  play_.OnClick = [this](forms::TObject*) { TogglePlaying(); };
  position_.SetBounds(left + 80, top + kStageHeight + 6, 220, 28);
  position_.OnChange = [this](forms::TObject*) {
    if (frames_ == 0) return;
    flash_->GotoFrame(position_.Position());
    if (playing_) TogglePlaying();
    ShowPosition();
  };
  frame_.SetBounds(left + 305, top + kStageHeight + 13, 95, 17);
  frame_.SetAutoSize(false);

  facts_.SetBounds(left, top + kStageHeight + 42, kWidth, 110);
  facts_.SetAutoSize(false);
  facts_.SetWordWrap(true);
  facts_.SetShowAccelChar(false);

  ticker_.SetInterval(100);
  ticker_.OnTimer = [this](forms::TObject*) { ShowPosition(); };
  Load("");
}

void MoviePreview::Load(const std::string& moviePath) {
  flash_->SetMovie(moviePath);
  frames_ = flash_->TotalFrames();
  playing_ = frames_ > 0;
  play_.SetCaption(playing_ ? "&Stop" : "&Play");
  play_.SetEnabled(frames_ > 0);
  position_.SetEnabled(frames_ > 0);
  position_.SetRange(1, frames_ > 0 ? frames_ : 1);

  std::string text;
  if (moviePath.empty()) {
    text = "No movie yet: choose one, or drop a .swf file on this window.";
  } else {
    std::optional<authoring::Bytes> bytes = authoring::ReadWholeFile(moviePath);
    const authoring::MovieFacts facts =
        bytes ? authoring::DescribeMovie(*bytes) : authoring::MovieFacts{false, "the file cannot be read"};
    for (const std::string& line : authoring::DescribeMovieLines(facts)) text += line + "\r\n";
  }
  facts_.SetCaption(text);
  ShowPosition();
}

void MoviePreview::TogglePlaying() {
  if (frames_ == 0) return;
  playing_ = !playing_;
  if (playing_) flash_->Play();
  else flash_->Stop();
  play_.SetCaption(playing_ ? "&Stop" : "&Play");
}

void MoviePreview::ShowPosition() {
  const int frame = flash_->CurrentFrame();
  if (!position_.Tracking()) position_.SetPosition(frame);
  const std::string text = frames_ > 0 ? "Frame " + std::to_string(frame) + " of " + std::to_string(frames_) : "";
  if (frame_.Caption() != text) frame_.SetCaption(text);
}

}  // namespace brvmake
