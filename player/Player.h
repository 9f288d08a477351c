// Plays a loaded SWF movie: the main timeline, sprites, frame actions, and drawing through the
// render::Renderer interface. Platform-free; a null renderer serves tests.
//
// Frame numbers are 1-based everywhere: the first frame is 1.
//
// Frame scripts (ActionScript 1 and 2 as SWF 4 to 8 encode it) run in a bounded interpreter:
// variables and paths, functions, objects and arrays, clip and text field properties, setMask,
// onEnterFrame, the drawing API, a few globals (Math, getTimer, random, Color, ...). Timeline moves
// (stop, play, goto...) asked of another timeline run at the end of the tick. What the interpreter
// does not know is skipped: unknown actions by their length, unknown functions give undefined.
// Sound: event sounds and stream sounds of the timelines, stopAllSounds and the Sound object,
// mixed on demand (MixAudio); see player/Sounds.h.
// To stay finite on hostile movies a tick runs at most 200,000 actions, calls nest at most 64
// deep, strings grow to 1 MB at most and scripts create a bounded number of objects and clips;
// sprites nest at most 32 deep. Time comes from a Clock (player/Clock.h): movie time counts ticks,
// Date reads the wall clock and zone it gives; random follows a seeded sequence.
//
// Failures: a script's own errors, an uncaught `throw` and the limits above end that script only;
// nothing of them leaves the player. The calls below throw nothing but std::bad_alloc when the
// machine's memory runs out (the constructor, Advance, GotoFrame and Render allocate). After such
// a throw from Advance or GotoFrame the player stays usable: every display object and script
// object is valid, the frame may be partly applied (some placements or actions of that tick not
// done), and it may be advanced, drawn or destroyed. A constructor that throws leaves nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "player/Clock.h"
#include "player/TextCommand.h"
#include "render/Renderer.h"

namespace fonts {
class DeviceFonts;  // the machine's fonts
}

namespace player {

class Movie;  // a loaded movie: header, dictionary, timelines
struct Clip;     // a timeline being played (the main one, or a sprite instance)
struct Context;  // what the clips of one player share
struct DisplayObject;

// Loads whatever can be parsed. Never throws on bad data, never crashes or hangs on any byte string;
// returns null only when nothing usable was found (not SWF, unreadable header). Tags that
// cannot be parsed, and what needs video, are skipped; sounds in formats we do not play (Nellymoser,
// Speex) are silent.
//
// `deviceFonts`, when given, draws text fields whose font the movie names without embedding its
// glyphs in the machine's fonts; without it such text is not drawn.
std::shared_ptr<const Movie> LoadMovie(const uint8_t* data, size_t size,
                                       std::shared_ptr<fonts::DeviceFonts> deviceFonts = nullptr);

// Receives what scripts print with trace(), one call at a time, the value already converted to a
// string as the movie's SWF version converts it (UTF-8 for SWF 6 and later).
using TraceSink = std::function<void(const std::string& line)>;

// What scripts take from outside the movie: the time and the seed of their random numbers.
struct ScriptEnvironment {
  std::shared_ptr<Clock> clock;  // null: MachineClock()
  uint64_t randomSeed = 0;       // 0: the player's fixed seed (the same numbers every run)
  // Reads a file that a script loads (XML.load) by the path the movie gives, relative to the
  // movie's folder: true with its bytes, false when there is none or it may not be read. Null:
  // loads fail. Called between ticks; it should not throw.
  std::function<bool(const std::string& path, std::string& bytes)> readFile;
};

class Player {
 public:
  // `movie` must not be null. The new player shows frame 1 with its actions run, playing and looping.
  // Scripts run at most `actionsPerTick` actions a tick (0: the default of 200,000, also the most);
  // a smaller allowance ends runaway scripts sooner. `trace`, when given, gets every trace() call,
  // frame 1's included. `environment` gives the clock and the random seed.
  explicit Player(std::shared_ptr<const Movie> movie, int actionsPerTick = 0, TraceSink trace = nullptr,
                  ScriptEnvironment environment = {});
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  int StageWidth() const;            // whole pixels: the stage rectangle rounded down (at least 1)
  int StageHeight() const;
  double FrameRate() const;          // frames per second: 12 for 0, else clamped to 1..120
  render::Rgba BackgroundColor() const;  // SetBackgroundColor, or white when the movie sets none
  // The frames the file holds (at least 1), whatever count its header declares.
  int TotalFrames() const;
  int CurrentFrame() const;          // 1-based: the first frame is 1
  // 1-based, clamped; that frame is shown and its actions run (they may stop or start playback;
  // otherwise the play state is left as it was).
  void GotoFrame(int frame);
  void Play();
  void Stop();
  bool IsPlaying() const;
  void SetLoop(bool loop);           // off: the main timeline stops at its last frame
  bool Loop() const;
  // One tick: the main timeline (when playing) and sprites step, frame actions run. At the last
  // frame the main timeline goes back to frame 1 when looping, else it stops there.
  void Advance();
  // Whether the last Advance or GotoFrame changed what Render draws (true for a new player). A
  // caller may skip redrawing a frame that did not change.
  bool DisplayChanged() const;
  // Draws the display list back to front; the background is not drawn (the caller clears to
  // BackgroundColor()). stageToDevice maps stage pixels (not twips) to device pixels.
  void Render(render::Renderer& renderer, const render::Matrix& stageToDevice) const;

  // Input from the user, between ticks, as the original player took it: the pointer in stage
  // pixels (0,0 the stage's top-left corner), its main button, and keys by key code (Key.getCode:
  // 65 for A, 9 for Tab, 37 for the left arrow) with the character each types (Key.getAscii; 0 for
  // none). Each call runs the handlers it concerns at once (onClipEvent(mouseMove ...), clips'
  // onMouseMove ..., the listeners of Mouse and Key) and what they queued; _xmouse, _ymouse and
  // Key.isDown read the state it leaves. A screensaver gives none: any input ends it. They throw
  // as Advance does and leave the player as Advance leaves it.
  void PointerMove(double x, double y);
  // Device pixels per stage pixel of the picture the pointer moves over (1 until set; what is no
  // positive finite number leaves it): _xmouse and _ymouse round as the original did in them.
  void SetPointerScale(double devicePixelsPerStagePixel);
  void PointerDown();
  void PointerUp();
  void KeyDown(int code, int ascii);
  void KeyUp(int code, int ascii);
  // Text typed (UTF-8) and editing commands for the focused text field, whose onChanged runs after
  // each change; copy, cut and paste use the player's own clipboard, which SetClipboard fills (the
  // system's clipboard is never read or written). Thrown and left as the calls above.
  void TypeText(const std::string& utf8);
  void EditText(TextCommand command);
  void SetClipboard(const std::string& text);
  // The mouse wheel turned by `lines` (positive: away from the user): Mouse's listeners'
  // onMouseWheel(lines). Thrown and left as the calls above.
  void Wheel(double lines);
  // The window showing the movie lost the keyboard: the object whose focus the Tab key showed
  // gets onRollOut, then the focus goes (onKillFocus). Thrown and left as the calls above.
  void WindowFocusLost();

  // Sound: 44.1 kHz 16-bit stereo. After each Advance (and once for the first frame) the caller
  // asks how long the frame now shown lasts on the audio clock (FrameAudioLength, once per frame)
  // and takes that many frames with MixAudio, which writes 2 * `frames` samples into `out` and
  // moves the playing sounds on; silence when nothing plays. Never throws.
  // A frame lasts 1/FrameRate() s, but while a stream sound plays on the main timeline the
  // timeline follows the sound's clock: a frame lasts as long as the stream's block for it.
  size_t FrameAudioLength();
  void MixAudio(int16_t* out, size_t frames);
  // Off: what plays stops, no sound starts and MixAudio gives silence; the movie plays the same.
  void SetSoundEnabled(bool on);
  // Whether a stream sound plays now: its timeline is then meant to follow the audio clock.
  bool StreamSoundPlaying() const;

 private:
  void BeginTick();
  void BeginInput();
  void EndTick();
  void RunTargetedActions();

  std::shared_ptr<const Movie> movie_;
  std::unique_ptr<Context> ctx_;
  std::shared_ptr<DisplayObject> rootObject_;  // holds the main timeline
  Clip* root_ = nullptr;
  bool loop_ = true;
  double audioDue_ = 0;     // audio frames the shown frames last, by the frame rate
  uint64_t audioGiven_ = 0;  // audio frames handed out by FrameAudioLength
};

}  // namespace player
