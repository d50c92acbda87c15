// bus-workshop: the game. A window on the 16:9 workshop, mouse or touch
// input, sound, and the runtime on the display's clock. See --help.
//
// On the desktop the program runs its own loop, one frame per display
// refresh. In a browser (the web build) the page's animation frames drive
// the same frame(), and each one is reported to the page for its frame-time
// figures (Module.busWorkshopFrame, web/index.html).
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/game.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// Tells the page how long the frame's work took, and where it went (see
// Game::FrameParts; web/page.js keeps the figures).
EM_JS(void, reportFrameToPage,
      (double workMs, double steps, double sound, double sprites, double draw, double present, int held), {
        if (Module.busWorkshopFrame)
          Module.busWorkshopFrame(
              workMs, {steps : steps, sound : sound, sprites : sprites, draw : draw, present : present, held : !!held});
      });

// A game that cannot start says so on the page, with the reason, instead of
// a frozen screen.
EM_JS(void, reportFailureToPage, (int code, const char* reason), {
  var why = UTF8ToString(reason);
  var text = "the game could not start";
  if (why) text += ": " + why;
  if (Module.onAbort) Module.onAbort(text + " (exit code " + code + ")");
});

namespace {

bw::Game* theGame = nullptr;

// One animation frame. In the browser nothing in a frame waits (the page
// paces the loop), so its whole length is the game's work.
void browserFrame(void* arg) {
  auto* game = static_cast<bw::Game*>(arg);
  double start = emscripten_get_now();
  if (!game->frame()) {
    game->finish();
    emscripten_cancel_main_loop();
    return;
  }
  const bw::Game::FrameParts& p = game->lastFrameParts();
  reportFrameToPage(emscripten_get_now() - start, p.steps, p.sound, p.sprites, p.draw, p.present, p.held ? 1 : 0);
}

}  // namespace
// Where an object is on the page, for tests and debugging:
// Module.ccall('busWorkshopWhere', 'string', ['string'], ['playButton'])
// gives "[x,y]" in CSS pixels from the canvas's top-left, or "null".
// The page is hidden (another tab or app in front, or the "turn your
// device" picture is up) or shown again: Module._busWorkshopHidden(1|0).
extern "C" EMSCRIPTEN_KEEPALIVE void busWorkshopHidden(int hidden) {
  if (theGame) theGame->setHidden(hidden != 0);
}
extern "C" EMSCRIPTEN_KEEPALIVE const char* busWorkshopWhere(const char* name) {
  static std::string answer;
  std::optional<bw::Vec2> p = theGame && name ? theGame->whereInWindow(name) : std::nullopt;
  answer = p ? "[" + std::to_string(p->x) + "," + std::to_string(p->y) + "]" : "null";
  return answer.c_str();
}

// Load a scene by build index as the game would (the simulator's "load N"),
// for tests that time a level's start without playing up to it:
// Module.ccall('busWorkshopLoad', null, ['number'], [3]).
extern "C" EMSCRIPTEN_KEEPALIVE void busWorkshopLoad(int index) {
  if (theGame) theGame->loadScene(index);
}
#endif

namespace {

// Start the game; a failure the readers did not name (a file system error,
// say) is still one clear line and exit code 3, never an abort.
int startGame(bw::Game& game, const bw::GameOptions& options) {
  try {
    return game.start(options);
  } catch (const std::exception& e) {
    std::cerr << "bus-workshop: " << e.what() << '\n';
    bw::GameWindow::showError("Bus Workshop", std::string("Bus Workshop cannot start:\n") + e.what());
    return bw::kGameBadAsset;
  }
}

}  // namespace

int main(int argc, char** argv) {
  bw::GameOptions options;
  std::string message;
  if (auto code = bw::parseGameArgs(std::vector<std::string>(argv + 1, argv + argc), options, message)) {
    (*code == bw::kGameDone ? std::cout : std::cerr) << message;
    return *code;
  }
#ifdef __EMSCRIPTEN__
  // The game lives as long as the page: the browser's loop owns it.
  auto* game = new bw::Game();
  theGame = game;
  if (int code = startGame(*game, options); code != bw::kGameDone) {
    reportFailureToPage(code, game->failure().c_str());
    return code;
  }
  emscripten_set_main_loop_arg(browserFrame, game, 0, 1);
  return 0;
#else
  bw::Game game;
  if (int code = startGame(game, options); code != bw::kGameDone) return code;
  while (game.frame()) {
  }
  game.finish();
  return 0;
#endif
}
