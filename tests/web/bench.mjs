#!/usr/bin/env node
// Load and frame figures of the web game in Chromium, printed beside their targets (measured,
// never asserted in a test):
//  - first frame and lobby ready on loopback, the CPU throttled 4x (CDP
//    Emulation.setCPUThrottlingRate), a first visit on a fresh profile, the median of --runs;
//  - the files' sizes: the wasm raw and gzipped, and everything a first visit loads, gzipped
//    (gzip -9 of each body as the server sent it);
//  - one spin on the phone (2094 x 1179 canvas), from a performance trace: the main-thread work of
//    each animation frame (the game's loop runs in requestAnimationFrame) and the longest task.
//
//   node tests/web/bench.mjs [--runs N] [--throttle R] [--json FILE]

import fs from 'node:fs';
import { parseArgs } from 'node:util';
import zlib from 'node:zlib';

import { GamePage, launchBrowser, phoneFirstVisit } from './lib/browser.mjs';
import { SITE, TIME_SERVER, requireSite } from './lib/env.mjs';
import { Site } from './lib/server.mjs';

const { values: opt } = parseArgs({
  options: {
    runs: { type: 'string', default: '3' },
    throttle: { type: 'string', default: '4' },
    json: { type: 'string' },
  },
});
const runs = Math.max(1, Number(opt.runs));
const throttle = Number(opt.throttle);

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor((xs.length - 1) / 2)];
const gz = (buf) => zlib.gzipSync(buf, { level: 9 }).length;
const mb = (n) => `${(n / 1e6).toFixed(2)} MB`;
const ms = (n) => `${n.toFixed(1)} ms`;

async function firstVisit(site) {
  const browser = await launchBrowser();
  try {
    const bodies = [];
    const { page, tapped } = await phoneFirstVisit(browser, site, {
      throttle,
      beforeLoad: (p) =>
        p.on('response', async (r) => {
          // What came over the network (the drawings' blob: URLs are the page's own).
          if (!/^https?:/.test(r.url()) || r.request().method() !== 'GET' || r.status() !== 200) return;
          try {
            bodies.push({ url: r.url(), body: await r.buffer() });
          } catch {
            // a body the browser did not keep (a redirect, a cancelled load) is not counted
          }
        }),
    });
    const marks = await page.evaluate(() => {
      const m = { ...window.__tavMarks, lobbyFirstDrawn: window.__tavMarks.lobbyReady };
      const ready = performance.getEntriesByName('tav:ready')[0];
      if (ready) m.lobbyReady = ready.startTime;
      const cover = performance.getEntriesByName('tav:cover')[0];
      m.cover = cover ? cover.startTime : null;
      return m;
    });
    await new Promise((r) => setTimeout(r, 500)); // the last bodies arrive
    return { marks, bodies, tapped };
  } finally {
    await browser.close();
    fs.rmSync(browser.profileDir, { recursive: true, force: true });
  }
}

async function spinTrace(site) {
  const browser = await launchBrowser();
  try {
    const game = await GamePage.open(browser, site.playUrl, 'phone');
    await game.waitPage('GameSelectorMc', 60000);
    await game.tap('page.buttons_frame_mc.#0');
    await game.waitState((s) => s.page === 'OrvellanGame' && s.gameStatus === 0, 'Orvellan idle', 60000);
    const canvas = (await game.state()).canvas;
    await new Promise((r) => setTimeout(r, 500));
    // The game's own measure beside the trace: the longest round of its loop (tav_longest_step).
    const longestStep = (reset) =>
      game.page.evaluate((r) => (typeof Module._tav_longest_step === 'function' ? Module._tav_longest_step(r) : null), reset);
    await game.page.tracing.start({ categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'gpu'] });
    await longestStep(1);
    const began = Date.now();
    await game.tap('button7');
    await game.waitState((s) => s.gameStatus === -1, 'the spin started', 10000);
    await game.waitState((s) => s.gameStatus >= 0, 'the spin to end', 60000);
    const spinMs = Date.now() - began;
    const gameLongest = await longestStep(0);
    const trace = JSON.parse(Buffer.from(await game.page.tracing.stop()).toString('utf8'));
    const events = trace.traceEvents;
    const mainTid = events.find((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain');
    const onMain = events.filter((e) => mainTid && e.pid === mainTid.pid && e.tid === mainTid.tid && e.ph === 'X');
    const frameEvents = onMain.filter((e) => e.name === 'FireAnimationFrame');
    const frames = frameEvents.map((e) => e.dur / 1000);
    // The part of each frame spent waiting for the GPU process to finish what it was sent (a
    // synchronous GL call such as glCheckFramebufferStatus): with SwiftShader that process draws
    // on the CPU, so the wait is its drawing, not the game's own work.
    const finishes = onMain.filter((e) => e.name === 'CommandBufferHelper::Finish');
    const waits = frameEvents.map((f) =>
      finishes.filter((w) => w.ts >= f.ts && w.ts + w.dur <= f.ts + f.dur).reduce((n, w) => n + w.dur / 1000, 0),
    );
    const own = frames.map((d, i) => d - waits[i]);
    const tasks = onMain.filter((e) => e.name === 'RunTask' || e.name === 'ThreadControllerImpl::RunTask').map((e) => e.dur / 1000);
    return { canvas, frames, waits, own, tasks, gameLongest, spinMs };
  } finally {
    await browser.close();
    fs.rmSync(browser.profileDir, { recursive: true, force: true });
  }
}

requireSite();
const site = new Site({ site: SITE, timeServer: TIME_SERVER });
await site.start(0);
try {
  const visits = [];
  for (let i = 0; i < runs; ++i) visits.push(await firstVisit(site));
  const firstFrame = median(visits.map((v) => v.marks.firstFrame));
  if (visits.some((v) => v.tapped)) console.log('(the splash asked for a tap: lobby ready includes the tap)');
  const lobbyReady = median(visits.map((v) => v.marks.lobbyReady));
  const covers = visits.map((v) => v.marks.cover).filter((c) => c !== null);
  const cover = covers.length ? median(covers) : null;
  const wasm = fs.readFileSync(`${SITE}/tavrenne.wasm`);
  const loaded = visits[0].bodies;
  const visitGz = loaded.reduce((n, b) => n + gz(b.body), 0);
  const visitRaw = loaded.reduce((n, b) => n + b.body.length, 0);
  const spin = await spinTrace(site);
  const p95 = (xs) => [...xs].sort((a, b) => a - b)[Math.max(0, Math.ceil(xs.length * 0.95) - 1)] ?? NaN;

  const cpu = throttle > 1 ? `CPU ${throttle}x slower` : 'CPU not throttled';
  const rows = [
    ...(cover === null ? [] : [[`the page shows the splash's picture (loopback, ${cpu}), median of ${runs}`, ms(cover), '-', true]]),
    [`first frame (loopback, ${cpu}), median of ${runs}`, ms(firstFrame), '< 1000 ms', firstFrame < 1000],
    [`lobby ready, drawn whole (loopback, ${cpu}), median of ${runs}`, ms(lobbyReady), '< 2000 ms', lobbyReady < 2000],
    ['tavrenne.wasm raw', mb(wasm.length), '< 3 MB', wasm.length < 3e6],
    ['tavrenne.wasm gzip -9', mb(gz(wasm)), '< 1.2 MB', gz(wasm) < 1.2e6],
    [`first visit, ${loaded.length} files, gzip -9 (raw ${mb(visitRaw)})`, mb(visitGz), '< 4 MB', visitGz < 4e6],
    [`spin frame main-thread work, median of ${spin.frames.length} frames (${spin.canvas.width}x${spin.canvas.height})`,
      ms(median(spin.frames)), '< 8 ms', median(spin.frames) < 8],
    ['spin frame main-thread work, 95th percentile', ms(p95(spin.frames)), '< 8 ms', p95(spin.frames) < 8],
    ['  of it waiting for the GPU process (median)', ms(median(spin.waits)), '-', true],
    ['  of it the page\'s own work (median / 95th percentile)', `${ms(median(spin.own))} / ${ms(p95(spin.own))}`, '< 8 ms',
      p95(spin.own) < 8],
    ['longest main-thread task during the spin', ms(Math.max(...spin.tasks)), '< 16.7 ms', Math.max(...spin.tasks) < 16.7],
    ["longest round of the game's loop during the spin (its own count)", spin.gameLongest === null ? 'n/a' : ms(spin.gameLongest),
      '< 16.7 ms', spin.gameLongest !== null && spin.gameLongest < 16.7],
    [`frames during the spin (${(spin.spinMs / 1000).toFixed(1)} s)`, `${(spin.frames.length / (spin.spinMs / 1000)).toFixed(1)}/s`, '60/s',
      spin.frames.length / (spin.spinMs / 1000) >= 55],
  ];
  const w = Math.max(...rows.map((r) => r[0].length));
  console.log(`${'figure'.padEnd(w)}  ${'measured'.padStart(10)}  target`);
  for (const [name, value, target, met] of rows) console.log(`${name.padEnd(w)}  ${value.padStart(10)}  ${target}${met ? '' : '  (missed)'}`);
  console.log('first visit files:');
  for (const b of loaded) console.log(`  ${new URL(b.url).pathname}  raw ${b.body.length}  gzip ${gz(b.body)}`);
  if (opt.json) {
    fs.writeFileSync(opt.json, JSON.stringify({ cover, firstFrame, lobbyReady, wasmRaw: wasm.length, wasmGz: gz(wasm), visitGz, visitRaw,
      spinFrames: spin.frames, spinTasksMax: Math.max(...spin.tasks), gameLongest: spin.gameLongest, spinMs: spin.spinMs, runs, throttle }, null, 1));
  }
} finally {
  await site.stop();
}
