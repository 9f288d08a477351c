#include "player/Clip.h"

#include <algorithm>
#include <cctype>

#include "player/CaseFold.h"
#include "player/Script.h"
#include "player/ShapeBuilder.h"
#include "player/Sounds.h"

namespace player {

namespace {

render::ColorTransform ToRender(const swf::CxForm& c) {
  return {c.mulR / 256.0f, c.mulG / 256.0f, c.mulB / 256.0f, c.mulA / 256.0f,
          float(c.addR),   float(c.addG),   float(c.addB),   float(c.addA)};
}

render::BlendMode ToBlend(uint8_t mode) {
  if (mode <= 1 || mode > 14) return render::BlendMode::Normal;
  return render::BlendMode(mode - 1);
}

// An object leaves its parent's list: scripts that still hold it see no parent.
void Detach(const std::shared_ptr<DisplayObject>& o) {
  if (o) o->parent = nullptr;
}

}  // namespace

std::string Lower(std::string s) { return FoldCase(s); }

DisplayObject::~DisplayObject() {
  ctx->scriptBytes -= accounted;
  if (vars != nullptr) ctx->withVars.erase(this);
  if (scripted) --ctx->liveScripted;
}

EditTextData* DisplayObject::MutableField() {
  if (!field) {
    const EditTextData* e = Field();
    if (e == nullptr || character == nullptr || character->kind != Character::Kind::EditText) return nullptr;
    field = std::make_shared<EditTextData>(*e);
  }
  return field.get();
}

void DisplayObject::Account() {
  size_t bytes = 0;
  if (field) {
    bytes += sizeof(EditTextData) + field->text.size();
    for (const auto& run : field->runs) bytes += sizeof(TextRun) + run.glyphs.size() * sizeof(run.glyphs[0]);
  }
  if (drawing) bytes += drawing->Points() * 2 * sizeof(render::Point);
  ctx->scriptBytes = ctx->scriptBytes - accounted + bytes;
  accounted = bytes;
}

Object* DisplayObject::Vars() {
  if (vars == nullptr && ctx->objectBudget > 0) {
    --ctx->objectBudget;
    vars = ctx->heap.New();
    if (vars != nullptr) {
      ctx->withVars.insert(this);
      vars->proto = clip ? ctx->movieClipProto : ctx->textFieldProto;
    }
  }
  return vars;
}

Clip::Clip(Context& context, const Timeline& tl, Clip* parentClip, DisplayObject* ownerObject)
    : ctx(context), timeline(tl), parent(parentClip), owner(ownerObject),
      nesting(parentClip ? parentClip->nesting + 1 : 0), bornTick(context.tick) {
  ++ctx.liveClips;
}

Clip::~Clip() {
  // Objects that outlive this clip (held by a running script) have no parent any more.
  for (auto& entry : list) Detach(entry.second);
  StopClipSounds(ctx, *this);
  --ctx.liveClips;
}

int Clip::Total() const { return std::max(1, timeline.totalFrames); }

void Clip::Start() {
  size_t mark = ctx.actionQueue.size();
  ApplyFrame(0);
  frame = 0;
  QueueActions(mark);
}

void Clip::ApplyFrame(int f) {
  if (f < 0 || size_t(f) >= timeline.frames.size()) return;
  if (!timeline.frames[size_t(f)].commands.empty()) ctx.changed = true;
  for (const auto& c : timeline.frames[size_t(f)].commands) {
    if (ctx.commandBudget <= 0) return;
    --ctx.commandBudget;
    if (c.remove) {
      auto it = list.find(c.place.depth);
      if (it == list.end()) continue;
      std::shared_ptr<DisplayObject> gone = std::move(it->second);
      list.erase(it);
      Detach(gone);
    } else {
      Place(c.place, c.clipEvents);
    }
  }
}

void Clip::SetCharacter(DisplayObject& obj, uint16_t id) {
  obj.characterId = id;
  obj.character = ctx.movie->Find(id);
  obj.clip.reset();
  obj.field.reset();
  obj.morphRatio = -1;
  obj.morphGeometry.reset();
  if (obj.character != nullptr && obj.character->kind == Character::Kind::Sprite && obj.character->timeline &&
      nesting < kMaxClipNesting && ctx.liveClips < kMaxLiveClips && ctx.creationBudget > 0) {
    --ctx.creationBudget;
    obj.clip = std::make_unique<Clip>(ctx, *obj.character->timeline, this, &obj);
    if (!ctx.classes.empty()) ConstructClip(ctx, obj);
    obj.clip->Start();
  }
  if (obj.character != nullptr && obj.character->kind == Character::Kind::EditText && obj.character->editText &&
      !obj.character->editText->variable.empty() && ctx.boundFields.size() < size_t(kMaxLiveClips)) {
    ctx.boundFields.push_back(obj.weak_from_this());
    SyncField(ctx, obj);
  }
}

void Clip::Place(const swf::PlaceObject& p, const std::shared_ptr<const std::vector<ClipEvent>>& clipEvents) {
  auto it = list.find(p.depth);
  std::shared_ptr<DisplayObject> obj;  // held: the scripts of a new sprite may change this list
  bool newCharacter = false;
  if (p.hasCharacter && (!p.move || it == list.end())) {
    // A new object: what was at the depth goes.
    obj = std::make_shared<DisplayObject>(ctx);
    obj->parent = this;
    obj->depth = p.depth;
    if (it != list.end()) {
      Detach(it->second);
      it->second = obj;
    } else {
      list.emplace(p.depth, obj);
    }
    newCharacter = true;
  } else if (it == list.end()) {
    return;  // nothing to modify
  } else {
    obj = it->second;
    newCharacter = p.hasCharacter && p.characterId != obj->characterId;
  }
  if (p.hasMatrix) {
    obj->matrix = player::ToRender(p.matrix);
    obj->hasTransform = false;
  }
  if (p.hasCxForm) obj->colors = ToRender(p.cxForm);
  if (p.hasRatio) obj->ratio = p.ratio;
  if (p.hasClipDepth) obj->clipDepth = p.clipDepth;
  if (p.hasBlendMode) obj->blend = ToBlend(p.blendMode);
  if (p.hasVisible) obj->visible = p.visible;
  if (p.hasName) obj->name = p.name;
  if (p.hasBackground) {
    obj->hasBackground = true;
    obj->background = player::ToRender(p.background);
  }
  if (p.hasFilters) obj->filters = p.filters;
  if (newCharacter) {
    obj->clipEvents = clipEvents;
    if (!p.hasName && obj->name.empty()) {
      // Unnamed sprites and text fields get the names the original player gave them.
      const Character* c = ctx.movie->Find(p.characterId);
      if (c != nullptr && (c->kind == Character::Kind::Sprite || c->kind == Character::Kind::EditText))
        obj->name = "instance" + std::to_string(++ctx.instanceCount);
    }
    SetCharacter(*obj, p.characterId);
    if (obj->clip && obj->clipEvents) {
      if (!obj->enterFrameListed) {
        obj->enterFrameListed = true;
        ctx.withEnterFrame.push_back(obj);
      }
      RunClipEvents(*obj, ClipEvent::kInitialize | ClipEvent::kConstruct | ClipEvent::kLoad);
    }
  }
}

void Clip::QueueActions(size_t at) {
  if (gotoNesting >= kMaxGotoNesting || size_t(frame) >= timeline.frames.size()) return;
  PlayFrameSounds(*this);
  const Frame& f = timeline.frames[size_t(frame)];
  std::vector<QueuedBlock> blocks;
  for (const auto& block : f.initActions) blocks.push_back({owner->weak_from_this(), block});
  for (const auto& block : f.actions) blocks.push_back({owner->weak_from_this(), block});
  if (blocks.empty() || ctx.actionQueue.size() + blocks.size() > size_t(kMaxQueuedBlocks)) return;
  auto where = ctx.actionQueue.begin() + long(std::min(at, ctx.actionQueue.size()));
  ctx.actionQueue.insert(where, blocks.begin(), blocks.end());
}

void Clip::Apply(const TimelineAction& a) {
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

DisplayObject* Clip::ChildNamed(const std::string& name, bool caseSensitive) const {
  if (name.empty()) return nullptr;
  // A long list costs scripts that look names up in it: the work stays within the tick's budget.
  ctx.Charge(list.size() / 8);
  auto same = [caseSensitive](const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    if (caseSensitive) return a == b;
    bool ascii = true;
    for (size_t i = 0; i < a.size(); ++i) {
      const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
      ascii = ascii && x < 0x80 && y < 0x80;
      if (ascii && std::tolower(x) != std::tolower(y)) return false;
    }
    return ascii || FoldCase(a) == FoldCase(b);  // letters beyond ASCII fold as the original's did
  };
  for (const auto& entry : list) {
    if (same(entry.second->name, name)) return entry.second.get();
  }
  return nullptr;
}

Clip* Clip::Root() {
  Clip* c = this;
  while (c->parent != nullptr) c = c->parent;
  return c;
}

DisplayObject* Clip::Resolve(const std::string& path) {
  DisplayObject* d = owner;
  size_t i = 0;
  char separator = path.find('/') != std::string::npos || path == "." || path == ".." ? '/' : '.';
  if (!path.empty() && path[0] == '/') {
    d = Root()->owner;
    i = 1;
  }
  while (d != nullptr && i <= path.size()) {
    size_t end = path.find(separator, i);
    if (end == std::string::npos) end = path.size();
    std::string name = Lower(path.substr(i, end - i));
    i = end + 1;
    if (name.empty() || name == "." || name == "this") continue;
    Clip* c = d->clip.get();
    if (c == nullptr) return nullptr;  // only timelines have children
    if (name == "_root" || name == "_level0") {
      d = c->Root()->owner;
    } else if (name == ".." || name == "_parent") {
      d = c->parent != nullptr ? c->parent->owner : nullptr;
    } else {
      d = c->ChildNamed(name, false);
    }
  }
  return d;
}

void Clip::Goto(int target) {
  target = std::clamp(target, 0, Total() - 1);
  if (target == frame) return;
  size_t mark = ctx.actionQueue.size();
  if (target > frame) {
    for (int f = frame + 1; f <= target; ++f) ApplyFrame(f);
  } else {
    // Going back rebuilds the list from frame 0. Sprites that stay at their depth with the same
    // character keep their state; objects made by scripts stay.
    ctx.changed = true;
    std::map<int32_t, std::shared_ptr<DisplayObject>> old = std::move(list);
    list.clear();
    for (auto& entry : old) Detach(entry.second);
    for (int f = 0; f <= target; ++f) ApplyFrame(f);
    for (auto& [depth, obj] : list) {
      auto it = old.find(depth);
      if (it == old.end() || !it->second->clip || it->second->scripted || it->second->characterId != obj->characterId)
        continue;
      std::shared_ptr<DisplayObject> keep = it->second;
      keep->matrix = obj->matrix;
      keep->colors = obj->colors;
      keep->ratio = obj->ratio;
      keep->clipDepth = obj->clipDepth;
      keep->blend = obj->blend;
      keep->filters = obj->filters;
      keep->visible = obj->visible;
      keep->name = obj->name;
      keep->hasTransform = false;
      keep->parent = this;
      Detach(obj);
      obj = keep;
    }
    for (auto& [depth, obj] : old) {
      if (obj->scripted && list.find(depth) == list.end()) {
        obj->parent = this;
        list.emplace(depth, obj);
      }
    }
  }
  frame = target;
  ++gotoNesting;
  QueueActions(mark);
  --gotoNesting;
}

void Clip::Step(bool loop) {
  if (!playing) return;
  if (frame + 1 < Total()) {
    size_t mark = ctx.actionQueue.size();
    ApplyFrame(frame + 1);
    ++frame;
    QueueActions(mark);
  } else if (!loop) {
    playing = false;
  } else if (Total() > 1) {
    Goto(0);
  }
}

void Clip::StepChildren() {
  // A snapshot: scripts run while stepping may change this list.
  std::vector<std::shared_ptr<DisplayObject>> children;
  // From the top depth down, as the original player steps them.
  for (auto entry = list.rbegin(); entry != list.rend(); ++entry) {
    if (entry->second->clip && entry->second->clip->bornTick != ctx.tick) children.push_back(entry->second);
  }
  for (const auto& child : children) {
    if (child->parent != this || !child->clip) continue;  // removed meanwhile
    child->clip->Step(true);
    if (child->clip) child->clip->StepChildren();
  }
}

std::shared_ptr<DisplayObject> Clip::AddScripted(int32_t key, const std::string& name) {
  auto obj = std::make_shared<DisplayObject>(ctx);
  obj->parent = this;
  obj->depth = key;
  obj->name = name;
  obj->scripted = true;
  ++ctx.liveScripted;
  auto& slot = list[key];
  Detach(slot);
  slot = obj;
  ctx.changed = true;
  return obj;
}

std::string TargetPath(const DisplayObject& obj, bool dots) {
  std::vector<const std::string*> names;
  const DisplayObject* d = &obj;
  for (int guard = 0; d != nullptr && d->parent != nullptr && guard < 64; ++guard) {
    names.push_back(&d->name);
    d = d->parent->owner;
  }
  std::string out = dots ? "_level0" : "";
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    out += dots ? "." : "/";
    out += **it;
  }
  if (out.empty()) out = "/";
  return out;
}

}  // namespace player
