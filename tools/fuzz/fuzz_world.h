// What every fuzz driver shares: the game's script registry and its build
// (read and checked once from the asset folder), and a quiet log, so an
// iteration costs only the input it is given.
#pragma once

#include <memory>

#include "platform/core/runtime.h"
#include "platform/core/scene_desc.h"
#include "platform/core/script_component.h"
#include "platform/io/scene_loader.h"

namespace bw::fuzz {

struct World {
  ScriptRegistry registry;
  LoadContext ctx;
  std::shared_ptr<const BuildTable> build;
  // Inputs the reader took (and that then ran) and inputs it refused,
  // printed at exit when BW_FUZZ_STATS=1 (scripts/fuzz reports them).
  long taken = 0;
  long refused = 0;
};

/// Made on first use and kept (reachable, so never a leak report).
World& world();

/// Draw the runtime's frame as a screenshot is drawn (SDL's software
/// renderer, the design area's size), sprites from `paths`: what a reader
/// lets through must be safe to draw too, however large it is drawn. A
/// renderer is kept for the world's own folder; another folder gets one of
/// its own for this draw.
void drawFrame(const Runtime& rt, const AssetPaths& paths);

}  // namespace bw::fuzz
