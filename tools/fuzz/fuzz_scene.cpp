// libFuzzer driver for the scene loader: the input is a scene file. If the
// loader takes it, it stands in for one of the game's six scenes and plays
// for a second in the runtime and is drawn once as a screenshot is, so what
// the loader lets through must also be safe to run and to draw (a sprite
// scaled a million times included). A finding is any exception but LoadError, a sanitizer
// report, a hang (-timeout) or a memory blow-up (-rss_limit_mb).
//
// Byte mutations of a scene seldom give one the loader takes, so most
// mutations here are made on the JSON tree instead: a number, a flag or a
// text changed, a member or list item dropped or doubled, one node put in
// another's place. The loader then sees well-formed scenes that are wrong in
// their meaning, and the runtime plays the ones it lets through.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <random>
#include <string_view>
#include <vector>

#include "platform/core/runtime.h"
#include "platform/io/bounded_file.h"
#include "tools/fuzz/fuzz_world.h"

namespace {

using json = nlohmann::json;

// Every node of the tree, parents before children (no recursion).
std::vector<json*> nodesOf(json& root) {
  std::vector<json*> out{&root};
  for (size_t i = 0; i < out.size(); ++i) {
    json& n = *out[i];
    if (n.is_object() || n.is_array()) {
      for (json& child : n) out.push_back(&child);
    }
  }
  return out;
}

void mutateNode(json& node, const std::vector<json*>& all, std::mt19937& rng) {
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  static const double kNumbers[] = {0.0, -1.0, 1.0, 0.5, 1e-7, 1e6, -1e6, 1e7, 3e38, 64.0, 65.0, 1000.0, 1001.0};
  switch (pick(6)) {
    case 0:  // a number: an edge value, or this one scaled
      if (node.is_number()) {
        if (pick(2) == 0) {
          node = kNumbers[pick(std::size(kNumbers))];
        } else {
          node = node.get<double>() * (static_cast<double>(pick(2001)) / 100.0 - 10.0);
        }
        return;
      }
      [[fallthrough]];
    case 1:  // a flag flipped
      if (node.is_boolean()) {
        node = !node.get<bool>();
        return;
      }
      [[fallthrough]];
    case 2:  // a text: emptied, another text of the scene, or made long
      if (node.is_string()) {
        size_t how = pick(4);
        if (how == 0) {
          node = "";
        } else if (how == 1) {
          node = std::string(pick(400), 'x');
        } else {
          for (int tries = 0; tries < 16; ++tries) {
            json* other = all[pick(all.size())];
            if (other->is_string()) {
              node = other->get<std::string>();
              break;
            }
          }
        }
        return;
      }
      [[fallthrough]];
    case 3:  // a member dropped
      if (node.is_object() && !node.empty()) {
        auto it = node.begin();
        std::advance(it, static_cast<std::ptrdiff_t>(pick(node.size())));
        node.erase(it);
        return;
      }
      [[fallthrough]];
    case 4:  // a list item dropped or doubled
      if (node.is_array() && !node.empty()) {
        size_t at = pick(node.size());
        if (pick(2) == 0) {
          node.erase(at);
        } else {
          json copy = node[at];
          node.push_back(std::move(copy));
        }
        return;
      }
      [[fallthrough]];
    default: {  // another node in its place (a copy: no node holds itself)
      json copy = *all[pick(all.size())];
      node = std::move(copy);
    }
  }
}

}  // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  std::mt19937 rng(seed);
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // Now and then bytes, and always for text that is not JSON or nests deep
  // (writing a deep tree back out would recurse as deep).
  if (rng() % 5 == 0 || bw::jsonDepth(text, 200).tooDeepAt != std::string_view::npos) {
    return LLVMFuzzerMutate(data, size, maxSize);
  }
  json tree = json::parse(text, nullptr, false);
  if (tree.is_discarded()) return LLVMFuzzerMutate(data, size, maxSize);
  for (unsigned changes = 1 + rng() % 3; changes > 0; --changes) {
    std::vector<json*> all = nodesOf(tree);
    mutateNode(*all[rng() % all.size()], all, rng);
  }
  std::string out = tree.dump(1);
  if (out.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
  std::memcpy(data, out.data(), out.size());
  return out.size();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bw::fuzz::World& w = bw::fuzz::world();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  bw::SceneDesc scene;
  try {
    scene = bw::loadSceneText(w.ctx, text, "fuzz.json");
  } catch (const bw::LoadError&) {
    ++w.refused;
    return 0;
  }
  ++w.taken;
  bw::BuildTable build = *w.build;
  const int index = static_cast<int>(size % build.scenes.size());
  build.scenes[static_cast<size_t>(index)] = std::move(scene);
  bw::Runtime runtime(w.registry);
  runtime.setBuild(std::move(build));
  runtime.loadSceneNow(index);
  for (int frame = 0; frame < 60; ++frame) runtime.frame(1.0 / 60.0);
  bw::fuzz::drawFrame(runtime, w.ctx.paths);
  return 0;
}
