#!/usr/bin/env node
// The first spins of each title in Chromium on the phone (a 2094 x 1179 canvas), each traced on
// its own: a fresh browser per title, the lobby, a tap on the title's tile and, as soon as the
// title waits for the player, N spins in a row with the start button. A spin's trace runs from
// the tap on start until the title waits again (a win collected with the start button, free games
// played through). Printed per spin: whether it won, the main-thread work of its animation frames
// (median, 95th percentile, longest), its longest main-thread task, and what the longest tasks
// were busy with (the CPU profile's samples inside each: the functions with the most self time,
// and the stacks they were in). Measured, never asserted.
//
//   node tests/web/spins.mjs [--spins N] [--titles Orvellan,Dravik,...] [--tasks K] [--wins W]
//                            [--wait MS] [--json FILE]
//
// --wait MS: how long the title waits for the first tap on start once it is idle (the bench waits
// 500 ms; a player at least about that).
// --wins W: at least W of the N spins should win; spins go on (up to 3N) until W have.
// Function names need a wasm linked with its names (-DTAVRENNE_WEB_PROFILING=ON); without
// them the wasm's functions are "wasm-function[i]".

import fs from 'node:fs';
import { parseArgs } from 'node:util';

import { GamePage, launchBrowser } from './lib/browser.mjs';
import { LOBBY_TITLES, SITE, TIME_SERVER, requireSite } from './lib/env.mjs';
import { playThrough } from './lib/play.mjs';
import { Site } from './lib/server.mjs';

const { values: opt } = parseArgs({
  options: {
    spins: { type: 'string', default: '4' },
    titles: { type: 'string', default: '' },
    tasks: { type: 'string', default: '3' },
    wins: { type: 'string', default: '0' },
    wait: { type: 'string', default: '500' },
    device: { type: 'string', default: 'phone' },
    json: { type: 'string' },
  },
});
const spinCount = Math.max(1, Number(opt.spins));
const taskCount = Math.max(0, Number(opt.tasks));
const wantWins = Math.max(0, Number(opt.wins));
const titles = opt.titles
  ? opt.titles.split(',').map((t) => (t.endsWith('Game') ? t : `${t}Game`))
  : LOBBY_TITLES;

const sorted = (xs) => [...xs].sort((a, b) => a - b);
const median = (xs) => (xs.length ? sorted(xs)[Math.floor((xs.length - 1) / 2)] : NaN);
const p95 = (xs) => (xs.length ? sorted(xs)[Math.max(0, Math.ceil(xs.length * 0.95) - 1)] : NaN);
const f1 = (n) => (Number.isFinite(n) ? n.toFixed(1) : '-');
const load = () => fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');

// The main thread's complete events of a trace: its animation frames and its tasks. The game's
// page is the renderer's main thread that ran the animation frames (a browser may hold more than
// one renderer).
function mainThread(events) {
  const threads = events.filter((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain');
  const on = (t) => events.filter((e) => e.pid === t.pid && e.tid === t.tid && e.ph === 'X');
  let best = { frames: [], tasks: [] };
  for (const t of threads) {
    const all = on(t);
    const frames = all.filter((e) => e.name === 'FireAnimationFrame');
    if (frames.length >= best.frames.length)
      best = { frames, tasks: all.filter((e) => e.name === 'RunTask' || e.name === 'ThreadControllerImpl::RunTask') };
  }
  return best;
}

// The samples of a CPU profile with their times (µs, the trace's clock) and their stacks, leaf
// first.
function samplesOf(profile) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
  const stackCache = new Map();
  const stackOf = (id) => {
    if (stackCache.has(id)) return stackCache.get(id);
    const out = [];
    for (let at = id; at !== undefined; at = parent.get(at)) {
      const name = byId.get(at).callFrame.functionName || '(anonymous)';
      if (name !== '(root)') out.push(name);
    }
    stackCache.set(id, out);
    return out;
  };
  const out = [];
  let t = profile.startTime;
  for (let i = 0; i < profile.samples.length; ++i) {
    t += profile.timeDeltas[i];
    out.push({ t, stack: stackOf(profile.samples[i]) });
  }
  return out;
}

// What a task was busy with: the share of its samples by leaf function, and by the innermost
// frames of the stack.
function busyWith(samples, task) {
  const inside = samples.filter((s) => s.t >= task.ts && s.t <= task.ts + task.dur);
  const count = (key) => {
    const m = new Map();
    for (const s of inside) m.set(key(s), (m.get(key(s)) || 0) + 1);
    return [...m.entries()].sort((a, b) => b[1] - a[1]).slice(0, 4).map(([k, n]) => ({ what: k, share: n / inside.length }));
  };
  const shortName = (n) => (n.startsWith('(') ? n : n.replace(/\(.*$/, '').replace(/^tav::/, ''));
  return {
    samples: inside.length,
    self: count((s) => shortName(s.stack[0] || '(idle)')),
    stacks: count((s) => s.stack.slice(0, 5).map(shortName).join(' < ') || '(idle)'),
  };
}

async function spinOnce(game, cdp) {
  const idle = await game.waitState((s) => s.gameStatus === 0 && s.freeGames === 0, 'the title idle', 60000);
  await cdp.send('Profiler.start');
  await game.page.tracing.start({ categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline'] });
  const began = Date.now();
  await game.tap('button7');
  await game.waitState((s) => s.gameStatus === -1 || s.credits !== idle.credits, 'the spin started', 10000);
  let s = await game.waitState((st) => st.gameStatus >= 0, 'the spin to end', 60000);
  const won = s.gameStatus === 1 && s.freeGames === 0 ? s.totalWin : 0;
  const freeGames = s.freeGames;
  // A waiting win is collected, free games are played through: the spin ends when the title
  // waits for the next one.
  s = await playThrough(game, s);
  const spinMs = Date.now() - began;
  const trace = JSON.parse(Buffer.from(await game.page.tracing.stop()).toString('utf8'));
  const { profile } = await cdp.send('Profiler.stop');
  const { frames, tasks } = mainThread(trace.traceEvents);
  const work = frames.map((e) => e.dur / 1000);
  const samples = samplesOf(profile);
  const longest = [...tasks].sort((a, b) => b.dur - a.dur).slice(0, taskCount);
  return {
    won,
    freeGames,
    spinMs,
    frames: work.length,
    median: median(work),
    p95: p95(work),
    longestFrame: work.length ? Math.max(...work) : NaN,
    longestTask: tasks.length ? Math.max(...tasks.map((e) => e.dur / 1000)) : NaN,
    longestTasks: longest.map((t) => ({ ms: t.dur / 1000, atMs: (t.ts - (frames[0]?.ts ?? t.ts)) / 1000, ...busyWith(samples, t) })),
  };
}

async function title(site, pageName) {
  const browser = await launchBrowser();
  try {
    const game = await GamePage.open(browser, site.playUrl, opt.device);
    await game.waitPage('GameSelectorMc', 60000);
    const cdp = await game.page.createCDPSession();
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 250 });
    await game.tap(`page.buttons_frame_mc.#${LOBBY_TITLES.indexOf(pageName)}`);
    await game.waitState((s) => s.page === pageName && s.gameStatus === 0, `${pageName} idle`, 60000);
    await new Promise((r) => setTimeout(r, Number(opt.wait)));
    const spins = [];
    const loadBefore = load();
    while (spins.length < spinCount || (spins.filter((x) => x.won > 0).length < wantWins && spins.length < 3 * spinCount))
      spins.push(await spinOnce(game, cdp));
    const firstPlays = game.console.filter((l) => l.includes('synthesized at its first play')).map((l) => l.replace(/^.*SoundLibrary->(\S+).*$/, '$1'));
    return { title: pageName, load: `${loadBefore} .. ${load()}`, spins, firstPlays };
  } finally {
    await browser.close();
    fs.rmSync(browser.profileDir, { recursive: true, force: true });
  }
}

requireSite();
for (const t of titles) if (!LOBBY_TITLES.includes(t)) throw new Error(`no title ${t} (${LOBBY_TITLES.join(', ')})`);
const site = new Site({ site: SITE, timeServer: TIME_SERVER });
await site.start(0);
const results = [];
try {
  for (const t of titles) {
    const r = await title(site, t);
    results.push(r);
    console.log(`${r.title} (load ${r.load})${r.firstPlays.length ? `; sounds synthesized at their first play: ${r.firstPlays.join(', ')}` : ''}`);
    console.log('  spin  win     frames  median   p95  longest frame  longest task (ms)');
    r.spins.forEach((s, i) => {
      const win = s.won > 0 ? String(s.won) : s.freeGames > 0 ? `free ${s.freeGames}` : '-';
      console.log(`  ${String(i + 1).padStart(4)}  ${win.padEnd(6)}  ${String(s.frames).padStart(6)}  ${f1(s.median).padStart(6)}  ${f1(s.p95).padStart(4)}  ${f1(s.longestFrame).padStart(13)}  ${f1(s.longestTask).padStart(12)}`);
      for (const task of s.longestTasks) {
        if (task.ms < 8) continue;
        const pct = (x) => `${Math.round(x.share * 100)}% ${x.what}`;
        console.log(`        task ${f1(task.ms)} ms at ${f1(task.atMs)} ms (${task.samples} samples): ${task.self.map(pct).join(', ')}`);
        for (const st of task.stacks.slice(0, 2)) console.log(`          ${pct(st)}`);
      }
    });
  }
} finally {
  await site.stop();
}
const all = results.flatMap((r) => r.spins);
console.log(`all titles: spin frame median of medians ${f1(median(all.map((s) => s.median)))} ms, worst 95th percentile ${f1(Math.max(...all.map((s) => s.p95)))} ms, longest task ${f1(Math.max(...all.map((s) => s.longestTask)))} ms (targets: < 8 ms a frame, < 16.7 ms a task)`);
for (let i = 0; i < spinCount; ++i) {
  const nth = results.map((r) => r.spins[i]).filter(Boolean);
  console.log(`  spin ${i + 1} of each title: median ${f1(median(nth.map((s) => s.median)))} ms, 95th percentile up to ${f1(Math.max(...nth.map((s) => s.p95)))} ms, longest task up to ${f1(Math.max(...nth.map((s) => s.longestTask)))} ms`);
}
if (opt.json) fs.writeFileSync(opt.json, JSON.stringify({ device: opt.device, spins: spinCount, results }, null, 1));
