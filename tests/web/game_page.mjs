// The game's page in headless Chromium, driven the way a child's fingers
// drive it: shared by the browser test (game.test.mjs) and the browser
// benchmark (bench/web/frames.mjs).
//
// The game's own trace (?trace) arrives as console messages, one JSON event
// per message, the simulator's events; objects are found on the page with
// the game's busWorkshopWhere (CSS pixels from the canvas's top-left).
import { spawn, execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import path from 'node:path';
import fs from 'node:fs';

import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repoRoot = path.resolve(here, '../..');

export const viewports = {
  phone: { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  tablet: { viewport: { width: 1180, height: 820 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
};

// Debian's chromium, or the one named in BW_CHROMIUM; users' browsers live
// in other places.
export function findChromium() {
  if (process.env.BW_CHROMIUM) return process.env.BW_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not on PATH under this name
    }
  }
  throw new Error('no chromium on PATH (apt-get install chromium, or set BW_CHROMIUM)');
}

export async function launchBrowser() {
  return chromium.launch({
    executablePath: findChromium(),
    // Quiet on a closed network: no update checks, no sync, no first-run pages.
    args: ['--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
}

// Serve build-web/ on a free port of localhost; resolves to { url, stop,
// requests }. `maxAge` sends the ordinary caching headers of a web host
// (Cache-Control: public, max-age=S, and Last-Modified) instead of no-cache;
// `requests` lists every answer the server gave ({ method, path, status,
// bytes }: what crossed the network), newest last.
export function serve(root = path.join(repoRoot, 'build-web'), { maxAge = null } = {}) {
  const args = [path.join(repoRoot, 'web/serve.mjs'), '--root', root, '--port', '0', '--log'];
  if (maxAge !== null) args.push('--max-age', String(maxAge));
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath, args, { stdio: ['ignore', 'pipe', 'inherit'] });
    const requests = [];
    let out = '';
    let ready = false;
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error(`the page server stopped (exit ${code})`)));
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const lines = out.split('\n');
      out = lines.pop();
      for (const line of lines) {
        if (line.startsWith('request ')) requests.push(JSON.parse(line.slice('request '.length)));
        const m = line.match(/ on (http:\/\/\S+?)\/?$/);
        if (m && !ready) {
          ready = true;
          server.removeAllListeners('exit');
          resolve({
            url: m[1],
            requests,
            stop: () =>
              new Promise((done) => {
                server.once('exit', done);
                server.kill('SIGTERM');
              }),
          });
        }
      }
    });
  });
}

// One page of the game with its trace collected as it comes.
export class GamePage {
  constructor(page, cdp) {
    this.page = page;
    this.cdp = cdp;
    this.events = [];
    this.errors = [];
    page.on('console', (msg) => {
      const text = msg.text();
      if (!text.startsWith('{"t":')) return;
      try {
        this.events.push(JSON.parse(text));
      } catch {
        this.errors.push(`a trace line that is not JSON: ${text}`);
      }
    });
    page.on('pageerror', (e) => this.errors.push(`page error: ${e.message}`));
  }

  static async open(context, url) {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    const game = new GamePage(page, cdp);
    await page.goto(url);
    return game;
  }

  // The first event matching `test` from index `from` on, waiting up to `ms`
  // (generous: on a machine without a GPU the game's clock runs slow, and
  // every wait is for an event, never for a time).
  async waitFor(what, test, { ms = 120000, from = 0 } = {}) {
    const deadline = Date.now() + ms;
    for (;;) {
      const found = this.events.slice(from).find(test);
      if (found) return found;
      if (this.errors.length) throw new Error(`${this.errors.join('; ')} (waiting for ${what})`);
      if (Date.now() > deadline) throw new Error(`no ${what} within ${ms / 1000} s`);
      await this.page.waitForTimeout(50);
    }
  }

  waitScene(index, opts) {
    return this.waitFor(`scene ${index}`, (e) => e.ev === 'scene' && e.index === index, opts);
  }

  waitCall(obj, method, opts) {
    return this.waitFor(`call ${obj}.${method}`, (e) => e.ev === 'call' && e.obj === obj && e.method === method, opts);
  }

  async where(name) {
    const answer = await this.page.evaluate((n) => Module.ccall('busWorkshopWhere', 'string', ['string'], [n]), name);
    const p = JSON.parse(answer);
    if (!p) throw new Error(`no object "${name}" in the game`);
    return { x: p[0], y: p[1] };
  }

  // Real touch events through the browser's input pipeline.
  async touch(type, p) {
    await this.cdp.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: type === 'touchEnd' ? [] : [{ x: p.x, y: p.y, radiusX: 8, radiusY: 8, force: 1, id: 1 }],
    });
  }

  async tap(p) {
    await this.touch('touchStart', p);
    await this.page.waitForTimeout(80);
    await this.touch('touchEnd', p);
  }

  async tapObject(name) {
    await this.tap(await this.where(name));
  }

  // Press the finger at `from`, slide it to `to` in `ms`, and keep it down.
  async pressAndSlide(from, to, ms = 400) {
    await this.touch('touchStart', from);
    const steps = Math.max(2, Math.round(ms / 16));
    for (let i = 1; i <= steps; i++) {
      const k = i / steps;
      await this.touch('touchMove', { x: from.x + (to.x - from.x) * k, y: from.y + (to.y - from.y) * k });
      await this.page.waitForTimeout(16);
    }
  }

  // Rub back and forth around `at` (sanding, brushing) until `done()` or `ms`.
  async rub(at, done, ms = 15000, reach = 12) {
    const deadline = Date.now() + ms;
    let k = 0;
    while (!done() && Date.now() < deadline) {
      await this.touch('touchMove', { x: at.x + reach * Math.sin(k / 3), y: at.y + (reach / 2) * Math.cos(k / 5) });
      await this.page.waitForTimeout(16);
      k++;
    }
  }

  // The page's own start screen: the big play button, once the game runs.
  async startTap() {
    await this.page.waitForSelector('#play', { state: 'visible', timeout: 120000 });
    const box = await this.page.locator('#play').boundingBox();
    await this.tap({ x: box.x + box.width / 2, y: box.y + box.height / 2 });
    await this.page.waitForFunction(() => window.busWorkshop && window.busWorkshop.started, null, { timeout: 30000 });
  }

  // The state of the game's audio context ("suspended", "running"), or null before the sound device opens.
  audioState() {
    return this.page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : null));
  }

  stats() {
    return this.page.evaluate(() => {
      const s = window.busWorkshop;
      return {
        firstFrameAt: s.firstFrameAt,
        frames: s.frames,
        work: [...s.work],
        parts: [...(s.parts || [])], // the bare page keeps none
        intervals: [...s.intervals],
      };
    });
  }
}

export function ensureDir(dir) {
  fs.mkdirSync(dir, { recursive: true });
  return dir;
}

// [SECTION] Measures shared by the browser test and bench/web.

// A first visit on a fresh phone: the page at `url` loads, the game runs and
// the service worker fills its cache. Resolves to what crossed the network
// meanwhile: { requests: [{ method, path, status, bytes }], bytes, perPath }
// (perPath: path -> how many times it was sent in full).
export async function firstVisit(browser, server, url, { rate = 4, offlineFiles = 0 } = {}) {
  const context = await browser.newContext(viewports.phone);
  try {
    const from = server.requests.length;
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    const game = new GamePage(page, cdp);
    await page.goto(url);
    if (offlineFiles > 0) {
      await offlineReady(page, offlineFiles);
    } else {
      await page.waitForFunction(() => window.busWorkshop.firstFrameAt !== null, null, { timeout: 120000 });
    }
    // Anything still on its way (a late icon) lands in the figures too.
    await page.waitForTimeout(1000);
    const requests = server.requests.slice(from);
    const perPath = {};
    for (const r of requests) if (r.status === 200) perPath[r.path] = (perPath[r.path] || 0) + 1;
    return { requests, bytes: requests.reduce((sum, r) => sum + r.bytes, 0), perPath, errors: game.errors };
  } finally {
    await context.close();
  }
}

// Wait until the page's service worker is active and its cache holds `want`
// files. (waitForFunction does not wait for an async test: polled from here.)
export async function offlineReady(page, want, ms = 120000) {
  const cached = () =>
    page.evaluate(async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      if (!reg || !reg.active || reg.active.state !== 'activated') return 0;
      const names = await caches.keys();
      return names.length ? (await (await caches.open(names[0])).keys()).length : 0;
    });
  const deadline = Date.now() + ms;
  while ((await cached()) < want) {
    if (Date.now() > deadline) throw new Error(`the offline cache did not fill within ${ms / 1000} s`);
    await page.waitForTimeout(200);
  }
}

// The longest frame of game work (ms) and the frame count while `start()`
// runs and then until `until()` resolves: a level's start.
export async function longestFrame(game, start, until) {
  const before = (await game.stats()).frames;
  await start();
  await until();
  const s = await game.stats();
  // The stats keep the latest frames only: those since `before`.
  const from = Math.max(0, s.work.length - (s.frames - before));
  const work = s.work.slice(from);
  const longestMs = Math.max(0, ...work);
  const longestParts = work.length ? s.parts[from + work.indexOf(longestMs)] : null;
  return { longestMs, frames: work.length, longestParts };
}

// Where a frame's work went, as the browser test and the benchmark print it:
// "steps 9.1, sound 0.0, sprites 11.2, draw 2.3, present 1.0 ms (held)".
export function describeParts(p) {
  if (!p) return 'no breakdown';
  const ms = (v) => Number(v).toFixed(1);
  return (
    `steps ${ms(p.steps)}, sound ${ms(p.sound)}, sprites ${ms(p.sprites)}, draw ${ms(p.draw)}, ` +
    `present ${ms(p.present)} ms${p.held ? ' (sound and sprites held)' : ''}`
  );
}

// The three level starts on the page of `game` (menu shown, sound on):
// play -> level 1 until its tool rack has arrived; the loading screen -> level
// 2 and 6 s into it; level 2 -> level 3 and 6 s into it (scenes loaded as
// the game loads them, through busWorkshopLoad). Resolves to
// { level1, level2, level3 }, each { longestMs, frames, longestParts }.
export async function levelStarts(game) {
  const load = (index) => game.page.evaluate((n) => Module.ccall('busWorkshopLoad', null, ['number'], [n]), index);
  const intoScene = async (index, from) => {
    await game.waitScene(index, { from, ms: 120000 });
    await game.page.waitForTimeout(6000);
  };
  // The scene holds behind its full-screen card: a tap on the card's close
  // button, once it shows (2 s on the game's clock, longer on a slow phone),
  // lets it go on.
  const closeCard = async (from) => {
    await game.waitFor('a full-screen card', (e) => e.ev === 'ad' && e.op === 'overlayOpen', { from, ms: 120000 });
    const closed = () => game.events.slice(from).some((e) => e.ev === 'ad' && e.op === 'overlayClose');
    for (let tries = 0; tries < 60 && !closed(); ++tries) {
      await game.page.waitForTimeout(1000);
      await game.tap(cardClosePoint(game));
    }
  };
  let from = game.events.length;
  const level1 = await longestFrame(
    game,
    () => game.tapObject('playButton'),
    () =>
      game.waitFor('the tools rack', (e) => e.ev === 'sequence' && e.name === 'showToolsRack' && e.op === 'end', {
        from,
      }),
  );
  from = game.events.length;
  const cardThenScene = (index, since) => async () => {
    await closeCard(since);
    await intoScene(index, since);
  };
  const level2 = await longestFrame(game, () => load(1), cardThenScene(3, from));
  from = game.events.length;
  const level3 = await longestFrame(game, () => load(4), cardThenScene(4, from));
  return { level1, level2, level3 };
}

// Where a finger closes the full-screen test card, in CSS pixels: the middle
// of its close button, 3.03 units right of and 1.63 above the scene's centre
// (platform/ads/test_ad_overlay.cpp), in the scene's latest layout.
export function cardClosePoint(game) {
  const layouts = game.events.filter((e) => e.ev === 'layout');
  const [x, y, w, h] = layouts[layouts.length - 1].view;
  const unit = h / 6;
  return { x: x + w / 2 + 3.03 * unit, y: y + h / 2 - 1.63 * unit };
}

// The files a build's service worker keeps for offline play (its FILES list).
export function offlineFiles(root = path.join(repoRoot, 'build-web')) {
  const text = fs.readFileSync(path.join(root, 'sw.js'), 'utf8');
  const m = text.match(/^const FILES = (\[.*\]);$/m);
  return m ? JSON.parse(m[1]) : [];
}
