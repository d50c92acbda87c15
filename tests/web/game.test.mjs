// The web build in headless Chromium, on a landscape phone (844×390 CSS
// pixels, three device pixels each, touch) and a tablet (1180×820, touch):
// the page loads, the menu comes, a touch on play starts level 1, and a
// touch drag of the sandpaper onto the bus completes the first repair, all
// read from the game's own trace. Then the network goes away and the game
// still loads from the service worker's cache. On the phone with its CPU
// slowed four times: a first visit sends each file once, within the
// download budget, and the three level starts are timed (the figures are
// printed; bench/web/frames.mjs reports them beside a bare page's).
// The server sends the caching headers of an ordinary web host
// (Cache-Control: public, max-age=3600, and Last-Modified). Screenshots go
// to docs/screenshots/web_<device>_<menu|level1>.png.
//
// Run by scripts/test-web (which builds the page first); exit code 1 on any failure.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';

import {
  GamePage,
  describeParts,
  ensureDir,
  firstVisit,
  launchBrowser,
  levelStarts,
  offlineFiles,
  offlineReady,
  repoRoot,
  serve,
  viewports,
} from './game_page.mjs';

// What a first visit may download, gzipped as the server sends it.
const kFirstVisitBudget = 1.5e6; // bytes

const shots = ensureDir(path.join(repoRoot, 'docs/screenshots'));
let browser;
let server;

before(async () => {
  server = await serve(undefined, { maxAge: 3600 });
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

// The menu, then level 1's first repair, on one device.
async function playFirstRepair(device) {
  const context = await browser.newContext(viewports[device]);
  try {
    const game = await GamePage.open(context, `${server.url}/index.html?trace`);
    await game.waitScene(0);
    const layout = await game.waitFor('layout', (e) => e.ev === 'layout');
    const { width, height } = viewports[device].viewport;
    // The scene is 16:9, as large as fits below the banner strip, centred.
    const [x, y, w, h] = layout.view;
    assert.ok(x >= 0 && y >= 0 && x + w <= width && y + h <= height, `scene ${layout.view} inside ${width}×${height}`);
    assert.ok(Math.abs(w / h - 16 / 9) < 0.02, `scene ${w}×${h} is 16:9`);

    // The sound device opens after the first frame. (Headless Chromium lets
    // sound start without a tap, so only the state after it is seen here.)
    await game.page.waitForFunction(() => Module.SDL2 && Module.SDL2.audioContext, null, { timeout: 60000 });
    await game.startTap();
    assert.equal(await game.audioState(), 'running', 'sound plays after the start tap');
    // The menu's play button is live once the bus has driven in.
    await game.waitFor('the menu to settle', (e) => e.ev === 'sequence' && e.obj === 'MainMenu' && e.op === 'end');
    await game.page.waitForTimeout(800);
    await game.page.screenshot({ path: path.join(shots, `web_${device}_menu.png`) });

    const menuEnd = game.events.length;
    await game.tapObject('playButton');
    await game.waitScene(2, { from: menuEnd });

    // Level 1: the rack comes, the sandpaper is chosen and rubbed on the bus.
    const levelStart = game.events.length;
    await game.waitFor(
      'the tools rack',
      (e) => e.ev === 'sequence' && e.name === 'showToolsRack' && e.op === 'end',
      { from: levelStart },
    );
    await game.tapObject('sandPaper');
    await game.waitCall('Scene_01', 'applyDragSandPaper2', { from: levelStart });
    await game.page.waitForTimeout(300);
    const tool = await game.where('sandPaper2');
    const spot = await game.where('rect1');
    await game.pressAndSlide(tool, spot);
    const sanded = () =>
      game.events.slice(levelStart).some((e) => e.ev === 'call' && e.obj === 'Scene_01' && e.method === 'scratches');
    // Sanding takes its 300 frames: five seconds at 60 fps, longer where
    // the machine's software GL draws slowly, so the wait is generous.
    await game.rub(spot, sanded, 180000);
    await game.page.screenshot({ path: path.join(shots, `web_${device}_level1.png`) });
    await game.touch('touchEnd', spot);
    assert.ok(sanded(), 'the sanding finished (Scene_01.scratches)');
    const after = game.events.slice(levelStart);
    assert.ok(after.some((e) => e.ev === 'sound' && e.obj === 'sandPaperSound' && e.op === 'play'), 'sanding sound');
    assert.ok(after.some((e) => e.ev === 'sound' && e.obj === 'finalSound' && e.op === 'play'), 'reward sound');
    // One touch is one press: the rack button was chosen once.
    const chosen = after.filter((e) => e.ev === 'call' && e.method === 'sandPaperButton');
    assert.equal(chosen.length, 1, 'one sandPaperButton call for one tap');
    assert.deepEqual(game.errors, []);
    const errors = game.events.filter((e) => e.ev === 'log' && e.level === 'error');
    assert.deepEqual(errors, [], 'no error in the game log');
  } finally {
    await context.close();
  }
}

test('phone: menu, play, first repair by touch', () => playFirstRepair('phone'));
test('tablet: menu, play, first repair by touch', () => playFirstRepair('tablet'));

test('portrait: the turn-your-device picture, and no start until landscape', async () => {
  const { width, height } = viewports.phone.viewport;
  const context = await browser.newContext({ ...viewports.phone, viewport: { width: height, height: width } });
  try {
    const game = await GamePage.open(context, `${server.url}/index.html?trace`);
    await game.waitScene(0);
    await game.page.waitForSelector('#turn', { state: 'visible', timeout: 60000 });
    await game.page.waitForTimeout(500);
    await game.page.screenshot({ path: path.join(shots, 'web_phone_portrait.png') });
    // A tap on the picture starts nothing.
    await game.tap({ x: height / 2, y: width / 2 });
    await game.page.waitForTimeout(500);
    assert.equal(await game.page.evaluate(() => window.busWorkshop.started), false);
    // Turned to landscape, the start screen comes back and works.
    await game.page.setViewportSize({ width, height });
    await game.startTap();
    assert.deepEqual(game.errors, []);
  } finally {
    await context.close();
  }
});

// The parent's corner's switches live in the page's local storage: what is
// stored there when the page loads again is what the game starts with, and a
// bad value is moved aside while the game starts on its defaults.
test('settings: local storage survives a reload; a bad value is set aside', async () => {
  const key = 'bus-workshop/settings.json';
  const context = await browser.newContext(viewports.phone);
  const musicPlays = (game) => game.events.filter((e) => e.ev === 'sound' && e.obj === 'BgMusic' && e.op === 'play');
  // Loads the page and runs the menu to its end, with `stored` in local storage.
  const withStored = async (page, stored) => {
    await page.evaluate(([k, v]) => localStorage.setItem(k, v), [key, stored]);
    await page.close();
    const game = await GamePage.open(context, `${server.url}/index.html?trace`);
    await game.waitScene(0);
    await game.waitFor('the menu to settle', (e) => e.ev === 'sequence' && e.obj === 'MainMenu' && e.op === 'end');
    return game;
  };
  try {
    const first = await GamePage.open(context, `${server.url}/index.html?trace`);
    await first.waitFor('the music', (e) => e.ev === 'sound' && e.obj === 'BgMusic' && e.op === 'play');

    const off = await withStored(first.page, '{"music": false, "hints": false}');
    assert.equal(musicPlays(off).length, 0, 'the stored switch holds after the reload: no music');
    assert.equal(await off.page.evaluate((k) => localStorage.getItem(k), key), '{"music": false, "hints": false}');

    const bad = await withStored(off.page, '{"music": "quiet"}');
    assert.equal(musicPlays(bad).length, 1, 'a bad value: the defaults, music on');
    const [left, aside] = await bad.page.evaluate((k) => [localStorage.getItem(k), localStorage.getItem(`${k}.bad`)], key);
    assert.equal(left, null);
    assert.equal(aside, '{"music": "quiet"}');
    assert.deepEqual(bad.errors, []);
  } finally {
    await context.close();
  }
});

// A broken install (the build list names a scene the data file lacks): the
// page says the game cannot start, and why, instead of a frozen screen; no
// play button is offered over a game that is not there.
test('a game that cannot start says so on the page, with the reason', async () => {
  const context = await browser.newContext(viewports.phone);
  try {
    const page = await context.newPage();
    await page.route('**/bus-workshop.data', async (route) => {
      const response = await route.fetch();
      const body = Buffer.from(await response.body());
      const at = body.indexOf('"file": "main_menu.json"');
      if (at >= 0) body.write('"file": "main_menu.jsoX"', at);
      await route.fulfill({ status: 200, contentType: 'application/octet-stream', body });
    });
    const warnings = [];
    page.on('console', (m) => {
      if (m.type() === 'warning') warnings.push(m.text());
    });
    await page.goto(`${server.url}/index.html`);
    await page.waitForFunction(() => document.getElementById('caption').textContent.includes('Oh no'), null, {
      timeout: 60000,
    });
    await page.waitForTimeout(1000); // long after the start screen would have come
    const stopped = warnings.find((w) => w.startsWith('bus-workshop stopped:'));
    assert.ok(stopped, `the page says why it stopped (${warnings.join(' | ')})`);
    assert.match(stopped, /could not start: .*main_menu\.jsoX/, 'the reason names the missing scene');
    assert.match(stopped, /exit code 3/, 'a bad asset is exit code 3, as on the desktop');
    assert.equal(await page.evaluate(() => document.getElementById('loading').hidden), false, 'the message stays');
    assert.equal(await page.evaluate(() => document.getElementById('start').hidden), true, 'no play button');
    const worker = await page.evaluate(async () => (await navigator.serviceWorker.getRegistrations()).length);
    assert.equal(worker, 0, 'a build that cannot start is not kept for offline play');
  } finally {
    await context.close();
  }
});

test('offline: after one visit the game loads with no network', async () => {
  const context = await browser.newContext(viewports.phone);
  try {
    const first = await GamePage.open(context, `${server.url}/index.html`);
    await offlineReady(first.page, offlineFiles().length);
    await first.page.close();
    await context.setOffline(true);
    const again = await GamePage.open(context, `${server.url}/index.html?trace`);
    await again.waitScene(0);
    await again.page.waitForFunction(() => window.busWorkshop.firstFrameAt !== null, null, { timeout: 60000 });
    assert.deepEqual(again.errors, []);
  } finally {
    await context.close();
  }
});

// Another tab in front, or the phone turned upright behind the turn picture:
// the game holds (a "lifecycle" line, then no call, sound or sequence) and
// its sound device sleeps; in view again it says so and goes on.
test('phone: hidden or upright, the game holds and its sound sleeps', async () => {
  const context = await browser.newContext(viewports.phone);
  const { width, height } = viewports.phone.viewport;
  try {
    const game = await GamePage.open(context, `${server.url}/index.html?trace`);
    // A slow phone's CPU: the hold must not depend on a quick one.
    await game.cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await game.waitScene(0);
    await game.page.waitForFunction(() => Module.SDL2 && Module.SDL2.audioContext, null, { timeout: 60000 });
    await game.startTap();
    // The page is told as a browser tells it when a tab goes behind another.
    const setHidden = (hidden) =>
      game.page.evaluate((h) => {
        Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
        Object.defineProperty(document, 'hidden', { value: h, configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
    const ways = {
      hidden: { away: () => setHidden(true), back: () => setHidden(false) },
      upright: {
        away: () => game.page.setViewportSize({ width: height, height: width }),
        back: () => game.page.setViewportSize({ width, height }),
      },
    };
    for (const [how, way] of Object.entries(ways)) {
      const from = game.events.length;
      await way.away();
      await game.waitFor(`background (${how})`, (e) => e.ev === 'lifecycle' && e.op === 'background', { from });
      const held = game.events.length;
      await game.page.waitForTimeout(2500);
      const seen = game.events.slice(held).filter((e) => ['call', 'sound', 'sequence', 'particles', 'scene'].includes(e.ev));
      assert.deepEqual(seen, [], `nothing happens while ${how}`);
      assert.equal(await game.audioState(), 'suspended', `the sound device sleeps while ${how}`);
      await way.back();
      await game.waitFor(`foreground (${how})`, (e) => e.ev === 'lifecycle' && e.op === 'foreground', { from: held });
      await game.page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', null, { timeout: 10000 });
    }
    // And it goes on: the menu's arrival ends and its play button works.
    await game.waitFor('the menu to settle', (e) => e.ev === 'sequence' && e.obj === 'MainMenu' && e.op === 'end');
    const menuEnd = game.events.length;
    await game.page.waitForTimeout(800);
    await game.tapObject('playButton');
    await game.waitScene(2, { from: menuEnd });
    assert.deepEqual(game.errors, []);
  } finally {
    await context.close();
  }
});

// The page zoomed, or its window moved to a screen of another density: the
// device pixel ratio changes with no resize, and the canvas follows it.
test('phone: a new device pixel ratio gets a canvas at the new density', async () => {
  const context = await browser.newContext(viewports.phone);
  const { width, height } = viewports.phone.viewport;
  try {
    const game = await GamePage.open(context, `${server.url}/index.html?trace`);
    await game.waitScene(0);
    await game.page.waitForFunction(() => window.busWorkshop.firstFrameAt !== null, null, { timeout: 60000 });
    const canvasWidth = () => game.page.evaluate(() => document.getElementById('canvas').width);
    assert.equal(await canvasWidth(), width * 3);
    await game.cdp.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 2, mobile: true });
    await game.page.waitForFunction((w) => document.getElementById('canvas').width === w, width * 2, {
      timeout: 10000,
    });
    assert.deepEqual(game.errors, []);
  } finally {
    await context.close();
  }
});

test('first visit: every file crosses the network once, within the budget', async () => {
  const files = offlineFiles();
  assert.ok(files.length >= 10, `the service worker keeps the build's files (${files})`);
  assert.ok(!files.includes('./'), 'the folder address is not pre-cached (the navigation falls back to index.html)');
  const visit = await firstVisit(browser, server, `${server.url}/index.html`, { rate: 4, offlineFiles: files.length });
  assert.deepEqual(visit.errors, []);
  const twice = Object.entries(visit.perPath).filter(([, n]) => n > 1);
  assert.deepEqual(twice, [], 'no file is downloaded twice');
  const missing = files.map((f) => f.slice(1)).filter((f) => !visit.perPath[f]);
  assert.deepEqual(missing, [], 'every file of the offline cache came over the network once');
  console.log(`first visit: ${visit.bytes} bytes in ${visit.requests.length} answers`);
  assert.ok(visit.bytes <= kFirstVisitBudget, `first visit ${visit.bytes} bytes, budget ${kFirstVisitBudget}`);
});

test('level starts on a slow phone: each level comes, and its longest frame is measured', async () => {
  const context = await browser.newContext(viewports.phone);
  try {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    const game = new GamePage(page, cdp);
    await page.goto(`${server.url}/index.html?trace`);
    await game.waitScene(0);
    await game.startTap();
    await game.waitFor('the menu to settle', (e) => e.ev === 'sequence' && e.obj === 'MainMenu' && e.op === 'end');
    await page.waitForTimeout(800);
    const starts = await levelStarts(game);
    for (const [level, f] of Object.entries(starts)) {
      console.log(
        `${level} start, CPU 4x slower: longest frame of game work ${f.longestMs.toFixed(1)} ms in ${f.frames} frames ` +
          `(${describeParts(f.longestParts)})`,
      );
      assert.ok(f.frames > 0, `${level}: frames were drawn`);
      // The breakdown is of that frame: its parts fit inside its work.
      const p = f.longestParts;
      assert.ok(p, `${level}: the longest frame says where its work went`);
      const parts = p.steps + p.sound + p.sprites + p.draw + p.present;
      assert.ok(parts <= f.longestMs + 0.5, `${level}: parts ${parts.toFixed(1)} ms within ${f.longestMs.toFixed(1)} ms`);
    }
    assert.deepEqual(game.errors, []);
    const errors = game.events.filter((e) => e.ev === 'log' && e.level === 'error');
    assert.deepEqual(errors, [], 'no error in the game log');
  } finally {
    await context.close();
  }
});
