// What the game window costs in each state, measured in the real window (run
// it under Xvfb, where drawing is Mesa's software GL and so CPU follows the
// pixels drawn): the game's own loop (app/game.cpp) runs for a few seconds in
// one state and the program prints the cores it used meanwhile (every
// thread, the GL driver's included), its peak memory and its longest frame
// of work (the main thread's CPU time in one frame: sleeping for the
// display's pace does not count).
//
//   window_bench STATE     STATE: menu | level | ad | bare
//     menu   the main menu once its bus has driven in
//     level  level 2 once its intro has played, nothing touched
//     ad     the loading screen's test interstitial, settled (its bar full,
//            waiting for the close tap) over level 2
//     bare   a window that only clears and presents each display frame: the
//            baseline every state is a ratio to
//
// bench/window_cpu.sh runs each state as its own process, for this build and
// for another (the one before a change), and prints the table with ratios.
// Output, one line: "STATE cores=C peak_mb=M longest_ms=L frames=N".
#include <SDL.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "app/game.h"

namespace {

using Clock = std::chrono::steady_clock;

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The process's peak resident memory (VmHWM), in megabytes.
double peakMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0.0;
}

// The calling thread's CPU time: a frame's own work, without the display's
// pacing (sleeps) and without the GL driver's threads.
double threadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

struct Figures {
  double cores = 0.0;
  double longestMs = 0.0;
  long frames = 0;
};

// Run `frame` for `settle` seconds, then measure for `measure` seconds; the
// longest frame is taken between `watchFrom` and `watchTo` seconds.
template <class Frame>
Figures run(Frame frame, double settle, double measure, double watchFrom, double watchTo = 1e9) {
  Figures f;
  auto start = Clock::now();
  double cpu0 = 0.0;
  Clock::time_point wall0;
  bool measuring = false;
  while (since(start) < settle + measure) {
    if (!measuring && since(start) >= settle) {
      measuring = true;
      cpu0 = cpuSeconds();
      wall0 = Clock::now();
    }
    double at = since(start);
    double work = threadSeconds();
    if (!frame()) break;
    work = threadSeconds() - work;
    if (at >= watchFrom && at < watchTo) f.longestMs = std::max(f.longestMs, work * 1000.0);
    if (measuring) ++f.frames;
  }
  f.cores = measuring ? (cpuSeconds() - cpu0) / since(wall0) : 0.0;
  return f;
}

// The baseline: a window of the game's size that clears and presents.
Figures bare(double measure) {
  SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720, SDL_WINDOW_SHOWN);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (!r) return {};
  auto next = Clock::now();
  Figures f = run(
      [&] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_SetRenderDrawColor(r, 135, 206, 250, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
        // Paced to 60 a second, as the game paces itself where vsync is not honoured.
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
        return true;
      },
      1.0, measure, 1.0);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  std::string state = argc > 1 ? argv[1] : "";
  constexpr double kMeasure = 5.0;  // seconds
  Figures f;
  if (state == "bare") {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    f = bare(kMeasure);
  } else if (state == "menu" || state == "level" || state == "ad") {
    bw::Game game;
    bw::GameOptions options;
    if (int code = game.start(options); code != bw::kGameDone) return code;
    auto frame = [&] { return game.frame(); };
    run(frame, 0.0, 3.0, 0.0);  // the menu's bus drives in
    if (state == "menu") {
      f = run(frame, 0.0, kMeasure, 0.0);
    } else if (state == "level") {
      game.loadScene(3);  // level 2 straight away: no ad
      f = run(frame, 8.0, kMeasure, 8.0);
    } else {
      // The loading screen asks for the interstitial, whose card opens half a
      // second in; level 2 loads beneath it at 6 s; its bar is full at 2.5 s.
      // The longest frame is the card's opening: from 0.4 s to 1.5 s.
      game.loadScene(1);
      f = run(frame, 9.0, kMeasure, 0.4, 1.5);
    }
    game.finish();
  } else {
    std::fprintf(stderr, "usage: window_bench menu|level|ad|bare\n");
    return 2;
  }
  std::printf("%s cores=%.3f peak_mb=%.1f longest_ms=%.1f frames=%ld\n", state.c_str(), f.cores, peakMegabytes(),
              f.longestMs, f.frames);
  return 0;
}
