// The full-screen window's loop watchdog, apart from any window so it can be exercised with a fake
// movie. Platform-free.
#pragma once

#include <cstdint>

namespace brvsaver {

constexpr int kLoopedBelowFrames = 5;  // shorter movies loop by the control and are never touched

// Looping is left to the control only for short movies; longer ones play once and the watchdog
// restarts them.
inline bool LoopFor(int32_t totalFrames) { return totalFrames < kLoopedBelowFrames; }

// One tick. Movie offers ReadyState(), TotalFrames(), CurrentFrame(), GotoFrame(int), Play(); frames
// are numbered as GotoFrame takes them. lastFrame is the frame seen at the previous tick.
template <class Movie>
void WatchdogTick(Movie& movie, bool interactive, int32_t& lastFrame) {
  if (movie.ReadyState() != 4) return;
  if (interactive) return;
  if (movie.TotalFrames() < kLoopedBelowFrames) return;
  if (movie.CurrentFrame() != lastFrame) {
    lastFrame = movie.CurrentFrame();
    return;
  }
  // Standing still: in the first half it is a stop inside the movie, so push it on by one frame;
  // in the second half it has reached its end, so start it again.
  const int32_t half = movie.TotalFrames() / 2;
  if (movie.CurrentFrame() < half) {
    movie.GotoFrame(movie.CurrentFrame() + 1);
    movie.Play();
  } else {
    lastFrame = 1;
    movie.GotoFrame(1);
    movie.Play();
  }
}

}  // namespace brvsaver
