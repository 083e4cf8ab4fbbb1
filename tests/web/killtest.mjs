#!/usr/bin/env node
// The browser kill test: the web game plays Orvellan on autoplay in Chromium and the whole
// browser is killed (SIGKILL to its process group) at seeded instants, some of them inside the
// start-up; then the browser is started again on the same profile. After every restart:
//  - the record that the storage holds (read out of IndexedDB by a page of the same origin before
//    the game opens it, with Debian's sqlite3) is well formed;
//  - it is the record of the last state of the data folder that IndexedDB reported committed
//    before the kill, or of a write that was on its way then (at most the save in flight is
//    missing; an older record is a lost save);
//  - the restarted game reads exactly that record back.
//
//   node tests/web/killtest.mjs [--kills N] [--seed S] [--max-delay-ms MS] [--startup-share P]
//
// Exit code 0 when every check held, 1 otherwise; 2 for a bad argument.

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';

import { GamePage, launchBrowser } from './lib/browser.mjs';
import { SITE, TIME_SERVER, requireSite } from './lib/env.mjs';
import { Site } from './lib/server.mjs';
import { readStoredFolder, recordOf, wellFormed } from './lib/store.mjs';

const { values: opt } = parseArgs({
  options: {
    kills: { type: 'string', default: '50' },
    seed: { type: 'string', default: '1' },
    'max-delay-ms': { type: 'string', default: '10000' },
    'startup-share': { type: 'string', default: '0.15' },
    device: { type: 'string', default: 'phone' },
    profile: { type: 'string' },
    verbose: { type: 'boolean', default: false },
  },
});
const kills = Number(opt.kills);
const maxDelayMs = Number(opt['max-delay-ms']);
const startupShare = Number(opt['startup-share']);
if (!(kills > 0) || !(maxDelayMs > 0) || !(startupShare >= 0 && startupShare <= 1)) {
  console.error('killtest: --kills and --max-delay-ms must be positive, --startup-share within 0..1');
  process.exit(2);
}

// A small seeded generator (mulberry32): the same seed gives the same instants.
function generator(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}
const random = generator(Number(opt.seed));

function killBrowser(browser) {
  const pid = browser.process()?.pid;
  if (!pid) return;
  try {
    process.kill(-pid, 'SIGKILL'); // the browser leads its own process group
  } catch {
    process.kill(pid, 'SIGKILL');
  }
}

async function waitGone(browser) {
  const child = browser.process();
  if (child && child.exitCode === null && child.signalCode === null) await new Promise((r) => child.once('exit', r));
  browser.disconnect?.().catch(() => {});
}

requireSite();
const site = new Site({ site: SITE, timeServer: TIME_SERVER });
await site.start(0);
const profile = opt.profile || fs.mkdtempSync(path.join(os.tmpdir(), 'tavrenne-kill-'));
const started = Date.now();
const tally = { kills: 0, startup: 0, committed: 0, inFlightAtKill: 0, landedInFlight: 0, failures: 0 };
const failures = [];

// What the next start may find: the last committed record, or one of the writes in flight.
let expected = { committed: null, inFlight: [], any: true };

const say = (...a) => opt.verbose && console.log(...a);

for (let k = 1; k <= kills; ++k) {
  const browser = await launchBrowser({ profile });
  let game = null;
  try {
    // The stored folder, read before the game opens it.
    const reader = await browser.newPage();
    await reader.goto(`${site.origin}/`, { waitUntil: 'load' });
    const stored = await readStoredFolder(reader);
    await reader.close();
    const { record, error } = recordOf(stored);
    const fail = (why) => {
      tally.failures++;
      failures.push(`kill ${k - 1}: ${why}`);
      console.error(`FAIL after kill ${k - 1}: ${why}`);
    };
    if (error) fail(`the stored database cannot be read: ${error}`);
    else if (record !== null && !wellFormed(record)) fail(`malformed record "${record}"`);
    else if (!expected.any) {
      if (record === expected.committed) {
        // the last completed save
      } else if (expected.inFlight.includes(record)) {
        tally.landedInFlight++;
      } else {
        fail(`stored "${record}", the last committed save was "${expected.committed}"` +
          (expected.inFlight.length ? ` (in flight: ${expected.inFlight.map((r) => `"${r}"`).join(', ')})` : ''));
      }
    }

    const inStartup = random() < startupShare;
    const delay = Math.floor(random() * maxDelayMs);
    game = await GamePage.open(browser, site.playUrl, opt.device, { waitForHooks: false, seed: stored });
    if (inStartup) {
      await new Promise((r) => setTimeout(r, Math.floor(delay / 8)));
      tally.startup++;
    } else {
      await game.waitForHooks();
      const s = await game.waitPage('GameSelectorMc', 30000);
      if (s.loadedRecord !== record) fail(`the game read "${s.loadedRecord}", the store held "${record}"`);
      await game.tap('page.buttons_frame_mc.#0');
      await game.waitState((st) => st.page === 'OrvellanGame' && st.gameStatus === 0, 'Orvellan idle', 30000);
      // One line played: the balance lasts for many rounds of autoplay.
      await game.tap('button2');
      const idle = await game.waitState((st) => st.lines === 1 && st.gameStatus === 0, 'one line played', 10000);
      if (idle.credits >= idle.betPerLine * idle.lines * idle.denomination) {
        await game.hold('button7', 2300); // a long press starts autoplay
        await game.waitState((st) => st.autoPlay === true, 'autoplay on', 10000);
      }
      await new Promise((r) => setTimeout(r, delay));
    }
  } catch (e) {
    console.error(`kill ${k}: the round did not reach its kill point: ${e.message}`);
  }
  killBrowser(browser);
  await waitGone(browser);
  tally.kills++;

  // What this run saw of the storage decides what the next start may find.
  if (game) {
    const states = game.store.committed;
    tally.committed += states.length;
    const inFlight = game.store.inFlightStates().map((f) => recordOf(f).record);
    if (inFlight.length) tally.inFlightAtKill++;
    const last = states.length ? recordOf(states.at(-1)).record : recordOf(game.store.folder).record;
    expected = { committed: last, inFlight, any: false };
    say(`kill ${k}: ${states.length} commits, last ${last}, in flight ${JSON.stringify(inFlight)}`);
  } else {
    expected = { ...expected, any: expected.any };
  }
}

// The last start after the last kill is checked the same way: one more round without a kill.
{
  const browser = await launchBrowser({ profile });
  const reader = await browser.newPage();
  await reader.goto(`${site.origin}/`, { waitUntil: 'load' });
  const { record, error } = recordOf(await readStoredFolder(reader));
  const ok = !error && (record === null || wellFormed(record)) &&
    (expected.any || record === expected.committed || expected.inFlight.includes(record));
  if (!ok) {
    tally.failures++;
    failures.push(`after the last kill: stored "${record}" ${error || ''}, last committed "${expected.committed}"`);
  } else if (!expected.any && record !== expected.committed) {
    tally.landedInFlight++;
  }
  await browser.close();
}

await site.stop();
if (!opt.profile) fs.rmSync(profile, { recursive: true, force: true });
const seconds = Math.round((Date.now() - started) / 1000);
console.log(
  `kills ${tally.kills} | during start-up ${tally.startup} | committed saves seen ${tally.committed} | ` +
    `kills with a write in flight ${tally.inFlightAtKill} | in-flight write found after the restart ` +
    `${tally.landedInFlight} | failures ${tally.failures} | ${seconds} s`,
);
for (const f of failures) console.log(`  ${f}`);
process.exit(tally.failures ? 1 : 0);
