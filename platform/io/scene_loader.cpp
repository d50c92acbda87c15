// Scene loader.
//
// Checks: the file is a readable regular file of at most 32 MB; the JSON
// parses and nests no deeper than kMaxJsonDepth; every member has the
// expected type, numbers are finite and within range; no unknown members (a
// typo must not pass silently); images and sound clips are names inside
// their folders and exist; script classes and their fields are known;
// objects nest no deeper than kMaxObjectDepth; build indices run 0..n-1
// with no duplicates. Refuses the whole build on the first problem, so
// nothing is ever half-loaded, and no exception but LoadError leaves it.
//
// [SECTION] Helpers   [SECTION] Components   [SECTION] Objects   [SECTION] Paths
// [SECTION] Scenes and build table
#include "platform/io/scene_loader.h"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/io/bounded_file.h"
#include "platform/io/particle_presets.h"
#include "platform/tween/ease.h"

namespace bw {
namespace {

using json = nlohmann::json;

// [SECTION] Helpers

struct Where {
  std::string file;
  std::string object;  // empty at scene level

  // Throws, so callers may use a value right after its check without an else branch. The object
  // part is left out while no object name is known, as for the camera, the paths or the build
  // table.
  [[noreturn]] void fail(const std::string& what) const {
    std::string msg = "scene " + file + ": ";
    if (!object.empty()) msg += "object \"" + object + "\": ";
    throw LoadError(msg + what);
  }
};

void allowOnly(const Where& at, const json& j, const std::set<std::string>& keys, const char* kindOfMember) {
  // The key of an iterator exists only for JSON objects, so callers check is_object before they
  // come here. The first unknown member ends the load.
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!keys.count(it.key())) at.fail(std::string("unknown ") + kindOfMember + " \"" + it.key() + "\"");
  }
}

// Every number of a scene is a stage quantity: a million is far past any.
constexpr double kMaxMagnitude = 1e6;

float number(const Where& at, const json& j, const std::string& what) {
  if (!j.is_number()) at.fail(what + " must be a number");
  // The range is judged as a double, before narrowing: 1e300 is refused here and does not reach
  // the cast, where it would not fit a float.
  double v = j.get<double>();
  if (!std::isfinite(v) || std::fabs(v) > kMaxMagnitude) at.fail(what + " must be a number from -1000000 to 1000000");
  return static_cast<float>(v);
}

int integerIn(const Where& at, const json& j, const std::string& what, int lo, int hi) {
  // The JSON library keeps 3 and 3.0 apart: a number written with a fraction or an exponent is not
  // an integer to it, so 3.0 is refused.
  if (!j.is_number_integer()) at.fail(what + " must be a whole number");
  // The library parses integers without a minus sign as unsigned, and a huge one would wrap if
  // read as int64_t, so it is compared unsigned. That branch tests only the upper bound and so
  // relies on lo being 0 or less, as it is for both callers.
  bool inRange = j.is_number_unsigned() ? j.get<uint64_t>() <= static_cast<uint64_t>(std::max(hi, 0))
                                        : j.get<int64_t>() >= lo && j.get<int64_t>() <= hi;
  if (!inRange) at.fail(what + " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
  return static_cast<int>(j.get<int64_t>());
}

int integer(const Where& at, const json& j, const std::string& what) {
  return integerIn(at, j, what, -static_cast<int>(kMaxMagnitude), static_cast<int>(kMaxMagnitude));
}

float numberIn(const Where& at, const json& j, const std::string& what, float lo, float hi) {
  float v = number(at, j, what);
  if (v < lo || v > hi) {
    // std::to_string writes six decimals, so the zeros at the end and then a bare point are
    // dropped: 0.01 goes from "0.010000" to "0.01", and 60 from "60.000000" to "60".
    auto text = [](float x) {
      std::string s = std::to_string(x);
      s.erase(s.find_last_not_of('0') + 1);
      if (s.back() == '.') s.pop_back();
      return s;
    };
    at.fail(what + " must be from " + text(lo) + " to " + text(hi));
  }
  return v;
}

bool boolean(const Where& at, const json& j, const std::string& what) {
  if (!j.is_boolean()) at.fail(what + " must be true or false");
  return j.get<bool>();
}

std::string string(const Where& at, const json& j, const std::string& what) {
  if (!j.is_string()) at.fail(what + " must be a string");
  return j.get<std::string>();
}

Vec2 vec2(const Where& at, const json& j, const std::string& what) {
  if (!j.is_array() || j.size() != 2) at.fail(what + " must be [x, y]");
  return {number(at, j[0], what), number(at, j[1], what)};
}

// The caller chooses what a missing z means: positions and path points pass 0, while scale passes
// 1 so that [2, 2] leaves the depth unscaled.
Vec3 vec3(const Where& at, const json& j, const std::string& what, float defaultZ) {
  if (!j.is_array() || (j.size() != 2 && j.size() != 3)) at.fail(what + " must be [x, y] or [x, y, z]");
  return {number(at, j[0], what), number(at, j[1], what), j.size() == 3 ? number(at, j[2], what) : defaultZ};
}

// Without a fourth number the colour is opaque (alpha 1).
Color color(const Where& at, const json& j, const std::string& what) {
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) at.fail(what + " must be [r, g, b] or [r, g, b, a]");
  return {number(at, j[0], what), number(at, j[1], what), number(at, j[2], what),
          j.size() == 4 ? number(at, j[3], what) : 1.0f};
}

template <class F>
void ifHas(const json& j, const char* key, F&& fn) {
  // An absent member leaves the field as it was, at its default or at the preset's value. A member
  // that is present but null still reaches fn, whose type check then refuses it.
  if (auto it = j.find(key); it != j.end()) fn(*it);
}

// [SECTION] Components

constexpr int kMaxParticleCount = 1000;    // particles in a burst, or per second
constexpr float kMaxParticleLife = 60.0f;  // seconds

// Finds the image, reads its pixel size and converts that to world units: 240 x 120 pixels at 120
// pixels per unit give 2 x 1. A missing or unreadable image fails the load here, so some callers
// need this for the check as much as for the size. ppu must not be 0.
Vec2 imageSize(const LoadContext& ctx, const Where& at, const std::string& image, float ppu) {
  std::string error;
  auto file = ctx.paths.locate("sprites", image, error);
  if (!file) at.fail("sprite \"" + shortName(image) + "\" " + error);
  auto px = imagePixelSize(*file, error);
  if (!px) at.fail("sprite \"" + shortName(image) + "\" " + error);
  return {px->x / ppu, px->y / ppu};
}

SpriteComponent readSprite(const LoadContext& ctx, const Where& at, const json& j) {
  if (!j.is_object()) at.fail("sprite must be an object");
  allowOnly(at, j, {"image", "color", "order", "pivot", "size", "ppu", "frames"}, "sprite setting");
  SpriteComponent s;
  // The presence test has to come before j["image"]: on a const JSON value, operator[] requires
  // that the key exists. The other required members in this reader follow the same pattern.
  if (!j.contains("image")) at.fail("sprite has no image");
  s.image = string(at, j["image"], "sprite image");
  float ppu = ctx.pixelsPerUnit;
  ifHas(j, "ppu", [&](const json& v) { ppu = numberIn(at, v, "sprite ppu", 0.01f, 100000.0f); });
  // Runs after "ppu" is read, because the size depends on it, and before "size", which replaces
  // the result. The image is therefore checked even when the scene gives its own size.
  s.size = imageSize(ctx, at, s.image, ppu);
  ifHas(j, "size", [&](const json& v) { s.size = vec2(at, v, "sprite size"); });
  ifHas(j, "color", [&](const json& v) { s.color = color(at, v, "sprite color"); });
  ifHas(j, "order", [&](const json& v) { s.order = integer(at, v, "sprite order"); });
  ifHas(j, "pivot", [&](const json& v) { s.pivot = vec2(at, v, "sprite pivot"); });
  // Named frames: each its own picture, at the sprite's authored size if it
  // gives one, else at its own image's size.
  ifHas(j, "frames", [&](const json& v) {
    if (!v.is_object() || v.empty()) at.fail("sprite frames must be an object of frame names and images");
    for (const auto& [name, image] : v.items()) {
      if (name.empty()) at.fail("sprite frame name is empty");
      std::string file = string(at, image, "sprite frame \"" + name + "\"");
      // With an authored size the frame's image is not opened here, so its existence is checked
      // only when the sprite has no "size".
      Vec2 size = j.contains("size") ? s.size : imageSize(ctx, at, file, ppu);
      s.frames.push_back({name, file, size});
      // Frames come in the order of their names, not of the file, as the JSON library sorts object
      // members. If two frames use the sprite's own image, the one whose name sorts first is the
      // starting frame; if none does, no starting frame is set.
      if (s.frame.empty() && file == s.image) s.frame = name;  // the frame showing at start
    }
  });
  return s;
}

ButtonComponent readButton(const LoadContext& ctx, const Where& at, const json& j) {
  if (!j.is_object()) at.fail("button must be an object");
  allowOnly(at, j, {"message", "target", "enabled", "tapSound"}, "button setting");
  ButtonComponent b;
  if (!j.contains("message")) at.fail("button has no message");
  b.message = string(at, j["message"], "button message");
  if (b.message.empty()) at.fail("button message is empty");
  ifHas(j, "target", [&](const json& v) { b.target = string(at, v, "button target"); });
  ifHas(j, "enabled", [&](const json& v) { b.enabled = boolean(at, v, "button enabled"); });
  ifHas(j, "tapSound", [&](const json& v) {
    b.tapSound = string(at, v, "button tapSound");
    std::string error;
    // clipLength is a std::function that may be empty; then sound names are accepted without a
    // look at the files. Here only the lookup's success matters and the length is dropped.
    if (ctx.clipLength && !ctx.clipLength(b.tapSound, error))
      at.fail("button tapSound \"" + b.tapSound + "\" " + error);
  });
  return b;
}

ColliderComponent readCollider(const Where& at, const json& j) {
  const char* shapes = "collider must be \"sprite\", {\"size\": [w, h]} or {\"radius\": r}";
  ColliderComponent c;
  if (j.is_string()) {
    if (j.get<std::string>() != "sprite") at.fail(shapes);
    // The plain word "sprite" keeps the component's defaults, fromSprite included. Whether the
    // object has something to take the shape from is checked at the end of readObject, when all
    // its members are known.
    return c;
  }
  if (!j.is_object()) at.fail(shapes);
  allowOnly(at, j, {"size", "radius", "offset"}, "collider setting");
  c.fromSprite = false;
  // Exactly one of the two shapes must be given; "offset" is optional with either, but does not
  // make a collider by itself.
  bool box = j.contains("size"), circle = j.contains("radius");
  if (box && circle) at.fail("collider has both a size and a radius");
  if (!box && !circle) at.fail("collider has no size or radius");
  if (box) c.size = vec2(at, j["size"], "collider size");
  if (circle) {
    c.radius = number(at, j["radius"], "collider radius");
    if (!(c.radius > 0.0f)) at.fail("collider radius must be above 0");
  }
  ifHas(j, "offset", [&](const json& v) { c.offset = vec2(at, v, "collider offset"); });
  return c;
}

SoundComponent readSound(const LoadContext& ctx, const Where& at, const json& j) {
  if (!j.is_object()) at.fail("sound must be an object");
  allowOnly(at, j, {"clip", "volume", "loop", "playOnStart", "music"}, "sound setting");
  SoundComponent s;
  if (!j.contains("clip")) at.fail("sound has no clip");
  s.clip = string(at, j["clip"], "sound clip");
  ifHas(j, "volume", [&](const json& v) { s.volume = numberIn(at, v, "sound volume", 0.0f, 1.0f); });
  ifHas(j, "loop", [&](const json& v) { s.loop = boolean(at, v, "sound loop"); });
  ifHas(j, "playOnStart", [&](const json& v) { s.playOnStart = boolean(at, v, "sound playOnStart"); });
  ifHas(j, "music", [&](const json& v) { s.music = boolean(at, v, "sound music"); });
  // Stands when the context has no clip lookup. With one, the recipe's real length replaces it,
  // and a clip that cannot be measured fails the load.
  s.duration = 1.0;
  if (ctx.clipLength) {
    std::string error;
    auto len = ctx.clipLength(s.clip, error);
    if (!len) at.fail("sound clip \"" + shortName(s.clip) + "\" " + error);
    s.duration = *len;
  }
  return s;
}

ParticleSettings readParticles(const LoadContext& ctx, const Where& at, const json& j) {
  if (!j.is_object()) at.fail("particles must be an object");
  allowOnly(at, j, {"sprite",      "burst",     "rate",      "duration", "lifetime",  "lifetimeJitter", "speed",
                    "speedJitter", "direction", "spread",    "gravity",  "sizeStart", "sizeEnd",        "spin",
                    "colors",      "colorEnd",  "fadeToEnd", "area",     "loop",      "playOnStart",    "order",
                    "preset",      "flutter",   "twinkle",   "stopAt"},
            "particle setting");
  ParticleSettings p;
  // A preset fills every setting first; the keys below override single ones.
  ifHas(j, "preset", [&](const json& v) {
    std::string name = string(at, v, "particles preset");
    if (!particlePreset(name, p)) at.fail("unknown particles preset \"" + name + "\" (confetti or sparkle)");
  });
  ifHas(j, "sprite", [&](const json& v) { p.sprite = string(at, v, "particles sprite"); });
  // Comes after both the preset and the "sprite" key, so it checks the name that is really used:
  // the preset's, the override or the component's default.
  imageSize(ctx, at, p.sprite, ctx.pixelsPerUnit);  // only to check it exists
  // Bounded so an emitter never floods the stage: at most kMaxParticleCount
  // come at once or per second, and each lives at most a minute.
  ifHas(j, "burst", [&](const json& v) { p.burst = integerIn(at, v, "particles burst", 0, kMaxParticleCount); });
  ifHas(j, "rate", [&](const json& v) { p.rate = number(at, v, "particles rate"); });
  ifHas(j, "duration", [&](const json& v) { p.duration = number(at, v, "particles duration"); });
  ifHas(j, "lifetime", [&](const json& v) { p.lifetime = number(at, v, "particles lifetime"); });
  ifHas(j, "lifetimeJitter",
        [&](const json& v) { p.lifetimeJitter = numberIn(at, v, "particles lifetimeJitter", 0.0f, kMaxParticleLife); });
  ifHas(j, "speed", [&](const json& v) { p.speed = number(at, v, "particles speed"); });
  ifHas(j, "speedJitter", [&](const json& v) { p.speedJitter = number(at, v, "particles speedJitter"); });
  ifHas(j, "direction", [&](const json& v) { p.direction = number(at, v, "particles direction"); });
  ifHas(j, "spread", [&](const json& v) { p.spread = number(at, v, "particles spread"); });
  ifHas(j, "gravity", [&](const json& v) { p.gravity = number(at, v, "particles gravity"); });
  ifHas(j, "sizeStart", [&](const json& v) { p.sizeStart = number(at, v, "particles sizeStart"); });
  ifHas(j, "sizeEnd", [&](const json& v) { p.sizeEnd = number(at, v, "particles sizeEnd"); });
  ifHas(j, "spin", [&](const json& v) { p.spin = number(at, v, "particles spin"); });
  ifHas(j, "colors", [&](const json& v) {
    if (!v.is_array()) at.fail("particles colors must be a list of colours");
    for (const json& c : v) p.colors.push_back(color(at, c, "particles colors"));
  });
  ifHas(j, "colorEnd", [&](const json& v) { p.colorEnd = color(at, v, "particles colorEnd"); });
  ifHas(j, "fadeToEnd", [&](const json& v) { p.fadeToEnd = boolean(at, v, "particles fadeToEnd"); });
  ifHas(j, "area", [&](const json& v) { p.area = vec2(at, v, "particles area"); });
  ifHas(j, "loop", [&](const json& v) { p.loop = boolean(at, v, "particles loop"); });
  ifHas(j, "playOnStart", [&](const json& v) { p.playOnStart = boolean(at, v, "particles playOnStart"); });
  ifHas(j, "order", [&](const json& v) { p.order = integer(at, v, "particles order"); });
  ifHas(j, "flutter", [&](const json& v) { p.flutter = number(at, v, "particles flutter"); });
  ifHas(j, "twinkle", [&](const json& v) { p.twinkle = number(at, v, "particles twinkle"); });
  ifHas(j, "stopAt", [&](const json& v) { p.stopAt = string(at, v, "particles stopAt"); });
  // The checks from here on look at the finished settings and not at single keys, so values from a
  // preset or a default have to pass them too. A block that sets only "rate" still has its burst
  // and lifetime checked.
  if (p.burst < 0 || p.rate < 0.0f) at.fail("particles burst and rate cannot be negative");
  if (p.rate > static_cast<float>(kMaxParticleCount)) {
    at.fail("particles rate must be at most " + std::to_string(kMaxParticleCount) + " a second");
  }
  if (p.lifetime <= 0.0f || p.lifetime > kMaxParticleLife) at.fail("particles lifetime must be above 0 and at most 60");
  return p;
}

TextComponent readText(const Where& at, const json& j) {
  if (!j.is_object()) at.fail("text must be an object");
  allowOnly(at, j, {"text", "size", "color", "order"}, "text setting");
  TextComponent t;
  ifHas(j, "text", [&](const json& v) { t.text = string(at, v, "text text"); });
  ifHas(j, "size", [&](const json& v) { t.size = number(at, v, "text size"); });
  ifHas(j, "color", [&](const json& v) { t.color = color(at, v, "text color"); });
  ifHas(j, "order", [&](const json& v) { t.order = integer(at, v, "text order"); });
  return t;
}

RawImageComponent readRawImage(const LoadContext& ctx, const Where& at, const json& j) {
  if (!j.is_object()) at.fail("rawImage must be an object");
  allowOnly(at, j, {"image", "color", "size", "order"}, "rawImage setting");
  RawImageComponent r;
  if (!j.contains("image")) at.fail("rawImage has no image");
  r.image = string(at, j["image"], "rawImage image");
  // An empty image shows nothing until a script gives it one; it needs a size.
  if (r.image.empty() && !j.contains("size")) at.fail("rawImage with no image needs a size");
  // An empty name has no file to measure, which is why the check above insists on a size in that
  // case. For a real image the file's size is the default and "size" below may replace it.
  if (!r.image.empty()) r.size = imageSize(ctx, at, r.image, ctx.pixelsPerUnit);
  ifHas(j, "size", [&](const json& v) { r.size = vec2(at, v, "rawImage size"); });
  ifHas(j, "color", [&](const json& v) { r.color = color(at, v, "rawImage color"); });
  ifHas(j, "order", [&](const json& v) { r.order = integer(at, v, "rawImage order"); });
  return r;
}

FieldValue fieldValue(const Where& at, const std::string& cls, const std::string& name, const json& v) {
  // The order of the tests matters: is_number is also true for integers, so whole numbers must be
  // caught first to stay int64_t. 5 becomes an integer and 5.0 a double. Lists, objects and null
  // match none of these and fail.
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) return v.get<std::string>();
  at.fail("script " + cls + ": field \"" + name + "\" must be a number, a string or true/false");
}

ScriptDesc readScript(const LoadContext& ctx, const Where& at, const json& j) {
  // A script is either a bare class name or an object with "class" and optional "fields". The
  // fields pointer stays null when there are none, and points into j, so it is valid only as long
  // as j is.
  ScriptDesc d;
  const json* fields = nullptr;
  if (j.is_string()) {
    d.className = j.get<std::string>();
  } else if (j.is_object()) {
    allowOnly(at, j, {"class", "fields"}, "script setting");
    if (!j.contains("class")) at.fail("script has no class");
    d.className = string(at, j["class"], "script class");
    if (j.contains("fields")) {
      fields = &j["fields"];
      if (!fields->is_object()) at.fail("script " + d.className + ": fields must be an object");
    }
  } else {
    at.fail("scripts must list class names or {\"class\": ..., \"fields\": {...}}");
  }
  // Without a registry every script counts as unknown, so a context that loads scenes with scripts
  // must supply one. The test also comes before make, which is called only for a class the
  // registry has.
  if (!ctx.registry || !ctx.registry->has(d.className)) at.fail("unknown script \"" + d.className + "\"");
  if (fields) {
    // Try every field on a scratch instance: the script's own types decide.
    auto probe = ctx.registry->make(d.className);
    for (auto it = fields->begin(); it != fields->end(); ++it) {
      FieldValue v = fieldValue(at, d.className, it.key(), it.value());
      // All fields go to the same scratch instance, which is dropped at the end; setField answers
      // with an empty string when it accepts the value. Only the names and values are kept in the
      // description.
      std::string err = probe->setField(it.key(), v);
      if (!err.empty()) at.fail("script " + d.className + ": field \"" + it.key() + "\" " + err);
      d.fields.emplace_back(it.key(), std::move(v));
    }
  }
  return d;
}

// [SECTION] Objects

// Objects nest (children) at most this deep; the reader recurses once per level.
constexpr int kMaxObjectDepth = 64;

// Reads one object and, through "children", everything below it. depth is 1 for an object directly
// in the scene and grows by one per level. Members are read one by one as they come; rules that
// involve several members wait until the loop is over.
ObjectDesc readObject(const LoadContext& ctx, const std::string& file, const json& j, int depth) {
  Where at{file, {}};
  if (!j.is_object()) at.fail("every object must be a JSON object");
  // The name is taken before anything else so that each later message can say which object is
  // wrong. The tests run left to right: present, then a string, then not empty, each making the
  // next one valid.
  if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
    at.fail("an object has no name");
  ObjectDesc d;
  d.name = j["name"].get<std::string>();
  at.object = d.name;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const json& v = it.value();
    // Already read above. The empty branch is needed all the same, or "name" would fall through to
    // the unknown component error.
    if (key == "name") {
    } else if (key == "tag") {
      d.tag = string(at, v, "tag");
    } else if (key == "active") {
      d.active = boolean(at, v, "active");
    } else if (key == "pos") {
      d.position = vec3(at, v, "pos", 0.0f);
    } else if (key == "scale") {
      d.scale = vec3(at, v, "scale", 1.0f);
    } else if (key == "rot") {
      d.rotation = number(at, v, "rot");
    } else if (key == "sprite") {
      d.sprite = readSprite(ctx, at, v);
    } else if (key == "button") {
      d.button = readButton(ctx, at, v);
    } else if (key == "collider") {
      d.collider = readCollider(at, v);
    } else if (key == "sound") {
      d.sound = readSound(ctx, at, v);
    } else if (key == "particles") {
      d.particles = readParticles(ctx, at, v);
    } else if (key == "text") {
      d.text = readText(at, v);
    } else if (key == "rawImage") {
      d.rawImage = readRawImage(ctx, at, v);
    } else if (key == "scripts") {
      if (!v.is_array()) at.fail("scripts must be a list");
      // Scripts keep the order of the list, unlike object members, which the JSON library sorts by
      // key.
      for (const json& s : v) d.scripts.push_back(readScript(ctx, at, s));
    } else if (key == "children") {
      if (!v.is_array()) at.fail("children must be a list");
      // An object at level 64 may still carry an empty children list; the first real child there
      // would be level 65 and is refused before the recursion.
      if (!v.empty() && depth >= kMaxObjectDepth) {
        at.fail("children nest deeper than " + std::to_string(kMaxObjectDepth) + " levels of objects");
      }
      for (const json& c : v) d.children.push_back(readObject(ctx, file, c, depth + 1));
    } else {
      at.fail("unknown component \"" + key + "\"");
    }
  }
  // Has to wait for the whole loop: members arrive sorted by key, so "collider" is read before
  // "rawImage", "sprite" and "text". Any one of those three can give the shape.
  if (d.collider && d.collider->fromSprite && !d.sprite && !d.rawImage && !d.text)
    at.fail("collider \"sprite\" needs a sprite");
  // Follows the collider check above on purpose of order: a button with neither collider nor
  // sprite gets this default and is then refused by the next line, with the message about the
  // button. A collider the scene gives is left alone.
  if (d.button && !d.collider) d.collider = ColliderComponent{};  // a button is tapped through its sprite
  if (d.button && !d.sprite) at.fail("button needs a sprite");
  return d;
}

// [SECTION] Paths

std::vector<Path> readPaths(const Where& at, const json& j) {
  if (!j.is_object()) at.fail("paths must be an object of name: [[x, y], ...]");
  std::vector<Path> out;
  for (auto it = j.begin(); it != j.end(); ++it) {
    Where here = at;
    Path p;
    p.name = it.key();
    // The array test comes first because size() also counts the members of an object, so {"a": 1,
    // "b": 2} would pass for two points. Path names cannot repeat in the result, as they are keys
    // of one object.
    if (!it.value().is_array() || it.value().size() < 2) here.fail("path \"" + p.name + "\" needs at least two points");
    for (const json& pt : it.value()) p.points.push_back(vec3(here, pt, "path \"" + p.name + "\" point", 0.0f));
    out.push_back(std::move(p));
  }
  return out;
}

// [SECTION] Scenes and build table

// Brackets a scene file may nest: the objects' own limit, two per level
// (the object and its children list), and room for the scene around them and
// the components inside. The JSON library recurses per bracket as it parses,
// so deeper text is refused before it sees it.
constexpr int kMaxJsonDepth = 2 * kMaxObjectDepth + 16;

// `cap`: the file kind's size cap (a scene, or the build table).
json parseText(std::string_view text, const std::string& label, std::uintmax_t cap = kMaxSceneBytes) {
  // parseFile has already held a file to the same cap while reading it; this test is what limits
  // text handed straight to loadSceneText.
  if (text.size() > cap)
    throw LoadError("scene " + label + ": is larger than " + capWords(cap) + ", too large for a scene");
  JsonDepth depth = jsonDepth(text, kMaxJsonDepth);
  if (depth.values > kMaxSceneJsonValues) {
    throw LoadError("scene " + label + ": holds over " + std::to_string(kMaxSceneJsonValues) +
                    " JSON values, too many for a scene");
  }
  // The limit is 2 * 64 + 16 = 144. The scene and its object list take 2 brackets and an object at
  // level n opens number 2n + 1, so level 64 opens the 129th and its components have 15 left. An
  // object slightly too deep, such as level 65 at bracket 131, still parses and gets the clearer
  // message from readObject.
  if (depth.tooDeepAt != std::string_view::npos) {
    throw LoadError("scene " + label + ":" + std::to_string(lineOfOffset(text, depth.tooDeepAt)) +
                    ": bad JSON: brackets nest deeper than " + std::to_string(kMaxJsonDepth) +
                    " levels (objects may nest " + std::to_string(kMaxObjectDepth) + " deep)");
  }
  try {
    return json::parse(text);
  } catch (const json::parse_error& e) {
    // Turn the byte offset into a line number a person can jump to.
    std::string what = e.what();
    // Drops the library's own prefix with the exception's id. The search is for the words with a
    // space, so the "parse_error" inside that prefix does not match.
    if (auto p = what.find("parse error"); p != std::string::npos) what = what.substr(p);
    throw LoadError("scene " + label + ":" + std::to_string(lineOfOffset(text, e.byte)) + ": bad JSON: " + what);
  } catch (const json::out_of_range& e) {
    // The one thing the library says this way: a number past a double's range.
    auto [number, line] = overflowingNumber(text, e.what());
    throw LoadError("scene " + label + (line ? ":" + std::to_string(line) : "") + ": bad JSON: the number " +
                    shortName(number) + " is too large");
  }
}

json parseFile(const std::filesystem::path& file, const std::string& label, std::uintmax_t cap = kMaxSceneBytes) {
  std::string text, error;
  // The read's error is already in words that follow a name. Only "not found" is reworded, by an
  // exact match with the text from fileProblem, and the full path is added because the label may
  // be a shortened file name.
  if (!readBoundedFile(file, text, error, cap)) {
    if (error == "not found") error = "file not found";
    throw LoadError("scene " + label + ": " + error + " (" + shownPath(file) + ")");
  }
  return parseText(text, label, cap);
}

SceneDesc readScene(const LoadContext& ctx, const json& j, const std::string& label) {
  // No object name is set here, so errors in the scene's own settings carry just the label. Each
  // object makes its own Where in readObject.
  Where at{label, {}};
  if (!j.is_object()) at.fail("a scene must be a JSON object");
  allowOnly(at, j, {"name", "camera", "objects", "paths"}, "scene setting");
  SceneDesc scene;
  scene.file = label;
  if (!j.contains("name")) at.fail("the scene has no name");
  scene.name = string(at, j["name"], "name");
  // The camera and each of its settings are optional: what is left out keeps the default of the
  // description. A scene without "objects" or "paths" is valid too and simply has none.
  ifHas(j, "camera", [&](const json& c) {
    if (!c.is_object()) at.fail("camera must be an object");
    allowOnly(at, c, {"halfHeight", "position", "background"}, "camera setting");
    ifHas(c, "halfHeight",
          [&](const json& v) { scene.camera.halfHeight = numberIn(at, v, "camera halfHeight", 0.01f, 10000.0f); });
    ifHas(c, "position", [&](const json& v) { scene.camera.position = vec2(at, v, "camera position"); });
    ifHas(c, "background", [&](const json& v) { scene.camera.background = color(at, v, "camera background"); });
  });
  ifHas(j, "paths", [&](const json& v) { scene.paths = readPaths(at, v); });
  ifHas(j, "objects", [&](const json& v) {
    if (!v.is_array()) at.fail("objects must be a list");
    // Objects directly in the scene are level 1, the start of the count that kMaxObjectDepth
    // limits. They keep the order of the list.
    for (const json& o : v) scene.objects.push_back(readObject(ctx, label, o, 1));
  });
  return scene;
}

// The edge of the reader: only LoadError leaves it. Anything else the JSON
// library or the file system throws becomes one, naming the file.
template <class F>
auto guardedRead(const std::string& label, F&& read) -> decltype(read()) {
  // The order of the handlers matters. A LoadError already has its full message and passes through
  // unchanged, and std::bad_alloc must come before std::exception, its base class, to get its own
  // words.
  try {
    return read();
  } catch (const LoadError&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw LoadError("scene " + label + ": too large to load");
  } catch (const std::exception& e) {
    throw LoadError("scene " + label + ": cannot be read: " + e.what());
  }
}

}  // namespace

SceneDesc loadSceneFile(const LoadContext& ctx, const std::filesystem::path& file) {
  // Messages use just the file name, shortened if it is very long; the same label is stored as the
  // scene's file.
  std::string label = shortName(file.filename().string());
  return guardedRead(label, [&] { return readScene(ctx, parseFile(file, label), label); });
}

// Loads a scene from memory with the same checks as a file. The label takes the place of the file
// name in messages and in the result.
SceneDesc loadSceneText(const LoadContext& ctx, std::string_view text, const std::string& label) {
  return guardedRead(label, [&] { return readScene(ctx, parseText(text, label), label); });
}

// Works in three steps: read the table, check that its indices are complete, then load the scenes.
// The table is checked in full before any scene file is opened, and an error at any step throws,
// so the caller gets all scenes or none.
BuildTable loadBuild(const LoadContext& ctx) {
  Where at{"build.json", {}};
  std::string refused;
  // The last argument turns the fallback off: a folder without its own build.json must fail here
  // and not quietly load the scenes of the fallback folder.
  auto buildFile = ctx.paths.locate("scenes", "build.json", refused, false);
  if (!buildFile) at.fail(refused + " (" + shownPath(ctx.paths.scenes() / "build.json") + ")");
  // The build table has a much smaller cap than a scene, 64 KB against 2 MB. Only the parsing
  // needs the guard, since the checks after it report through at.fail.
  json j = guardedRead("build.json", [&] { return parseFile(*buildFile, "build.json", kMaxBuildTableBytes); });
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
    at.fail("must be {\"scenes\": [{\"index\": 0, \"file\": \"...\"}, ...]}");
  std::map<int, std::string> byIndex;
  for (const json& e : j["scenes"]) {
    if (!e.is_object()) at.fail("every scene entry must be an object");
    allowOnly(at, e, {"index", "file"}, "build setting");
    if (!e.contains("index") || !e.contains("file")) at.fail("every scene entry needs an index and a file");
    int index = integer(at, e["index"], "index");
    std::string file = string(at, e["file"], "file");
    // The map sorts the entries by index, so they may stand in any order in the file. emplace does
    // not replace an entry that exists, and its false result reveals the duplicate.
    if (!byIndex.emplace(index, file).second) at.fail("build index " + std::to_string(index) + " is listed twice");
  }
  if (byIndex.empty()) at.fail("lists no scenes");
  int expected = 0;
  for (const auto& [index, file] : byIndex) {
    // With the indices sorted and free of duplicates, one pass finds a gap: 0, 1, 3 stops at the
    // third entry, where 2 was expected, and reports 2 as missing. A negative index sorts first
    // and is reported as 0 missing.
    if (index != expected) at.fail("build index " + std::to_string(expected) + " is missing");
    ++expected;
  }
  BuildTable build;
  for (const auto& [index, file] : byIndex) {
    // A scene file is a name inside scenes/, like any asset name.
    std::string error;
    auto path = ctx.paths.sceneFile(file, error);
    if (!path) at.fail("scene file \"" + shortName(file) + "\" " + error);
    // Scenes are added in index order, and the indices are known to run from 0 without gaps, so a
    // scene's position in the vector equals its build index.
    build.scenes.push_back(loadSceneFile(ctx, *path));
  }
  return build;
}

}  // namespace bw
