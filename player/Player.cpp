#include "player/Player.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>
#include <map>

#include "player/Movie.h"
#include "player/ShapeBuilder.h"

namespace player {

namespace {

// Limits that keep hostile movies (a sprite that places itself, clips that multiply) finite.
constexpr int kMaxClipNesting = 32;
constexpr int kMaxLiveClips = 20000;
constexpr int kMaxGotoNesting = 8;
// Actions aimed at other timelines (tellTarget) run after the tick; this many at most per tick.
constexpr int kMaxTargetedActions = 256;
// Actions run per tick at most: jumps whose target frames jump again could otherwise multiply
// without end. Real movies run a handful.
constexpr int kActionBudget = 1000;
// Sprite instances created per tick at most: a sprite that places itself again and again would
// otherwise create and drop instances without end, even with few alive at a time.
constexpr int kCreationBudget = 5000;

render::ColorTransform ToRender(const swf::CxForm& c) {
  return {c.mulR / 256.0f, c.mulG / 256.0f, c.mulB / 256.0f, c.mulA / 256.0f,
          float(c.addR),   float(c.addG),   float(c.addB),   float(c.addA)};
}

render::BlendMode ToBlend(uint8_t mode) {
  if (mode <= 1 || mode > 14) return render::BlendMode::Normal;
  return render::BlendMode(mode - 1);
}

std::string Lower(std::string s) {
  for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// An action for another timeline, waiting until no display list is being walked. Its source is
// kept as the depths from the root down to the clip that ran it, found again when it runs.
struct TargetedAction {
  std::vector<uint16_t> source;
  const TimelineAction* action;
};

struct Context {
  const Movie* movie = nullptr;
  uint64_t tick = 0;
  int liveClips = 0;
  bool changed = true;  // the display list changed since the flag was last cleared
  int actionBudget = kActionBudget;      // actions left to run in this tick
  int creationBudget = kCreationBudget;  // sprite instances left to create in this tick
  std::deque<TargetedAction> targeted;
};

struct DisplayObject {
  uint16_t characterId = 0;
  const Character* character = nullptr;
  render::Matrix matrix;
  render::ColorTransform colors;
  uint16_t ratio = 0;
  uint16_t clipDepth = 0;
  render::BlendMode blend = render::BlendMode::Normal;
  bool visible = true;
  bool hasBackground = false;
  render::Rgba background;
  std::string name;  // instance name, lower-cased
  std::unique_ptr<Clip> clip;  // sprite instances
  // Morph shapes are built for the ratio last drawn.
  mutable int morphRatio = -1;
  mutable std::shared_ptr<const ShapeGeometry> morphGeometry;
};

struct Clip {
  Clip(Context& context, const Timeline& timeline, Clip* parent, uint16_t depth)
      : ctx(context), timeline(timeline), parent(parent), depth(depth),
        nesting(parent ? parent->nesting + 1 : 0), bornTick(context.tick) {
    ++ctx.liveClips;
  }
  ~Clip() { --ctx.liveClips; }

  Context& ctx;
  const Timeline& timeline;
  Clip* parent;    // null for the main timeline
  uint16_t depth;  // where it sits in its parent's list
  int nesting;
  uint64_t bornTick;
  int frame = 0;  // 0-based
  bool playing = true;
  int gotoNesting = 0;
  std::map<uint16_t, DisplayObject> list;

  int Total() const { return std::max(1, timeline.totalFrames); }

  // Shows frame 0 of a new instance and runs its actions.
  void Start() {
    ApplyFrame(0);
    frame = 0;
    RunActions();
  }

  void ApplyFrame(int f) {
    if (f < 0 || size_t(f) >= timeline.frames.size()) return;
    if (!timeline.frames[size_t(f)].commands.empty()) ctx.changed = true;
    for (const auto& c : timeline.frames[size_t(f)].commands) {
      if (c.remove) {
        list.erase(c.place.depth);
      } else {
        Place(c.place);
      }
    }
  }

  void SetCharacter(DisplayObject& obj, uint16_t id, uint16_t depth) {
    obj.characterId = id;
    obj.character = ctx.movie->Find(id);
    obj.clip.reset();
    obj.morphRatio = -1;
    obj.morphGeometry.reset();
    if (obj.character != nullptr && obj.character->kind == Character::Kind::Sprite && obj.character->timeline &&
        nesting < kMaxClipNesting && ctx.liveClips < kMaxLiveClips && ctx.creationBudget > 0) {
      --ctx.creationBudget;
      obj.clip = std::make_unique<Clip>(ctx, *obj.character->timeline, this, depth);
      obj.clip->Start();
    }
  }

  void Place(const swf::PlaceObject& p) {
    auto it = list.find(p.depth);
    DisplayObject* obj;
    if (p.hasCharacter && (!p.move || it == list.end())) {
      // A new object: what was at the depth goes.
      DisplayObject fresh;
      obj = &(list[p.depth] = std::move(fresh));
      SetCharacter(*obj, p.characterId, p.depth);
    } else if (it == list.end()) {
      return;  // nothing to modify
    } else {
      obj = &it->second;
      if (p.hasCharacter && p.characterId != obj->characterId) SetCharacter(*obj, p.characterId, p.depth);
    }
    if (p.hasMatrix) obj->matrix = ToRenderMatrix(p.matrix);
    if (p.hasCxForm) obj->colors = ToRender(p.cxForm);
    if (p.hasRatio) obj->ratio = p.ratio;
    if (p.hasClipDepth) obj->clipDepth = p.clipDepth;
    if (p.hasBlendMode) obj->blend = ToBlend(p.blendMode);
    if (p.hasVisible) obj->visible = p.visible;
    if (p.hasName) obj->name = Lower(p.name);
    if (p.hasBackground) {
      obj->hasBackground = true;
      obj->background = player::ToRender(p.background);
    }
  }

  static render::Matrix ToRenderMatrix(const swf::Matrix& m) { return player::ToRender(m); }

  void RunActions() {
    if (gotoNesting >= kMaxGotoNesting) return;
    const Frame& f = timeline.frames[size_t(frame)];
    for (const auto& a : f.actions) {
      if (ctx.actionBudget <= 0) return;
      --ctx.actionBudget;
      if (a.target.empty()) {
        Apply(a);
      } else if (ctx.targeted.size() < size_t(kMaxTargetedActions)) {
        ctx.targeted.push_back({Path(), &a});
      }
    }
  }

  void Apply(const TimelineAction& a) {
    switch (a.kind) {
      case TimelineAction::Kind::Stop: playing = false; break;
      case TimelineAction::Kind::Play: playing = true; break;
      case TimelineAction::Kind::NextFrame:
        playing = false;
        Goto(frame + 1);
        break;
      case TimelineAction::Kind::PrevFrame:
        playing = false;
        Goto(frame - 1);
        break;
      case TimelineAction::Kind::GotoFrame:
        playing = a.play;
        Goto(a.frame);
        break;
      case TimelineAction::Kind::GotoLabel: {
        auto it = timeline.labels.find(Lower(a.label));
        if (it == timeline.labels.end()) break;
        playing = a.play;
        Goto(it->second);
        break;
      }
    }
  }

  // Depths from the main timeline down to this clip.
  std::vector<uint16_t> Path() const {
    std::vector<uint16_t> path;
    for (const Clip* c = this; c->parent != nullptr; c = c->parent) path.push_back(c->depth);
    std::reverse(path.begin(), path.end());
    return path;
  }

  Clip* Child(uint16_t d) {
    auto it = list.find(d);
    return it == list.end() ? nullptr : it->second.clip.get();
  }

  Clip* ChildNamed(const std::string& name) {
    for (auto& entry : list) {
      if (entry.second.clip && entry.second.name == name) return entry.second.clip.get();
    }
    return nullptr;
  }

  Clip* Root() {
    Clip* c = this;
    while (c->parent != nullptr) c = c->parent;
    return c;
  }

  // Resolves a tellTarget path from this clip: slash syntax ("/", "/a/b", "../a", "a/b") or dot
  // syntax ("_root.a", "_parent.b", "this.c", "a.b"). "/", "_root" and "_level0" lead to the main
  // timeline, ".." and "_parent" up, "." and "this" nowhere, other names to child instances.
  // Null when the path leads nowhere.
  Clip* Resolve(const std::string& path) {
    Clip* c = this;
    size_t i = 0;
    char separator = path.find('/') != std::string::npos || path == "." || path == ".." ? '/' : '.';
    if (!path.empty() && path[0] == '/') {
      c = Root();
      i = 1;
    }
    while (c != nullptr && i <= path.size()) {
      size_t end = path.find(separator, i);
      if (end == std::string::npos) end = path.size();
      std::string name = Lower(path.substr(i, end - i));
      i = end + 1;
      if (name.empty() || name == "." || name == "this") continue;
      if (name == "_root" || name == "_level0") {
        c = Root();
      } else if (name == ".." || name == "_parent") {
        c = c->parent;
      } else {
        c = c->ChildNamed(name);
      }
    }
    return c;
  }

  // Shows frame `target` (0-based, clamped) and runs its actions. Going back rebuilds the list
  // from frame 0; sprites that stay at their depth with the same character keep their state.
  void Goto(int target) {
    target = std::clamp(target, 0, Total() - 1);
    if (target == frame) return;
    if (target > frame) {
      for (int f = frame + 1; f <= target; ++f) ApplyFrame(f);
    } else {
      ctx.changed = true;
      std::map<uint16_t, DisplayObject> old = std::move(list);
      list.clear();
      for (int f = 0; f <= target; ++f) ApplyFrame(f);
      for (auto& [depth, obj] : list) {
        auto it = old.find(depth);
        if (it != old.end() && it->second.characterId == obj.characterId && it->second.clip) {
          obj.clip = std::move(it->second.clip);
        }
      }
    }
    frame = target;
    ++gotoNesting;
    RunActions();
    --gotoNesting;
  }

  // One tick of this timeline; `loop` says whether the end goes back to frame 0.
  void Step(bool loop) {
    if (!playing) return;
    if (frame + 1 < Total()) {
      ApplyFrame(frame + 1);
      ++frame;
      RunActions();
    } else if (!loop) {
      playing = false;
    } else if (Total() > 1) {
      Goto(0);
    }
  }

  // Steps every sprite that existed before this tick, depth by depth, then their children.
  void StepChildren() {
    for (auto& entry : list) {
      Clip* child = entry.second.clip.get();
      if (child == nullptr || child->bornTick == ctx.tick) continue;
      child->Step(true);
      child->StepChildren();
    }
  }
};

namespace {

struct DrawState {
  render::Renderer& r;
  const Movie& movie;
  bool mask;  // drawing a mask's shape: no nested masks or layers, colours do not matter
};

void DrawClip(const Clip& clip, DrawState& s, const render::Matrix& m, const render::ColorTransform& cx);

struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty = true;

  void Add(const render::Matrix& m, const swf::Rect& r) {
    if (r.xMin > r.xMax || r.yMin > r.yMax) return;
    const double xs[2] = {double(r.xMin), double(r.xMax)}, ys[2] = {double(r.yMin), double(r.yMax)};
    for (double x : xs) {
      for (double y : ys) {
        double dx = m.a * x + m.c * y + m.tx, dy = m.b * x + m.d * y + m.ty;
        if (empty) {
          x0 = x1 = dx;
          y0 = y1 = dy;
          empty = false;
        } else {
          x0 = std::min(x0, dx);
          x1 = std::max(x1, dx);
          y0 = std::min(y0, dy);
          y1 = std::max(y1, dy);
        }
      }
    }
  }
};

// The object's bounds under `m`: its character's rectangle, or for a sprite what its children cover.
void AddBounds(const DisplayObject& obj, const render::Matrix& m, Box& box) {
  if (obj.character == nullptr) return;
  if (obj.clip) {
    for (const auto& entry : obj.clip->list) AddBounds(entry.second, m * entry.second.matrix, box);
    return;
  }
  box.Add(m, obj.character->bounds);
}

render::Path RectPath(double x0, double y0, double x1, double y1) {
  render::Path rect;
  rect.MoveTo(x0, y0);
  rect.LineTo(x1, y0);
  rect.LineTo(x1, y1);
  rect.LineTo(x0, y1);
  rect.Close();
  return rect;
}

void FillBackground(const DisplayObject& obj, DrawState& s, const render::Matrix& m, const render::ColorTransform& cx) {
  Box box;
  AddBounds(obj, render::Matrix(), box);
  if (box.empty) return;
  render::Paint paint;
  paint.color = obj.background;
  s.r.Fill(RectPath(box.x0, box.y0, box.x1, box.y1), render::FillRule::NonZero, paint, m, cx);
}

void DrawGeometry(const ShapeGeometry& g, DrawState& s, const render::Matrix& m, const render::ColorTransform& cx) {
  for (const auto& layer : g.layers) {
    if (layer.stroke && (layer.noHScale || layer.noVScale)) {
      // Scaled along one axis only: the width follows the other axis.
      render::Stroke stroke = layer.strokeStyle;
      double scale = layer.noHScale ? std::hypot(m.c, m.d) : std::hypot(m.a, m.b);
      stroke.width = layer.twipsWidth * scale;
      stroke.scaleStroke = false;
      s.r.StrokePath(layer.path, stroke, layer.paint, m, cx);
    } else if (layer.stroke) {
      s.r.StrokePath(layer.path, layer.strokeStyle, layer.paint, m, cx);
    } else {
      s.r.Fill(layer.path, layer.rule, layer.paint, m, cx);
    }
  }
}

void DrawRuns(const std::vector<TextRun>& runs, DrawState& s, const render::Matrix& m, const render::ColorTransform& cx) {
  render::Paint paint;
  for (const auto& run : runs) {
    if (!run.font) continue;
    paint.color = run.color;
    double scale = run.height / run.font->emSize;
    for (const auto& [glyph, x] : run.glyphs) {
      if (glyph >= run.font->glyphs.size() || run.font->glyphs[glyph].Empty()) continue;
      render::Matrix gm = m * render::Matrix::Translate(x, run.y) * render::Matrix::Scale(scale, scale);
      s.r.Fill(run.font->glyphs[glyph], render::FillRule::NonZero, paint, gm, cx);
    }
  }
}

// A text field's white background and one-pixel black border. Unrotated, the box is snapped to
// whole device pixels so that the border is one crisp pixel wide at any scale.
void DrawFieldBox(const EditTextData& e, DrawState& s, const render::Matrix& m, const render::ColorTransform& cx) {
  render::Paint white, black;
  white.color = {255, 255, 255, 255};
  black.color = {0, 0, 0, 255};
  render::Path rect = RectPath(e.bounds.xMin, e.bounds.yMin, e.bounds.xMax, e.bounds.yMax);
  if (m.b != 0 || m.c != 0) {
    if (e.hasBackground) s.r.Fill(rect, render::FillRule::NonZero, white, m, cx);
    if (e.border) {
      render::Stroke stroke;
      stroke.width = 1;
      stroke.scaleStroke = false;
      stroke.join = render::LineJoin::Miter;
      stroke.startCap = stroke.endCap = render::LineCap::Square;
      s.r.StrokePath(rect, stroke, black, m, cx);
    }
    return;
  }
  double xa = std::round(m.a * e.bounds.xMin + m.tx), xb = std::round(m.a * e.bounds.xMax + m.tx);
  double ya = std::round(m.d * e.bounds.yMin + m.ty), yb = std::round(m.d * e.bounds.yMax + m.ty);
  // The box covers the pixels from its near edges up to and including those at its far edges.
  double x0 = std::min(xa, xb), x1 = std::max(xa, xb) + 1, y0 = std::min(ya, yb), y1 = std::max(ya, yb) + 1;
  if (!(x1 - x0 < 1e7 && y1 - y0 < 1e7)) return;  // also NaN
  const render::Matrix device;
  if (e.hasBackground) s.r.Fill(RectPath(x0, y0, x1, y1), render::FillRule::NonZero, white, device, cx);
  if (e.border && x1 > x0 && y1 > y0) {
    render::Path frame = RectPath(x0, y0, x1, y1);
    if (x1 - x0 > 2 && y1 - y0 > 2) {
      // The inner hole, wound the other way.
      frame.MoveTo(x0 + 1, y0 + 1);
      frame.LineTo(x0 + 1, y1 - 1);
      frame.LineTo(x1 - 1, y1 - 1);
      frame.LineTo(x1 - 1, y0 + 1);
      frame.Close();
    }
    s.r.Fill(frame, render::FillRule::NonZero, black, device, cx);
  }
}

void DrawObject(const DisplayObject& obj, DrawState& s, const render::Matrix& m, const render::ColorTransform& cx) {
  const Character* c = obj.character;
  if (c == nullptr) return;
  switch (c->kind) {
    case Character::Kind::Shape:
      if (c->shape) DrawGeometry(*c->shape, s, m, cx);
      break;
    case Character::Kind::Morph:
      if (!c->morph) break;
      if (obj.morphRatio != obj.ratio || !obj.morphGeometry) {
        const Movie& movie = s.movie;
        BitmapLookup bitmaps = [&movie](uint16_t id) -> std::shared_ptr<const render::Image> {
          const Character* b = movie.Find(id);
          return b != nullptr ? b->bitmap : nullptr;
        };
        obj.morphGeometry = std::make_shared<ShapeGeometry>(BuildMorph(c->morph->shape, obj.ratio / 65535.0, bitmaps));
        obj.morphRatio = obj.ratio;
      }
      DrawGeometry(*obj.morphGeometry, s, m, cx);
      break;
    case Character::Kind::Bitmap: {
      if (!c->bitmap) break;
      render::Path rect = RectPath(0, 0, c->bitmap->width * 20.0, c->bitmap->height * 20.0);
      render::Paint paint;
      paint.kind = render::Paint::Kind::Bitmap;
      paint.bitmap = c->bitmap;
      paint.bitmapMatrix = render::Matrix::Scale(20, 20);
      paint.repeat = false;
      s.r.Fill(rect, render::FillRule::NonZero, paint, m, cx);
      break;
    }
    case Character::Kind::Text:
      if (c->text) DrawRuns(c->text->runs, s, m * c->text->matrix, cx);
      break;
    case Character::Kind::EditText: {
      if (!c->editText) break;
      const EditTextData& e = *c->editText;
      // As a mask, a text field masks with its glyphs only.
      if ((e.border || e.hasBackground) && !s.mask) DrawFieldBox(e, s, m, cx);
      DrawRuns(e.runs, s, m, cx);
      break;
    }
    case Character::Kind::Sprite:
      if (obj.clip) DrawClip(*obj.clip, s, m, cx);
      break;
  }
}

void DrawClip(const Clip& clip, DrawState& s, const render::Matrix& m, const render::ColorTransform& cx) {
  std::vector<uint16_t> masks;  // clip depths of the masks in force, innermost last
  for (const auto& [depth, obj] : clip.list) {
    while (!masks.empty() && depth > masks.back()) {
      s.r.PopMask();
      masks.pop_back();
    }
    if (!obj.visible) continue;
    render::Matrix om = m * obj.matrix;
    render::ColorTransform ocx = cx * obj.colors;
    if (obj.clipDepth > 0) {
      if (s.mask) continue;
      s.r.BeginMask();
      s.mask = true;
      DrawObject(obj, s, om, ocx);
      s.mask = false;
      s.r.EndMask();
      // A nested mask ends no later than the one around it.
      masks.push_back(masks.empty() ? obj.clipDepth : std::min(obj.clipDepth, masks.back()));
      continue;
    }
    bool layer = !s.mask && obj.blend != render::BlendMode::Normal;
    if (layer) s.r.PushLayer(obj.blend);
    if (obj.hasBackground && !s.mask) FillBackground(obj, s, om, ocx);
    DrawObject(obj, s, om, ocx);
    if (layer) s.r.PopLayer();
  }
  for (size_t i = 0; i < masks.size(); ++i) s.r.PopMask();
}

}  // namespace

Player::Player(std::shared_ptr<const Movie> movie) : movie_(std::move(movie)) {
  ctx_ = std::make_unique<Context>();
  ctx_->movie = movie_.get();
  root_ = std::make_unique<Clip>(*ctx_, movie_->main, nullptr, 0);
  root_->Start();
  RunTargetedActions();
}

Player::~Player() {
  root_.reset();
}

int Player::StageWidth() const {
  const swf::Rect& r = movie_->header.frameSize;
  return std::max(1, int((int64_t(r.xMax) - r.xMin) / 20));
}

int Player::StageHeight() const {
  const swf::Rect& r = movie_->header.frameSize;
  return std::max(1, int((int64_t(r.yMax) - r.yMin) / 20));
}

double Player::FrameRate() const {
  double rate = movie_->header.frameRate;
  if (!(rate > 0)) return 12;  // Flash's own default
  return std::clamp(rate, 1.0, 120.0);
}

render::Rgba Player::BackgroundColor() const { return movie_->background; }
int Player::TotalFrames() const { return root_->Total(); }
int Player::CurrentFrame() const { return root_->frame + 1; }

void Player::GotoFrame(int frame) {
  ctx_->changed = false;
  ctx_->actionBudget = kActionBudget;
  ctx_->creationBudget = kCreationBudget;
  ++ctx_->tick;
  root_->Goto(frame - 1);
  RunTargetedActions();
}

void Player::Play() { root_->playing = true; }
void Player::Stop() { root_->playing = false; }
bool Player::IsPlaying() const { return root_->playing; }
void Player::SetLoop(bool loop) { loop_ = loop; }
bool Player::Loop() const { return loop_; }

bool Player::DisplayChanged() const { return ctx_->changed; }

void Player::Advance() {
  ctx_->changed = false;
  ctx_->actionBudget = kActionBudget;
  ctx_->creationBudget = kCreationBudget;
  ++ctx_->tick;
  root_->Step(loop_);
  root_->StepChildren();
  RunTargetedActions();
}

void Player::RunTargetedActions() {
  int budget = kMaxTargetedActions;
  while (!ctx_->targeted.empty() && budget-- > 0) {
    TargetedAction t = std::move(ctx_->targeted.front());
    ctx_->targeted.pop_front();
    Clip* source = root_.get();
    for (uint16_t d : t.source) {
      source = source->Child(d);
      if (source == nullptr) break;
    }
    Clip* target = source != nullptr ? source->Resolve(t.action->target) : nullptr;
    if (target != nullptr) target->Apply(*t.action);
  }
  ctx_->targeted.clear();
}

void Player::Render(render::Renderer& renderer, const render::Matrix& stageToDevice) const {
  const swf::Rect& r = movie_->header.frameSize;
  render::Matrix m = stageToDevice * render::Matrix::Scale(1 / 20.0, 1 / 20.0) * render::Matrix::Translate(-r.xMin, -r.yMin);
  DrawState s{renderer, *movie_, false};
  DrawClip(*root_, s, m, render::ColorTransform());
}

}  // namespace player
