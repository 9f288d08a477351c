// LoadMovie: walks the tag stream once, building the dictionary and the timelines.
#include <algorithm>
#include <cctype>

#include "player/Bitmaps.h"
#include "player/DeviceText.h"
#include "player/Movie.h"
#include "player/Player.h"
#include "player/ShapeBuilder.h"
#include "player/Text.h"
#include "swf/Button.h"
#include "swf/Tags.h"

namespace player {
namespace {

// Nested sprites deeper than this are dropped: sprites inside sprites are legal but a real movie
// never nests definitions, and the limit keeps hostile input from recursing without end.
constexpr int kMaxSpriteNesting = 4;

std::string Lower(std::string s) {
  for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

class Loader {
 public:
  explicit Loader(Movie& movie) : movie_(movie) {}

  // Reads the control and definition tags of one timeline (the main one or a sprite's).
  void ReadTimeline(const uint8_t* data, size_t size, Timeline& timeline, int nesting) {
    swf::TagIterator tags(data, size);
    swf::Tag tag;
    Frame frame;
    // Commands after the last ShowFrame (a cut file) make one more frame, which the declared
    // frame count may cut off again.
    bool pending = false;
    while (tags.Next(tag)) {
      try {
        switch (tag.code) {
          case swf::kShowFrame:
            timeline.frames.push_back(std::move(frame));
            frame = Frame();
            pending = false;
            break;
          case swf::kPlaceObject:
          case swf::kPlaceObject2:
          case swf::kPlaceObject3: {
            int version = tag.code == swf::kPlaceObject ? 1 : tag.code == swf::kPlaceObject2 ? 2 : 3;
            FrameCommand c;
            bool clipActions = version >= 2 && tag.body.Remaining() > 0 && (tag.body.Current()[0] & 0x80);
            c.place = swf::ReadPlaceObject(tag.body, version);
            if (clipActions) c.clipEvents = ReadClipActions(tag.body);
            frame.commands.push_back(std::move(c));
            pending = true;
            break;
          }
          case swf::kRemoveObject:
          case swf::kRemoveObject2: {
            FrameCommand c;
            c.remove = true;
            if (tag.code == swf::kRemoveObject) tag.body.U16();
            c.place.depth = tag.body.U16();
            c.afterActions = !frame.actions.empty();
            frame.commands.push_back(std::move(c));
            pending = true;
            break;
          }
          case swf::kDoAction:
            frame.actions.push_back(Block(tag.body));
            pending = true;
            break;
          case swf::kDoInitAction:
            // Only the main timeline runs them; the sprite named is not waited for.
            if (nesting == 0) {
              tag.body.U16();
              frame.initActions.push_back(Block(tag.body));
            }
            break;
          case swf::kFrameLabel:
            timeline.labels.emplace(LabelKey(tag.body.String()), int(timeline.frames.size()));
            break;
          case swf::kDefineSprite:
            if (nesting < kMaxSpriteNesting) ReadSprite(tag.body, nesting + 1);
            break;
          default:
            if (IsTimelineSoundTag(tag.code)) {
              ReadTimelineSoundTag(tag.code, tag.body, frame, timeline);
            } else {
              if (nesting == 0) mainFrame_ = int(timeline.frames.size());
              ReadDefinition(tag);
            }
            break;
        }
      } catch (const swf::ParseError&) {
        // A damaged tag is dropped; the rest of the movie still plays.
      } catch (const std::bad_alloc&) {
      }
    }
    const bool partial = pending;
    if (pending || timeline.frames.empty()) timeline.frames.push_back(std::move(frame));
    // The frames present play, whatever the header declares (the original loops through all of
    // them, more or fewer).
    timeline.totalFrames = int(timeline.frames.size());
    // A sprite cut short (no End tag, or tags after its last ShowFrame) is still loading as far
    // as the player knows: it stops at its last frame instead of looping.
    timeline.complete = nesting == 0 || (tags.Ended() && !partial);
  }

 private:
  int mainFrame_ = 0;  // the main timeline's frame being read (0-based)

  // CLIPACTIONS after a placement's fields: the handlers for load, enterFrame and their like.
  // What is cut short keeps the handlers read before.
  std::shared_ptr<const std::vector<ClipEvent>> ReadClipActions(swf::Reader& r) const {
    auto events = std::make_shared<std::vector<ClipEvent>>();
    const bool wide = movie_.header.version >= 6;
    try {
      r.U16();  // reserved
      // Every event used: a handler runs only on the events listed here too.
      const uint32_t used = wide ? r.U32() : r.U16();
      for (;;) {
        uint32_t flags = wide ? r.U32() : r.U16();
        if (flags == 0) break;
        size_t size = r.U32();
        swf::Reader body = r.Sub(size);
        if (flags & 0x00020000) body.U8();  // the key of a key press
        ClipEvent e;
        e.events = flags & used;
        e.actions = Block(body);
        events->push_back(std::move(e));
      }
    } catch (const swf::ParseError&) {
    }
    if (events->empty()) return nullptr;
    return events;
  }

  static ActionBlock Block(const swf::Reader& body) {
    return std::make_shared<const std::vector<uint8_t>>(body.Current(), body.Current() + body.Remaining());
  }

  void ReadSprite(swf::Reader& r, int nesting) {
    uint16_t id = r.U16();
    r.U16();  // the declared frame count: the frames present play
    auto timeline = std::make_shared<Timeline>();
    timeline->bytes = r.Remaining();
    ReadTimeline(r.Current(), r.Remaining(), *timeline, nesting);
    Character c;
    c.kind = Character::Kind::Sprite;
    c.timeline = timeline;
    movie_.characters[id] = c;
  }

  std::shared_ptr<const render::Image> Bitmap(uint16_t id) const {
    const Character* c = movie_.Find(id);
    return c != nullptr ? c->bitmap : nullptr;
  }

  // An image that does not decode still defines its character: an empty bitmap, placed and
  // found by name like any other.
  void AddBitmap(uint16_t id, std::shared_ptr<const render::Image> image) {
    Character c;
    c.kind = Character::Kind::Bitmap;
    if (image) c.bounds = {0, image->width * 20, 0, image->height * 20};
    c.bitmap = std::move(image);
    movie_.characters[id] = c;
  }

  void ReadDefinition(swf::Tag& tag) {
    swf::Reader& r = tag.body;
    BitmapLookup bitmaps = [this](uint16_t id) { return Bitmap(id); };
    switch (tag.code) {
      case swf::kSetBackgroundColor:
        movie_.background = ToRender(swf::ReadRgb(r));
        break;
      case swf::kScriptLimits:
        // Deeper than the default our call limit does not go.
        movie_.maxRecursion = std::clamp(int(r.U16()), 1, 256);
        break;
      case swf::kDefineShape:
      case swf::kDefineShape2:
      case swf::kDefineShape3:
      case swf::kDefineShape4: {
        uint16_t id = r.U16();
        int version = tag.code == swf::kDefineShape ? 1 : tag.code == swf::kDefineShape2 ? 2
                      : tag.code == swf::kDefineShape3 ? 3 : 4;
        swf::Shape shape = swf::ReadShape(r, version);
        Character c;
        c.kind = Character::Kind::Shape;
        c.bounds = shape.bounds;
        c.shape = std::make_shared<ShapeGeometry>(BuildShape(shape.groups, shape.records, shape.nonZero, bitmaps));
        movie_.characters[id] = c;
        break;
      }
      case swf::kDefineMorphShape:
      case swf::kDefineMorphShape2: {
        uint16_t id = r.U16();
        auto data = std::make_shared<MorphData>();
        data->shape = swf::ReadMorphShape(r, tag.code == swf::kDefineMorphShape ? 1 : 2);
        Character c;
        c.kind = Character::Kind::Morph;
        c.bounds = data->shape.startBounds;
        c.morph = data;
        movie_.characters[id] = c;
        break;
      }
      case swf::kJpegTables:
        jpegTables_.assign(r.Current(), r.Current() + r.Remaining());
        break;
      case swf::kDefineBits: {
        uint16_t id = r.U16();
        AddBitmap(id, DecodeDefineBits(r.Current(), r.Remaining(), jpegTables_));
        break;
      }
      case swf::kDefineBitsJpeg2: {
        uint16_t id = r.U16();
        AddBitmap(id, DecodeEmbeddedImage(r.Current(), r.Remaining(), nullptr, 0));
        break;
      }
      case swf::kDefineBitsJpeg3:
      case swf::kDefineBitsJpeg4: {
        uint16_t id = r.U16();
        uint32_t alphaOffset = r.U32();
        if (tag.code == swf::kDefineBitsJpeg4) r.U16();  // deblocking
        if (alphaOffset > r.Remaining()) alphaOffset = uint32_t(r.Remaining());
        const uint8_t* image = r.Current();
        const uint8_t* alpha = image + alphaOffset;
        AddBitmap(id, DecodeEmbeddedImage(image, alphaOffset, alpha, r.Remaining() - alphaOffset));
        break;
      }
      case swf::kDefineBitsLossless:
      case swf::kDefineBitsLossless2: {
        uint16_t id = r.U16();
        AddBitmap(id, DecodeLossless(r, tag.code == swf::kDefineBitsLossless2));
        break;
      }
      case swf::kDefineFont:
      case swf::kDefineFont2:
      case swf::kDefineFont3: {
        uint16_t id = r.U16();
        int version = tag.code == swf::kDefineFont ? 1 : tag.code == swf::kDefineFont2 ? 2 : 3;
        movie_.fonts[id] = ReadFont(r, version);
        // Static texts may name a font defined after them.
        for (auto it = textsWaiting_.begin(); it != textsWaiting_.end();) {
          auto found = movie_.characters.find(*it);
          if (found == movie_.characters.end() || !found->second.text) {
            it = textsWaiting_.erase(it);
            continue;
          }
          const auto& runs = found->second.text->runs;
          if (std::any_of(runs.begin(), runs.end(), [id](const TextRun& run) { return !run.font && run.fontId == id; })) {
            auto text = std::make_shared<StaticText>(*found->second.text);
            bool waiting = ResolveFonts(*text, id, movie_.fonts[id]);
            found->second.text = text;
            if (!waiting) {
              it = textsWaiting_.erase(it);
              continue;
            }
          }
          ++it;
        }
        break;
      }
      case swf::kDefineText:
      case swf::kDefineText2: {
        uint16_t id = r.U16();
        Character c;
        c.kind = Character::Kind::Text;
        c.text = std::make_shared<StaticText>(ReadStaticText(r, tag.code == swf::kDefineText ? 1 : 2, movie_.fonts));
        c.bounds = c.text->bounds;
        movie_.characters[id] = c;
        bool waiting = false;
        for (const TextRun& run : c.text->runs) waiting = waiting || !run.font;
        if (waiting && textsWaiting_.size() < 1000) textsWaiting_.push_back(id);
        break;
      }
      case swf::kDefineEditText: {
        uint16_t id = r.U16();
        Character c;
        c.kind = Character::Kind::EditText;
        c.editText = std::make_shared<EditTextData>(ReadEditText(r, movie_.fonts, movie_.deviceText.get(), movie_.header.version));
        c.bounds = c.editText->bounds;
        movie_.characters[id] = c;
        break;
      }
      case swf::kCsmTextSettings: {  // how a text field's glyphs are rendered
        auto it = movie_.characters.find(r.U16());
        if (it == movie_.characters.end() || !it->second.editText) break;
        auto field = std::make_shared<EditTextData>(*it->second.editText);
        field->advancedAntiAlias = r.UB(2) == 1;
        field->gridFit = int(r.UB(3)) % 3;
        r.Align();
        field->thickness = r.Float();
        field->sharpness = r.Float();
        it->second.editText = field;
        break;
      }
      case 56: {  // ExportAssets: names that scripts attach characters by
        unsigned count = r.U16();
        for (unsigned i = 0; i < count && r.Remaining() > 0; ++i) {
          uint16_t id = r.U16();
          std::string name = r.String();
          movie_.exportSpelling[Lower(name)] = name;
          movie_.exports[Lower(name)] = id;
          movie_.exportFrame.emplace(Lower(name), mainFrame_);
        }
        break;
      }
      case swf::kDefineSound:
        ReadDefineSoundTag(r, movie_.sounds);
        break;
      case swf::kDefineButtonSound:
        ReadDefineButtonSoundTag(r, movie_.sounds);
        break;
      case swf::kDefineButton:
      case swf::kDefineButton2:
        ReadButton(r, tag.code == swf::kDefineButton2);
        break;
      default:
        break;  // sound, video, scripts, metadata: not needed to draw the movie
    }
  }

  // A button is shown in its up state: a one-frame sprite of the records marked up. Its actions
  // and hit area are kept for the pointer and the keys.
  void ReadButton(swf::Reader& r, bool version2) {
    swf::ButtonDefinition definition = swf::ReadDefineButton(r, version2);
    auto timeline = std::make_shared<Timeline>();
    auto behaviour = std::make_shared<ButtonBehaviour>();
    behaviour->trackAsMenu = definition.trackAsMenu;
    Frame frame;
    for (swf::ButtonRecord& record : definition.records) {
      if (record.states & swf::kButtonHit)
        behaviour->hitArea.push_back({record.place.characterId, record.place.matrix});
      if (record.states & swf::kButtonUp) {
        FrameCommand c;
        c.place = std::move(record.place);
        c.place.hasFilters = false;  // not drawn on buttons yet
        c.place.filters.clear();
        frame.commands.push_back(std::move(c));
      }
    }
    for (swf::ButtonAction& action : definition.actions) {
      if (action.actions.empty()) continue;
      behaviour->actions.push_back({action.transitions, action.keyCode,
                                    std::make_shared<const std::vector<uint8_t>>(std::move(action.actions))});
    }
    timeline->frames.push_back(std::move(frame));
    timeline->totalFrames = 1;
    Character c;
    c.kind = Character::Kind::Sprite;
    c.timeline = timeline;
    c.button = true;
    c.behaviour = std::move(behaviour);
    movie_.characters[definition.id] = c;
  }

  Movie& movie_;
  std::vector<uint8_t> jpegTables_;
  std::vector<uint16_t> textsWaiting_;  // static texts with runs whose font is not defined yet
};

}  // namespace

std::shared_ptr<const Movie> LoadMovie(const uint8_t* data, size_t size,
                                       std::shared_ptr<fonts::DeviceFonts> deviceFonts) {
  try {
    auto container = swf::OpenContainer(data, size);
    if (!container) return nullptr;
    auto movie = std::make_shared<Movie>();
    movie->header = container->header;
    if (deviceFonts) movie->deviceText = std::make_shared<DeviceTextFonts>(std::move(deviceFonts));
    Loader loader(*movie);
    loader.ReadTimeline(container->tags.data(), container->tags.size(), movie->main, 0);
    return movie;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace player
