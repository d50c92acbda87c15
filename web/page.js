// Bus Workshop's page: sets up the game's Module (canvas, arguments, output,
// download progress), shows the loading picture, then the big play button
// whose tap unlocks sound, and the "turn your device" picture while the
// screen is upright. It also keeps the game's frame times in
// window.busWorkshop for the browser tests and benchmarks.
(function () {
  'use strict';

  // How many frames' figures are kept (about five minutes at 60 frames a second).
  const KEEP = 20000;

  const root = document.documentElement;
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const progressFill = document.getElementById('progress-fill');
  const caption = document.getElementById('caption');
  const startScreen = document.getElementById('start');
  const play = document.getElementById('play');
  const turn = document.getElementById('turn');

  const stats = {
    firstFrameAt: null, // performance.now() of the game's first frame
    frames: 0,
    work: [], // milliseconds of work per frame, the latest KEEP
    parts: [], // where each of those frames' work went: {steps, sound, sprites, draw, present, held}
    intervals: [], // milliseconds between successive frames, the latest KEEP
    started: false, // true once the play button's tap has cleared the screen
  };
  window.busWorkshop = stats;

  // [SECTION] Frame figures: the game calls this once per presented frame.
  let lastFrameAt = 0;
  function keep(list, value) {
    if (list.length >= KEEP) list.shift();
    list.push(value);
  }
  function onFrame(workMs, parts) {
    const now = performance.now();
    if (stats.frames === 0) {
      stats.firstFrameAt = now;
      showStart();
    } else {
      keep(stats.intervals, now - lastFrameAt);
    }
    lastFrameAt = now;
    stats.frames += 1;
    keep(stats.work, Number(workMs));
    keep(stats.parts, parts || null);
    wakeLateSound();
    followPixelRatio();
  }

  // [SECTION] Loading progress
  // The data file reports "Downloading data... (loaded/total)"; the run
  // dependencies (wasm, data) count down to zero as they arrive.
  let dataFraction = 0;
  let dependencyTotal = 0;
  let dependencyFraction = 0;
  function showProgress() {
    const fraction = Math.min(1, Math.max(0.04, dataFraction, dependencyFraction));
    progressFill.style.transform = 'scaleX(' + fraction.toFixed(3) + ')';
  }
  function setStatus(text) {
    const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(String(text || ''));
    if (m && Number(m[2]) > 0) {
      dataFraction = Number(m[1]) / Number(m[2]);
      showProgress();
    }
  }
  function monitorRunDependencies(left) {
    dependencyTotal = Math.max(dependencyTotal, left);
    if (dependencyTotal > 0) dependencyFraction = (dependencyTotal - left) / dependencyTotal;
    showProgress();
  }

  // [SECTION] The game's output: one console message per line, as written
  // (the trace is one JSON object a line, and the browser test reads it).
  function lines(args) {
    return Array.prototype.slice.call(args).join(' ').split('\n');
  }
  function print() {
    for (const line of lines(arguments)) console.log(line);
  }
  function printErr() {
    for (const line of lines(arguments)) console.warn(line);
  }

  // [SECTION] Sound: browsers keep audio silent until a tap.
  function audioContexts() {
    const module = window.Module || {};
    const contexts = [];
    if (module.SDL2 && module.SDL2.audioContext) contexts.push(module.SDL2.audioContext);
    const extra = module.busAudioContexts;
    if (extra && typeof extra[Symbol.iterator] === 'function') contexts.push(...extra);
    return contexts.filter(Boolean);
  }
  window.busWorkshopUnlockAudio = function () {
    for (const context of audioContexts()) {
      try {
        if (typeof context.resume === 'function') Promise.resolve(context.resume()).catch(() => {});
      } catch (e) {
        // A closed or foreign context: nothing to resume.
      }
    }
  };
  // A context the game opens later, or one the system paused (a phone call),
  // is woken by the next tap; the game still gets that tap.
  for (const type of ['pointerup', 'touchend', 'keydown']) {
    document.addEventListener(type, () => {
      if (stats.started && !hidden && audioContexts().some((c) => c.state === 'suspended')) {
        window.busWorkshopUnlockAudio();
      }
    }, { capture: true, passive: true });
  }
  // The start tap can come before the game has opened its sound device:
  // the page then wakes the device as soon as it is there (the tap has
  // already allowed sound on this page).
  let soundWanted = false;
  function wakeLateSound() {
    if (soundWanted && !hidden && audioContexts().some((c) => c.state === 'suspended')) {
      window.busWorkshopUnlockAudio();
    }
  }
  function suspendAudio() {
    for (const context of audioContexts()) {
      try {
        if (typeof context.suspend === 'function') Promise.resolve(context.suspend()).catch(() => {});
      } catch (e) {
        // A closed or foreign context: nothing to suspend.
      }
    }
  }

  // [SECTION] Unseen: another tab or app in front, or the turn picture up.
  // The game holds (its clock, its calls, its sounds) and the sound device
  // sleeps until the game can be seen again.
  let hidden = false;
  function updateHidden() {
    const now = document.visibilityState === 'hidden' || root.classList.contains('portrait');
    if (now === hidden) return;
    hidden = now;
    const module = window.Module;
    if (module && typeof module._busWorkshopHidden === 'function' && module.calledRun) module._busWorkshopHidden(now ? 1 : 0);
    if (now) {
      suspendAudio();
    } else if (stats.started || soundWanted) {
      window.busWorkshopUnlockAudio();
    }
  }
  document.addEventListener('visibilitychange', updateHidden);

  // [SECTION] Orientation: the workshop is wide; upright screens get the turn picture.
  const portraitQuery = window.matchMedia ? window.matchMedia('(orientation: portrait)') : null;
  function isPortrait() {
    return window.innerWidth < window.innerHeight || Boolean(portraitQuery && portraitQuery.matches);
  }
  function updateOrientation() {
    root.classList.toggle('portrait', isPortrait());
    updateHidden();
  }
  updateOrientation();
  window.addEventListener('resize', updateOrientation);
  window.addEventListener('orientationchange', updateOrientation);
  if (screen.orientation && screen.orientation.addEventListener) {
    screen.orientation.addEventListener('change', updateOrientation);
  }

  // [SECTION] The screens over the game keep every touch to themselves, so
  // the game never sees a tap meant for them.
  function swallow(element) {
    const types = ['pointerdown', 'pointerup', 'pointermove', 'pointercancel', 'touchstart', 'touchmove',
      'touchend', 'touchcancel', 'mousedown', 'mouseup', 'mousemove', 'click', 'dblclick', 'wheel',
      'contextmenu'];
    for (const type of types) {
      element.addEventListener(type, (event) => {
        event.stopPropagation();
        if (event.cancelable) event.preventDefault();
      }, { passive: false });
    }
  }
  swallow(loading);
  swallow(startScreen);
  swallow(turn);

  // No long-press menu, double-tap zoom or pinch anywhere on the page.
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  document.addEventListener('contextmenu', (event) => event.preventDefault());
  document.addEventListener('dblclick', (event) => event.preventDefault(), { passive: false });
  document.addEventListener('gesturestart', (event) => event.preventDefault(), { passive: false });
  document.addEventListener('touchmove', (event) => {
    if (event.cancelable) event.preventDefault();
  }, { passive: false });

  // [SECTION] Play: shown once the game runs behind it.
  let ready = false;
  let stopped = false; // the game could not start, or stopped (onAbort)
  function showStart() {
    // A game that could not start keeps its message up: no play button over
    // a game that is not there, and nothing of it kept for offline play.
    if (stopped) return;
    keepForOffline();
    if (ready) return;
    ready = true;
    showProgress();
    progressFill.style.transform = 'scaleX(1)';
    startScreen.hidden = false;
    loading.classList.add('leaving');
    setTimeout(() => {
      loading.hidden = true;
    }, 320);
  }

  function goFullscreen() {
    const lockLandscape = () => {
      try {
        if (screen.orientation && screen.orientation.lock) {
          Promise.resolve(screen.orientation.lock('landscape')).catch(() => {});
        }
      } catch (e) {
        // Orientation lock is only for some phones, and only in fullscreen.
      }
    };
    try {
      const element = document.documentElement;
      const request = element.requestFullscreen
        ? element.requestFullscreen({ navigationUI: 'hide' })
        : element.webkitRequestFullscreen && element.webkitRequestFullscreen();
      Promise.resolve(request).then(lockLandscape, lockLandscape).catch(() => {});
    } catch (e) {
      lockLandscape();
    }
  }

  // The tap arrives as pointerup, touchend and click; the first one starts.
  let startTapped = false;
  function onPlayTap(event) {
    event.stopPropagation();
    if (event.cancelable) event.preventDefault();
    window.busWorkshopUnlockAudio();
    if (startTapped || !ready || isPortrait()) return;
    soundWanted = true;
    startTapped = true;
    goFullscreen();
    startScreen.classList.add('leaving');
    // The screen keeps catching the tap's own late events while it fades.
    setTimeout(() => {
      startScreen.hidden = true;
      stats.started = true;
      window.busWorkshopUnlockAudio();
    }, 240);
  }
  for (const type of ['pointerup', 'touchend', 'click']) {
    play.addEventListener(type, onPlayTap, { passive: false });
  }

  // [SECTION] A new device pixel ratio (a zoom, the window moved to another
  // screen) with no resize of its own: the game is told as by a resize, so
  // its canvas keeps one pixel per device pixel. (Checked once a frame: not
  // every browser reports the change to a media query.)
  let pixelRatio = window.devicePixelRatio;
  function followPixelRatio() {
    if (window.devicePixelRatio === pixelRatio) return;
    pixelRatio = window.devicePixelRatio;
    window.dispatchEvent(new Event('resize'));
  }

  // [SECTION] The game's Module (read by bus-workshop.js as it loads).
  window.Module = {
    canvas: canvas,
    arguments: new URLSearchParams(window.location.search).has('trace') ? ['--trace', '-'] : [],
    print: print,
    printErr: printErr,
    setStatus: setStatus,
    monitorRunDependencies: monitorRunDependencies,
    busWorkshopFrame: onFrame,
    // The game's main has run: its first frame follows on the next animation
    // frame. A page already hidden holds the game from the start.
    postRun: [showStart, () => {
      if (hidden && window.Module._busWorkshopHidden) window.Module._busWorkshopHidden(1);
    }],
    onAbort: function (what) {
      stopped = true;
      console.warn('bus-workshop stopped: ' + what);
      caption.textContent = 'Oh no! Please reload.';
      loading.hidden = false;
      loading.classList.remove('leaving');
      startScreen.hidden = true;
    },
  };

  // [SECTION] Offline: after one visit the game loads with no network.
  // The worker is registered once the game runs: every file the page needs
  // has arrived by then and sits in the browser's HTTP cache, where the
  // worker's install finds it, so nothing is downloaded twice (sw.js).
  let offlineAsked = false;
  function keepForOffline() {
    if (offlineAsked || !('serviceWorker' in navigator)) return;
    offlineAsked = true;
    navigator.serviceWorker.register('sw.js').catch((error) => {
      console.warn('service worker not registered: ' + (error && error.message ? error.message : error));
    });
  }
})();
