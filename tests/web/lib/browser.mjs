// Debian's Chromium driven headless by puppeteer-core, and the game in one of its pages: the
// devices the tests emulate, the game's read-only test hooks (tavrenneTest.state() and
// tavrenneTest.locate(PATH), src/web/WebTestHooks.h) and input as real touch or mouse events at
// the places the game's own hit test answers for.

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

import { canvasToCss } from './canvas.mjs';
import { recordOf, watchStore } from './store.mjs';

export const CHROMIUM = process.env.TAVRENNE_CHROMIUM || '/usr/bin/chromium';

// A phone held sideways at three device pixels per CSS pixel (a 2094 x 1179 canvas), the same
// phone upright, and a desktop window.
export const DEVICES = {
  phone: {
    viewport: { width: 698, height: 393, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true },
    userAgent:
      'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0 Mobile Safari/537.36',
    touch: true,
  },
  phonePortrait: {
    viewport: { width: 393, height: 698, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: false },
    userAgent:
      'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0 Mobile Safari/537.36',
    touch: true,
  },
  desktop: {
    viewport: { width: 1280, height: 720, deviceScaleFactor: 1, isMobile: false, hasTouch: false, isLandscape: true },
    userAgent: null,
    touch: false,
  },
};

export const CHROMIUM_ARGS = [
  '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader',
  '--no-sandbox',
  '--no-first-run',
  '--no-default-browser-check',
  '--disable-background-timer-throttling',
  '--disable-renderer-backgrounding',
  '--disable-backgrounding-occluded-windows',
];

// A browser on its own profile folder (kept between launches when given: the game's storage
// lives there).
export async function launchBrowser({ profile, extraArgs = [] } = {}) {
  const userDataDir = profile || fs.mkdtempSync(path.join(os.tmpdir(), 'tavrenne-web-'));
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir,
    args: [...CHROMIUM_ARGS, ...extraArgs],
    protocolTimeout: 60000,
  });
  browser.profileDir = userDataDir;
  return browser;
}

export class GameError extends Error {}

// Put into the game's page before its scripts: when the first WebGL draw happened (the first
// frame), how many frames were drawn before the application had started (the splash), when the
// lobby was first the page shown and when the first frame after that was drawn (lobby ready).
// Times are performance.now() from the navigation's start.
export function startupMarks() {
  const marks = { firstFrame: null, splashFrames: 0, started: null, lobbySeen: null, lobbyReady: null };
  window.__tavMarks = marks;
  let drewThisFrame = false;
  const wrap = (proto) => {
    for (const name of ['drawArrays', 'drawElements']) {
      const f = proto[name];
      proto[name] = function () {
        const now = performance.now();
        drewThisFrame = true;
        if (marks.firstFrame === null) marks.firstFrame = now;
        if (marks.lobbySeen !== null && marks.lobbyReady === null) marks.lobbyReady = now;
        return f.apply(this, arguments);
      };
    }
  };
  if (window.WebGLRenderingContext) wrap(WebGLRenderingContext.prototype);
  if (window.WebGL2RenderingContext) wrap(WebGL2RenderingContext.prototype);
  const look = () => {
    const hooks = globalThis.tavrenneTest;
    const s = hooks ? hooks.state() : null;
    if (drewThisFrame && (!s || !s.isStarted) && marks.started === null) marks.splashFrames++;
    drewThisFrame = false;
    if (s && s.isStarted && marks.started === null) marks.started = performance.now();
    if (s && s.page === 'GameSelectorMc' && marks.lobbySeen === null) marks.lobbySeen = performance.now();
    if (marks.lobbyReady === null) requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

// A first visit of the phone for the start-up figures, in a browser of a fresh profile: the
// phone's viewport (with the browser's own user agent), the CPU `throttle` times slower, the
// start-up marks put in; `beforeLoad(page)` may start watching the page before it loads. Where the
// splash asks for a tap (the sound held back until a gesture) it is tapped, and the visit ends
// once the lobby is drawn whole: the game's own mark "tav:ready", or for a build without its
// marks the lobby's first draw. Returns { page, tapped }.
export async function phoneFirstVisit(browser, site, { throttle = 1, beforeLoad } = {}) {
  const page = await browser.newPage();
  await page.emulate({ viewport: DEVICES.phone.viewport, userAgent: await browser.userAgent() });
  const cdp = await page.createCDPSession();
  if (throttle > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  await page.evaluateOnNewDocument(startupMarks);
  if (beforeLoad) await beforeLoad(page);
  await page.goto(site.playUrl, { waitUntil: 'load' });
  const asks = await page.waitForFunction(
    () => window.__tavMarks.lobbySeen !== null || globalThis.tavrenneTest?.state().splash === 'TAP TO START',
    { timeout: 120000, polling: 100 },
  );
  let tapped = false;
  if (!(await page.evaluate(() => window.__tavMarks.lobbySeen !== null))) {
    await page.touchscreen.tap(349, 196);
    tapped = true;
  }
  await asks.dispose();
  await page.waitForFunction(() => window.__tavMarks.lobbyReady !== null, { timeout: 120000, polling: 100 });
  await page.waitForFunction(
    () => performance.getEntriesByName('tav:ready').length > 0 || performance.getEntriesByName('tav:main').length === 0,
    { timeout: 120000, polling: 100 },
  );
  return { page, tapped };
}

// One page showing the game.
export class GamePage {
  constructor(page, device) {
    this.page = page;
    this.device = device;
    this.console = [];
    this.errors = [];
    page.on('console', (m) => this.console.push(`${m.type()}: ${m.text()}`));
    page.on('pageerror', (e) => this.errors.push(String(e && e.stack ? e.stack : e)));
  }

  // The game's page on url, its storage watched from before the first script (store.mjs).
  // Unless told otherwise it waits for the hooks and starts the game (begin()). `browser` may
  // also be one of its contexts; `beforeLoad(page)` runs before the page is opened (scripts to
  // put in before the page's own).
  static async open(browser, url, deviceName = 'phone', { waitForHooks = true, seed = null, beforeLoad = null } = {}) {
    const device = DEVICES[deviceName];
    const page = await browser.newPage();
    await page.emulate({ viewport: device.viewport, userAgent: device.userAgent || (await page.browser().userAgent()) });
    const game = new GamePage(page, device);
    game.store = await watchStore(page);
    await page.evaluateOnNewDocument(startupMarks);
    if (beforeLoad) await beforeLoad(page);
    if (seed) game.store.seed(seed);
    await page.goto(url, { waitUntil: 'load' });
    if (waitForHooks) {
      await game.waitForHooks();
      await game.begin();
    }
    return game;
  }

  async reload() {
    await this.page.reload({ waitUntil: 'load' });
    await this.waitForHooks();
    await this.begin();
  }

  // While the browser holds the sound back until a gesture, the splash asks for a tap and the
  // game is built after it: a tap in the middle of the canvas, as a player would.
  async begin(timeout = 30000) {
    const s = await this.waitState((st) => st.app || st.splash === 'TAP TO START', 'the splash to ask for a tap', timeout);
    if (s.app) return s;
    const { width, height } = s.canvas;
    await this.tapAt(await this.toCss([width / 2, height / 2]));
    return this.waitState((st) => st.app, 'the game built after the tap', timeout);
  }

  async waitForHooks(timeout = 30000) {
    await this.page.waitForFunction(() => typeof globalThis.tavrenneTest === 'object', { timeout, polling: 50 });
  }

  // The record of the folder's last committed state (null: none committed, or no record).
  lastCommittedRecord() {
    const states = this.store.committed;
    if (states.length === 0) return null;
    if (this.recordCache?.at !== states.length) this.recordCache = { at: states.length, ...recordOf(states.at(-1)) };
    return this.recordCache.record ?? null;
  }

  // Waits until the storage has committed a folder whose record is `record`.
  async waitSaved(record, timeout = 10000) {
    const end = Date.now() + timeout;
    while (this.lastCommittedRecord() !== record) {
      if (Date.now() > end) {
        throw new GameError(`waited ${timeout} ms for the record ${record} to be committed; last: ${this.lastCommittedRecord()}`);
      }
      await new Promise((r) => setTimeout(r, 50));
    }
  }

  async startup() {
    return this.page.evaluate(() => window.__tavMarks);
  }

  async state() {
    return this.page.evaluate(() => globalThis.tavrenneTest.state());
  }

  async locate(pathText) {
    return this.page.evaluate((p) => globalThis.tavrenneTest.locate(p), pathText);
  }

  // Polls the state until pred(state) holds; the error names what was awaited and the last state.
  async waitState(pred, what, timeout = 20000) {
    const end = Date.now() + timeout;
    let s = null;
    for (;;) {
      s = await this.state();
      if (s && pred(s)) return s;
      if (Date.now() > end) {
        throw new GameError(`waited ${timeout} ms for ${what}; last state: ${JSON.stringify(brief(s))}`);
      }
      await new Promise((r) => setTimeout(r, 50));
    }
  }

  // Polls the picture at PATH (tavrenneTest.locate) until pred holds.
  async waitPicture(pathText, pred, what, timeout = 10000) {
    const end = Date.now() + timeout;
    let p = null;
    for (;;) {
      p = await this.locate(pathText);
      if (p && p.found && pred(p)) return p;
      if (Date.now() > end) throw new GameError(`waited ${timeout} ms for ${what}; ${pathText}: ${JSON.stringify(p)}`);
      await new Promise((r) => setTimeout(r, 50));
    }
  }

  async waitPage(name, timeout = 20000) {
    return this.waitState((s) => s.page === name, `page ${name}`, timeout);
  }

  // Canvas pixels (the stage's) to the page's CSS pixels.
  async toCss([x, y]) {
    return this.page.evaluate(canvasToCss, x, y);
  }

  // The CSS point where a tap reaches the picture at PATH, waiting until it is shown there.
  async tapPoint(pathText, timeout = 10000) {
    const end = Date.now() + timeout;
    let where = null;
    for (;;) {
      where = await this.locate(pathText);
      if (where && where.tap) return this.toCss(where.tap);
      if (Date.now() > end) throw new GameError(`${pathText} cannot be tapped: ${JSON.stringify(where)}`);
      await new Promise((r) => setTimeout(r, 50));
    }
  }

  async tapAt([x, y], holdMs = 60) {
    if (this.device.touch) {
      await this.page.touchscreen.touchStart(x, y);
      await new Promise((r) => setTimeout(r, holdMs));
      await this.page.touchscreen.touchEnd();
    } else {
      await this.page.mouse.move(x, y);
      await this.page.mouse.down();
      await new Promise((r) => setTimeout(r, holdMs));
      await this.page.mouse.up();
    }
  }

  // A tap on the picture at PATH (a finger on the phone, the mouse on the desktop).
  async tap(pathText) {
    await this.tapAt(await this.tapPoint(pathText));
  }

  // The picture held holdMs (a long press of a control button is one held over 2000 ms).
  async hold(pathText, holdMs) {
    await this.tapAt(await this.tapPoint(pathText), holdMs);
  }

  async screenshot(file) {
    fs.mkdirSync(path.dirname(file), { recursive: true });
    await this.page.screenshot({ path: file });
  }

  async close() {
    await this.page.close();
  }
}

// The few keys worth printing when a wait fails.
export function brief(s) {
  if (!s) return s;
  const keys = ['isStarted', 'page', 'gameStatus', 'credits', 'maxWin', 'lastFreeTicketTime', 'serverTime',
    'ctrlBlocking', 'terminalRecord', 'loadedRecord'];
  const out = {};
  for (const k of keys) if (k in s) out[k] = s[k];
  return out;
}
