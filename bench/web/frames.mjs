// Frame times of the web build in headless Chromium with its CPU slowed 4×
// (a phone-class CPU), as ratios to a bare page (bare.html: a canvas that
// only clears itself) under the same slowdown:
//   - the time from the page's start to the menu's first frame;
//   - during level 1 (from its start to the end of the first repair, the
//     sandpaper rubbed on by touch): the share of frames whose work took over
//     16.7 ms, the share of frame intervals over 20 ms (a missed display
//     refresh), and the 50th/99th percentile of the work;
//   - a first visit (served with an ordinary host's cache headers): the
//     bytes that crossed the network and the most times one file was sent,
//     beside the bare page's;
//   - the longest frame of game work at the three level starts (play ->
//     level 1's tool rack, the loading screen -> 6 s into level 2, level 2
//     -> 6 s into level 3), beside the bare page's longest frame.
// Run: bash scripts/build-web && (cd tests/web && npm ci) && node bench/web/frames.mjs [--rate 4] [--device phone]
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import fs from 'node:fs';

import {
  GamePage,
  describeParts,
  firstVisit,
  launchBrowser,
  levelStarts,
  offlineFiles,
  serve,
  viewports,
  repoRoot,
} from '../../tests/web/game_page.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const rate = Number(option('--rate', '4'));
const device = option('--device', 'phone');
// --dpr 1 draws the phone's page at one device pixel per CSS pixel: the
// machine's software GL then fills a ninth of the pixels.
const dpr = option('--dpr', null);
const contextOptions = { ...viewports[device], ...(dpr ? { deviceScaleFactor: Number(dpr) } : {}) };
const budget = 1000 / 60;

function percentile(values, p) {
  if (!values.length) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

function summary(stats, from = 0) {
  const work = stats.work.slice(from);
  const intervals = stats.intervals.slice(from);
  return {
    firstFrameMs: stats.firstFrameAt,
    frames: work.length,
    overBudget: work.filter((w) => w > budget).length / Math.max(1, work.length),
    missed: intervals.filter((i) => i > 20).length / Math.max(1, intervals.length),
    workP50: percentile(work, 50),
    workP99: percentile(work, 99),
    intervalP50: percentile(intervals, 50),
  };
}

async function slowed(context, url) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  const game = new GamePage(page, cdp);
  await page.goto(url);
  return game;
}

const here = path.dirname(fileURLToPath(import.meta.url));
const server = await serve(undefined, { maxAge: 3600 });
// The bare page is served from its own folder by the same server code.
const bareServer = await serve(here, { maxAge: 3600 });
const browser = await launchBrowser();
try {
  // Baseline: the bare page for ten seconds.
  const bareContext = await browser.newContext(contextOptions);
  const bare = await slowed(bareContext, `${bareServer.url}/bare.html`);
  await bare.page.waitForTimeout(10000);
  const bareStats = await bare.stats();
  const base = summary(bareStats);
  const bareLongest = Math.max(...bareStats.work);
  await bareContext.close();
  const bareVisit = await firstVisit(browser, bareServer, `${bareServer.url}/bare.html`, { rate });
  const visit = await firstVisit(browser, server, `${server.url}/index.html`, {
    rate,
    offlineFiles: offlineFiles().length,
  });
  const mostSends = (v) => Math.max(0, ...Object.values(v.perPath));

  // The game: menu, play, level 1's first repair by touch.
  const context = await browser.newContext(contextOptions);
  const game = await slowed(context, `${server.url}/index.html?trace`);
  await game.waitScene(0, { ms: 60000 });
  await game.page.waitForFunction(() => window.busWorkshop.firstFrameAt !== null, null, { timeout: 60000 });
  await game.startTap();
  await game.waitFor('the menu to settle', (e) => e.ev === 'sequence' && e.obj === 'MainMenu' && e.op === 'end', {
    ms: 60000,
  });
  const menuStats = summary(await game.stats());
  const levelStart = game.events.length;
  await game.tapObject('playButton');
  await game.waitScene(2, { from: levelStart, ms: 60000 });
  const framesBefore = (await game.stats()).work.length;
  await game.waitFor('the tools rack', (e) => e.ev === 'sequence' && e.name === 'showToolsRack' && e.op === 'end', {
    from: levelStart,
    ms: 60000,
  });
  await game.tapObject('sandPaper');
  await game.waitCall('Scene_01', 'applyDragSandPaper2', { from: levelStart, ms: 60000 });
  await game.page.waitForTimeout(300);
  const spot = await game.where('rect1');
  await game.pressAndSlide(await game.where('sandPaper2'), spot);
  const sanded = () => game.events.slice(levelStart).some((e) => e.ev === 'call' && e.method === 'scratches');
  await game.rub(spot, sanded, 180000);
  await game.touch('touchEnd', spot);
  if (!sanded()) throw new Error('the first repair did not finish');
  const all = await game.stats();
  // The stats keep the last 20000 frames: count level 1's from its start.
  const level = summary(all, Math.max(0, framesBefore - Math.max(0, all.frames - all.work.length)));
  await context.close();

  // The three level starts, from a settled menu.
  const startsContext = await browser.newContext(contextOptions);
  const starter = await slowed(startsContext, `${server.url}/index.html?trace`);
  await starter.waitScene(0, { ms: 60000 });
  await starter.startTap();
  await starter.waitFor('the menu to settle', (e) => e.ev === 'sequence' && e.obj === 'MainMenu' && e.op === 'end', {
    ms: 60000,
  });
  await starter.page.waitForTimeout(800);
  const starts = await levelStarts(starter);
  await startsContext.close();

  const pct = (x) => `${(100 * x).toFixed(1)} %`;
  const lines = [
    `web build, ${device} viewport at ${contextOptions.deviceScaleFactor} device pixels per CSS pixel, CPU slowed ${rate}x (headless Chromium, software GL)`,
    `page start to first frame: game ${menuStats.firstFrameMs.toFixed(0)} ms, bare page ${base.firstFrameMs.toFixed(0)} ms (ratio ${(menuStats.firstFrameMs / base.firstFrameMs).toFixed(2)})`,
    `menu: ${menuStats.frames} frames, work p50 ${menuStats.workP50.toFixed(2)} ms, p99 ${menuStats.workP99.toFixed(2)} ms, over 16.7 ms ${pct(menuStats.overBudget)}`,
    `level 1 (start to first repair): ${level.frames} frames, work over 16.7 ms ${pct(level.overBudget)}, intervals over 20 ms ${pct(level.missed)} (bare page ${pct(base.missed)})`,
    `level 1 work p50 ${level.workP50.toFixed(2)} ms, p99 ${level.workP99.toFixed(2)} ms; bare page p50 ${base.workP50.toFixed(3)} ms`,
    `median frame interval: level 1 ${level.intervalP50.toFixed(1)} ms, bare page ${base.intervalP50.toFixed(1)} ms`,
    `first visit: ${visit.bytes} bytes in ${visit.requests.length} answers, a file sent at most ${mostSends(visit)} time(s); ` +
      `bare page ${bareVisit.bytes} bytes in ${bareVisit.requests.length} (ratio ${(visit.bytes / bareVisit.bytes).toFixed(1)})`,
    ...Object.entries(starts).map(
      ([name, f]) =>
        `${name} start: longest frame of game work ${f.longestMs.toFixed(1)} ms over ${f.frames} frames ` +
        `(${describeParts(f.longestParts)}); ` +
        `bare page's longest ${bareLongest.toFixed(2)} ms (ratio ${(f.longestMs / bareLongest).toFixed(0)})`,
    ),
  ];
  console.log(lines.join('\n'));
  const out = path.join(repoRoot, 'build-web', 'bench-frames.txt');
  fs.writeFileSync(out, lines.join('\n') + '\n');
} finally {
  await browser.close();
  await server.stop();
  await bareServer.stop();
}
