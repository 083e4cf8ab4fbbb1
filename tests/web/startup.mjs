#!/usr/bin/env node
// Where a first visit's start goes, step by step, in Chromium on loopback with the CPU throttled
// (a phone's profile, a fresh browser profile each run): the page's own marks ("tav:NAME", from
// web/index.html and the game's reports), the resource timings of the script, the wasm and the
// data, and, with --trace, a performance trace that says what the main thread did in each step
// (wasm compiled there, scripts, the game's frames and timers, SVG documents decoded, GC) and
// how long the wasm was compiled on the browser's workers. Measured, never asserted.
//
//   node tests/web/startup.mjs [--runs N] [--throttle R] [--trace] [--json FILE]
//
// Without --trace the times are the plain start's (a trace slows the page down); with it, the
// times are those of the traced runs.

import fs from 'node:fs';
import { parseArgs } from 'node:util';

import { launchBrowser, phoneFirstVisit } from './lib/browser.mjs';
import { SITE, TIME_SERVER, requireSite } from './lib/env.mjs';
import { Site } from './lib/server.mjs';

const { values: opt } = parseArgs({
  options: {
    runs: { type: 'string', default: '3' },
    throttle: { type: 'string', default: '4' },
    trace: { type: 'boolean', default: false },
    json: { type: 'string' },
  },
});
const runs = Math.max(1, Number(opt.runs));
const throttle = Number(opt.throttle);

const median = (xs) => {
  const v = xs.filter((x) => Number.isFinite(x)).sort((a, b) => a - b);
  return v.length ? v[Math.floor((v.length - 1) / 2)] : NaN;
};

// The steps, each from the time of the one before (or of `from`) to its own mark.
const STEPS = [
  { key: 'script', what: 'the page and tavrenne.js downloaded', at: (m) => m.res.js?.end },
  { key: 'scriptRun', what: 'tavrenne.js parsed and run up to the wasm request', at: (m) => m.res.wasm?.start },
  { key: 'wasmDownload', what: 'tavrenne.wasm downloaded (streamed into the compiler)', at: (m) => m.res.wasm?.end },
  { key: 'wasm', what: 'wasm compiled and instantiated after its last byte', at: (m) => m.marks.wasm },
  { key: 'files', what: 'the data package unpacked into the file system', at: (m) => m.marks.files },
  { key: 'main', what: 'the runtime started, main() called', at: (m) => m.marks.main },
  { key: 'window', what: 'SDL, the WebGL canvas', at: (m) => m.marks.window },
  { key: 'splash', what: 'the game object: services, sound, stage, the splash picture', at: (m) => m.marks.splash },
  { key: 'frame', what: 'the splash drawn: its drawings decoded, the first frame', at: (m) => m.marks.frame },
  { key: 'storage', what: 'the saved game loaded from IndexedDB', at: (m) => m.marks.storage },
  { key: 'app', what: 'the application built (the splash again, the store asked)', at: (m) => m.marks.app },
  { key: 'shell', what: 'the record read from the store', at: (m) => m.marks.shell },
  { key: 'shellBuilt', what: 'the lobby built (GameClient)', at: (m) => m.marks['shell-built'] },
  { key: 'lobby', what: 'the lobby\'s first frame (drawings still being decoded held up to 3 s)', at: (m) => m.marks.lobby },
  { key: 'ready', what: 'the lobby drawn whole: every drawing decoded and drawn', at: (m) => m.marks.ready },
];

// What a main-thread task was busy with, from its outermost named part.
const KINDS = [
  ['wasm compile', /^(wasm\.|v8\.wasm\.)/],
  ['script compile', /^(v8\.compile|V8\.CompileCode|v8\.parseOnBackground|EvaluateScript|v8\.evaluateModule)$/],
  ['game frame', /^FireAnimationFrame$/],
  ['timer', /^TimerFire$/],
  ['GC', /GC/],
  ['style, layout, paint', /^(UpdateLayoutTree|Layout|Paint|PrePaint|Layerize|UpdateLayer|HitTest|ParseHTML)$/],
  ['network, loading', /^(ResourceReceivedData|ResourceFinish|ResourceReceiveResponse|ResourceSendRequest|XHRReadyStateChange|XHRLoad|DocumentLoader::.*|ThrottlingURLLoader::.*|MojoURLLoaderClient::.*|ResourceRequestSender::.*|URLLoader::.*)$/],
  ['callbacks, promises', /^(FunctionCall|RunMicrotasks|v8\.callFunction|EventDispatch)$/],
];
const kindOf = (name) => (KINDS.find(([, re]) => re.test(name)) || ['other'])[0];

// The main thread's busy time between two page times, by kind, from a trace aligned on the mark
// tav:main; and the time the wasm was compiled on other threads.
function traceBreakdown(trace, marks) {
  const events = trace.traceEvents;
  const anchor = events.find((e) => e.name === 'tav:main' && e.cat?.includes('blink.user_timing'));
  if (!anchor) return null;
  const offsetUs = anchor.ts - marks.main * 1000;
  const onMain = events
    .filter((e) => e.pid === anchor.pid && e.tid === anchor.tid && e.ph === 'X' && e.dur > 0)
    .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  // Each task's outermost named part (RunTask's direct child), as [page ms from, to, kind].
  const parts = [];
  let task = null;
  let child = null;
  for (const e of onMain) {
    if (e.name === 'RunTask' || e.name === 'ThreadControllerImpl::RunTask') {
      if (task && e.ts < task.ts + task.dur) continue; // nested task runner
      task = e;
      child = null;
      parts.push({ from: (e.ts - offsetUs) / 1000, to: (e.ts + e.dur - offsetUs) / 1000, kind: 'other', task: true });
      continue;
    }
    if (!task || e.ts >= task.ts + task.dur) continue;
    if (child && e.ts < child.ts + child.dur) continue;
    child = e;
    parts.push({ from: (e.ts - offsetUs) / 1000, to: (e.ts + e.dur - offsetUs) / 1000, kind: kindOf(e.name) });
  }
  const workers = events.filter(
    (e) => e.ph === 'X' && e.pid === anchor.pid && e.tid !== anchor.tid && /^wasm\.(ExecuteCompilationUnits|ValidateFunctionsStreaming)$/.test(e.name),
  );
  // Functions compiled at their first call (lazily, by the baseline compiler) inside any task.
  const lazy = onMain
    .filter((e) => e.name === 'wasm.CompileLazy')
    .map((e) => ({ from: (e.ts - offsetUs) / 1000, to: (e.ts + e.dur - offsetUs) / 1000 }));
  const overlap = (p, from, to) => Math.max(0, Math.min(p.to, to) - Math.max(p.from, from));
  return (from, to) => {
    const out = { busy: 0, kinds: {}, workersWasm: 0, lazyWasm: 0 };
    for (const l of lazy) out.lazyWasm += overlap(l, from, to);
    for (const p of parts) {
      const d = overlap(p, from, to);
      if (!d) continue;
      if (p.task) out.busy += d;
      else out.kinds[p.kind] = (out.kinds[p.kind] || 0) + d;
    }
    // What a task did outside its named parts counts as "other".
    const named = Object.values(out.kinds).reduce((a, b) => a + b, 0);
    if (out.busy > named) out.kinds.other = (out.kinds.other || 0) + out.busy - named;
    for (const w of workers) out.workersWasm += overlap({ from: (w.ts - offsetUs) / 1000, to: (w.ts + w.dur - offsetUs) / 1000 }, from, to);
    return out;
  };
}

async function firstVisit(site) {
  const browser = await launchBrowser();
  try {
    const { page, tapped } = await phoneFirstVisit(browser, site, {
      throttle,
      beforeLoad: async (p) => {
        if (!opt.trace) return;
        await p.tracing.start({
          categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8', 'v8.wasm', 'blink.user_timing', 'loading'],
        });
      },
    });
    const got = await page.evaluate(() => {
      const marks = {};
      for (const m of performance.getEntriesByType('mark')) if (m.name.startsWith('tav:')) marks[m.name.slice(4)] = m.startTime;
      const res = {};
      for (const r of performance.getEntriesByType('resource')) {
        const m = /\/tavrenne\.(js|wasm|data)$/.exec(new URL(r.name).pathname);
        if (m && !res[m[1]]) res[m[1]] = { start: r.startTime, first: r.responseStart, end: r.responseEnd, bytes: r.encodedBodySize };
      }
      return { marks, res, startup: window.__tavMarks };
    });
    let breakdown = null;
    if (opt.trace) breakdown = traceBreakdown(JSON.parse(Buffer.from(await page.tracing.stop()).toString('utf8')), got.marks);
    return { ...got, tapped, breakdown };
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
  if (visits.some((v) => v.tapped)) console.log('(the splash asked for a tap: the steps after it include the tap)');
  const rows = [];
  for (const [i, step] of STEPS.entries()) {
    const ends = visits.map((v) => step.at(v));
    const begins = visits.map((v) => (i === 0 ? 0 : STEPS[i - 1].at(v)));
    const spans = visits.map((_, k) => ends[k] - begins[k]);
    const row = { step: step.key, what: step.what, at: median(ends), took: median(spans) };
    if (opt.trace) {
      const parts = visits.map((v, k) => (v.breakdown && Number.isFinite(begins[k]) ? v.breakdown(begins[k], ends[k]) : null)).filter(Boolean);
      row.busy = median(parts.map((p) => p.busy));
      row.workersWasm = median(parts.map((p) => p.workersWasm));
      row.lazyWasm = median(parts.map((p) => p.lazyWasm));
      const kinds = {};
      for (const p of parts) for (const [k, d] of Object.entries(p.kinds)) (kinds[k] ||= []).push(d);
      row.kinds = Object.fromEntries(
        Object.entries(kinds)
          .map(([k, ds]) => [k, median([...ds, ...Array(parts.length - ds.length).fill(0)])])
          .filter(([, d]) => d >= 1)
          .sort((a, b) => b[1] - a[1]),
      );
    }
    rows.push(row);
  }
  const cpu = throttle > 1 ? `CPU ${throttle}x slower` : 'CPU not throttled';
  console.log(`first visit, phone 698x393 at 3x, ${cpu}, median of ${runs}${opt.trace ? ', traced' : ''} (ms from the navigation)`);
  const w = Math.max(...rows.map((r) => r.what.length));
  for (const r of rows) {
    let line = `${r.what.padEnd(w)}  at ${r.at.toFixed(0).padStart(5)}  took ${r.took.toFixed(0).padStart(5)}`;
    if (opt.trace) {
      const kinds = Object.entries(r.kinds).map(([k, d]) => `${k} ${d.toFixed(0)}`).join(', ');
      line += `  main thread busy ${r.busy.toFixed(0).padStart(5)} (${kinds})`;
      if (r.lazyWasm >= 1) line += `, of it wasm functions compiled at their first call ${r.lazyWasm.toFixed(0)}`;
      if (r.workersWasm >= 1) line += `, wasm compiled on workers ${r.workersWasm.toFixed(0)}`;
    }
    console.log(line);
  }
  const res = (k, f) => median(visits.map((v) => v.res[k]?.[f]));
  console.log(`downloads (start / first byte / last byte): tavrenne.js ${res('js', 'start').toFixed(0)} / ${res('js', 'first').toFixed(0)} / ${res('js', 'end').toFixed(0)}, ` +
    `tavrenne.wasm ${res('wasm', 'start').toFixed(0)} / ${res('wasm', 'first').toFixed(0)} / ${res('wasm', 'end').toFixed(0)}, ` +
    `tavrenne.data ${res('data', 'start').toFixed(0)} / ${res('data', 'first').toFixed(0)} / ${res('data', 'end').toFixed(0)}`);
  const cover = median(visits.map((v) => v.marks.cover));
  if (Number.isFinite(cover)) console.log(`the page shows the splash's picture (before the game's first frame) at ${cover.toFixed(0)} ms`);
  const firstFrame = median(visits.map((v) => v.startup.firstFrame));
  // Ready: the game's own mark, the lobby drawn whole (the page's first draw of the lobby without it).
  const lobbyReady = median(visits.map((v) => v.marks.ready ?? v.startup.lobbyReady));
  console.log(`first frame ${firstFrame.toFixed(0)} ms (target < 1000), lobby ready ${lobbyReady.toFixed(0)} ms (target < 2000)`);
  if (opt.json) fs.writeFileSync(opt.json, JSON.stringify({ runs, throttle, trace: opt.trace, rows, cover, firstFrame, lobbyReady }, null, 1));
} finally {
  await site.stop();
}
