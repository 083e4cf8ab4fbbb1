// The web game in WebKit, the engine of Safari and of every browser on an iPhone: Debian's
// WebKitGTK, driven through WebKitWebDriver (plain W3C WebDriver, lib/webdriver.mjs) on an Xvfb
// display, against the built site served as a phone reaches it. Two browsers:
//  - WebKitGTK as Debian ships it (Web Locks, OffscreenCanvas, no Screen Orientation API), a
//    1280 x 720 window at one device pixel per CSS pixel;
//  - the same engine with the features an older phone's WebKit lacks switched off (no Web Locks,
//    no OffscreenCanvas; a Screen Orientation API that cannot lock; sound only after a gesture),
//    a 698 x 393 window at three device pixels per CSS pixel.
// WebKitGTK's WebDriver delivers a "touch" pointer as mouse events, so every tap here is a click.
//
//   node --test tests/web/webkit.test.mjs          (scripts/test-webkit.sh runs it)
//
// Screenshots land in build-web/screens/webkit/ (TAVRENNE_WEB_SHOTS as for the Chromium tests).

import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { canvasToCss } from './lib/canvas.mjs';
import { LOBBY_TITLES, SHOTS, SITE, TIME_SERVER, requireSite } from './lib/env.mjs';
import { spinUntilAWinIsCollected } from './lib/play.mjs';
import { Site } from './lib/server.mjs';
import { recordOf } from './lib/store.mjs';
import { WebKitDriver } from './lib/webdriver.mjs';

const SHOT_DIR = path.join(SHOTS, 'webkit');

const BROWSERS = {
  webkit: { label: 'WebKitGTK', scale: 1, viewport: [1280, 720], features: [] },
  older: {
    label: 'WebKit without Web Locks and OffscreenCanvas',
    scale: 3,
    viewport: [698, 393],
    features: ['-WebLocksAPI', '-OffscreenCanvas', '+ScreenOrientationAPI', '+RequiresUserGestureForAudioPlayback'],
  },
};

// Put into the page right after it loads (WebDriver has no way in before its scripts): warnings,
// errors and unhandled rejections from then on, and the page's input events.
function collectProblems() {
  if (window.__tavProblems) return;
  const problems = [];
  window.__tavProblems = problems;
  for (const level of ['warn', 'error']) {
    const f = console[level];
    console[level] = function (...args) {
      problems.push(`${level}: ${args.map(String).join(' ')}`);
      return f.apply(this, args);
    };
  }
  addEventListener('error', (e) => problems.push(`error event: ${e.message}${e.error && e.error.stack ? `\n${e.error.stack}` : ''}`));
  addEventListener('unhandledrejection', (e) => problems.push(`unhandled rejection: ${e.reason}`));
}

// Every file of the game's data folder as IndexedDB holds it now: name -> base64 bytes.
function storedFolder() {
  return new Promise((resolve, reject) => {
    const r = indexedDB.open('tavrenne');
    r.onerror = () => reject(r.error);
    r.onsuccess = () => {
      const db = r.result;
      if (!db.objectStoreNames.contains('files')) {
        db.close();
        resolve([]);
        return;
      }
      const tx = db.transaction('files', 'readonly');
      const keys = tx.objectStore('files').getAllKeys();
      const values = tx.objectStore('files').getAll();
      tx.oncomplete = () => {
        db.close();
        resolve(
          keys.result.map((k, i) => {
            const bytes = new Uint8Array(values.result[i]);
            let s = '';
            for (let at = 0; at < bytes.length; at += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
            return [String(k), btoa(s)];
          }),
        );
      };
      tx.onerror = () => reject(tx.error);
    };
  });
}

// The game in one window of a WebDriver session.
class WebKitGame {
  constructor(session, browser) {
    this.session = session;
    this.browser = browser;
  }

  async open(url) {
    await this.session.navigate(url);
    await this.session.run(collectProblems);
    await this.waitForHooks();
  }

  async reload() {
    await this.session.refresh();
    await this.session.run(collectProblems);
    await this.waitForHooks();
  }

  async waitForHooks(timeout = 30000) {
    await this.waitFor(() => typeof globalThis.tavrenneTest === 'object', 'the game script', timeout);
  }

  async waitFor(fn, what, timeout = 20000) {
    const end = Date.now() + timeout;
    for (;;) {
      const v = await this.session.run(fn);
      if (v) return v;
      if (Date.now() > end) throw new Error(`waited ${timeout} ms for ${what}`);
      await new Promise((r) => setTimeout(r, 100));
    }
  }

  state() {
    return this.session.run(() => globalThis.tavrenneTest.state());
  }

  locate(pathText) {
    return this.session.run((p) => globalThis.tavrenneTest.locate(p), pathText);
  }

  async waitState(pred, what, timeout = 20000) {
    const end = Date.now() + timeout;
    let s = null;
    for (;;) {
      s = await this.state();
      if (s && pred(s)) return s;
      if (Date.now() > end) {
        const { app, splash, page, gameStatus, credits } = s || {};
        throw new Error(`waited ${timeout} ms for ${what}; last: ${JSON.stringify({ app, splash, page, gameStatus, credits })}`);
      }
      await new Promise((r) => setTimeout(r, 100));
    }
  }

  waitPage(name, timeout = 30000) {
    return this.waitState((s) => s.page === name, `page ${name}`, timeout);
  }

  toCss([x, y]) {
    return this.session.run(canvasToCss, x, y);
  }

  async tap(pathText, timeout = 10000) {
    const end = Date.now() + timeout;
    for (;;) {
      const where = await this.locate(pathText);
      if (where && where.tap) return this.session.tapAt(await this.toCss(where.tap));
      if (Date.now() > end) throw new Error(`${pathText} cannot be tapped: ${JSON.stringify(where)}`);
      await new Promise((r) => setTimeout(r, 100));
    }
  }

  // The splash asks for a tap while the sound is held back: a tap in the middle, as a player would.
  async begin() {
    const s = await this.waitState((st) => st.app || st.splash === 'TAP TO START', 'the splash to ask for a tap', 30000);
    if (s.app) return s;
    await this.session.tapAt(await this.toCss([s.canvas.width / 2, s.canvas.height / 2]));
    return this.waitState((st) => st.app, 'the game built after the tap', 30000);
  }

  audio() {
    return this.session.run(() => {
      const ctx = globalThis.Module && Module.SDL2 && Module.SDL2.audioContext;
      return ctx ? { state: ctx.state, time: ctx.currentTime } : null;
    });
  }

  async stored() {
    return recordOf(new Map(await this.session.run(storedFolder)));
  }

  async waitStored(record, timeout = 15000) {
    const end = Date.now() + timeout;
    let last = null;
    for (;;) {
      last = (await this.stored()).record;
      if (last === record) return;
      if (Date.now() > end) throw new Error(`waited ${timeout} ms for ${record} in IndexedDB; there: ${last}`);
      await new Promise((r) => setTimeout(r, 200));
    }
  }

  problems() {
    return this.session.run(() => window.__tavProblems || []);
  }

  screenshot(name) {
    return this.session.screenshot(path.join(SHOT_DIR, name));
  }
}

// One WebKitWebDriver per device pixel ratio (GDK_SCALE is the driver's), started once.
const drivers = new Map();
async function driverFor(scale) {
  if (!drivers.has(scale)) drivers.set(scale, WebKitDriver.start({ scale }));
  return drivers.get(scale);
}

// A browser (its own MiniBrowser and storage) with its window's page at the browser's viewport.
async function openBrowser(kind) {
  const b = BROWSERS[kind];
  const driver = await driverFor(b.scale);
  const session = await driver.session({ features: b.features });
  await fitViewport(session, b.viewport);
  return session;
}

// The window sized so that the page (below MiniBrowser's tool bar) gets the viewport asked for.
async function fitViewport(session, [width, height]) {
  await session.setWindowRect({ width, height });
  const [w, h] = await session.run(() => [innerWidth, innerHeight]);
  await session.setWindowRect({ width: 2 * width - w, height: 2 * height - h });
}

// A served site, a fresh browser and the game started in it; all closed after.
async function withGame(kind, body) {
  requireSite();
  const site = new Site({ site: SITE, timeServer: TIME_SERVER });
  await site.start(0);
  const session = await openBrowser(kind);
  const game = new WebKitGame(session, BROWSERS[kind]);
  try {
    await game.open(site.playUrl);
    await body({ site, session, game });
    assert.deepEqual(await game.problems(), [], 'the page logged no warning or error');
  } catch (e) {
    await game.screenshot(`failed-${kind}-${Date.now()}.png`).catch(() => {});
    e.message += `\npage problems: ${JSON.stringify(await game.problems().catch(() => null))}`;
    const where = await session
      .run(() => {
        const s = globalThis.tavrenneTest ? tavrenneTest.state() : {};
        const gl = document.querySelector('canvas').getContext('webgl');
        return { page: s.page, app: s.app, splash: s.splash, canvas: s.canvas, webglLost: gl ? gl.isContextLost() : null };
      })
      .catch((x) => String(x));
    e.message += `\nthe page then: ${JSON.stringify(where)}`;
    throw e;
  } finally {
    await session.close();
    await site.stop();
  }
}

after(async () => {
  for (const d of drivers.values()) await (await d).stop();
});

for (const kind of Object.keys(BROWSERS)) {
  const b = BROWSERS[kind];
  describe(`the game in ${b.label}`, () => {
    before(requireSite);

    test('the splash asks for a tap; the tap starts the sound and the game; each tile opens its title', async (t) => {
      await withGame(kind, async ({ game }) => {
        const splash = await game.waitState((s) => s.splash === 'TAP TO START', 'the splash to ask for a tap', 30000);
        const frame = await game.session.run(() => Module.gameReports.frame);
        t.diagnostic(`${b.label}: first frame ${Math.round(frame)} ms after the page began`);
        assert.equal(splash.app, false);
        assert.equal((await game.audio()).state, 'suspended', 'the sound waits for a gesture');
        await game.screenshot(`splash-${kind}.png`);
        await game.begin();
        const lobby = await game.waitPage('GameSelectorMc');
        const [w, h] = b.viewport;
        assert.deepEqual(lobby.canvas, { width: w * b.scale, height: h * b.scale }, 'the canvas at device pixels');
        assert.equal(lobby.credits, 10000);
        assert.equal((await game.locate('page.buttons_frame_mc')).children, 6);
        assert.equal((await game.locate('page.balance_txt')).text, '1000.00');
        const sound = await game.audio();
        assert.equal(sound.state, 'running', 'the tap started the sound');
        await new Promise((r) => setTimeout(r, 300));
        assert.ok((await game.audio()).time > sound.time, 'the audio clock runs');
        // SDL's renderer asks for OpenGL ES 2, a WebGL 1 context: what every phone's WebKit has.
        assert.equal(
          await game.session.run(() => {
            const c = document.querySelector('canvas');
            return c.getContext('webgl2') ? 2 : c.getContext('webgl') ? 1 : 0;
          }),
          1,
          'the game draws through WebGL 1',
        );
        await game.screenshot(`lobby-${kind}.png`);
        for (const [slot, pageName] of LOBBY_TITLES.entries()) {
          await game.tap(`page.buttons_frame_mc.#${slot}`);
          const s = await game.waitPage(pageName);
          assert.equal(s.credits, 10000, `${pageName} opens on the balance`);
          await game.waitState((st) => st.gameStatus === 0, `${pageName} idle`, 30000);
          if (slot === 0) await game.screenshot(`title-${kind}.png`);
          await game.tap('button0');
          await game.waitPage('GameSelectorMc');
        }
      });
    });

    test('a spin won and collected is kept in IndexedDB and read back after a reload', async () => {
      await withGame(kind, async ({ game }) => {
        await game.begin();
        await game.waitPage('GameSelectorMc');
        await game.tap('page.buttons_frame_mc.#0');
        await game.waitPage('OrvellanGame');
        const { won, collected } = await spinUntilAWinIsCollected(game);
        assert.equal(collected.credits, won.credits + won.totalWin * won.denomination, 'the win went into the credits');
        assert.equal(collected.maxWin, won.maxWin - won.totalWin * won.denomination, 'and came out of the bank');
        const settled = await game.waitState((st) => st.terminalRecord === collected.terminalRecord, 'the record settled');
        await game.waitStored(settled.terminalRecord);
        await game.reload();
        await game.begin();
        const again = await game.waitPage('GameSelectorMc');
        assert.equal(again.loadedRecord, settled.terminalRecord);
        assert.equal(again.credits, collected.credits);
        assert.equal(again.maxWin, collected.maxWin);
      });
    });
  });
}

describe('two pages of one WebKit browser', () => {
  for (const [kind, how] of [
    ['webkit', 'web-locks'],
    ['older', 'broadcast'],
  ]) {
    test(`${BROWSERS[kind].label}: a second page says the game runs elsewhere; once the first closed, it plays on reload`, async () => {
      await withGame(kind, async ({ site, session, game }) => {
        await game.begin();
        await game.waitPage('GameSelectorMc');
        assert.equal(await session.run(() => TavrenneTabLock.how), how);
        const lobby = await game.waitState((s) => s.lastFreeTicketTime > 0, 'the free ticket time from the server');
        await game.waitStored(lobby.terminalRecord);
        const firstWindow = await session.windowHandle();

        await session.switchTo(await session.newWindow('window'));
        await fitViewport(session, BROWSERS[kind].viewport);
        const second = new WebKitGame(session, BROWSERS[kind]);
        await second.open(site.playUrl);
        const refused = await second.waitState((s) => /already running/.test(s.splash), 'the second page refused', 20000);
        assert.equal(refused.app, false);
        await session.tapAt(await second.toCss([refused.canvas.width / 2, refused.canvas.height / 2]));
        await new Promise((r) => setTimeout(r, 1500));
        const still = await second.state();
        assert.equal(still.app, false, 'the second page takes no tap to start');
        assert.match(still.splash, /already running in another tab/);
        await second.screenshot(`second-tab-${kind}.png`);
        assert.deepEqual(await second.problems(), []);

        await session.switchTo(firstWindow);
        assert.equal((await game.state()).page, 'GameSelectorMc', 'the first page plays on');
        const saved = (await game.stored()).record;
        assert.equal(saved, lobby.terminalRecord, 'the second page wrote nothing');
        assert.deepEqual(await game.problems(), []);
        await session.closeWindow();
        const [left] = await session.cmd('GET', '/window/handles');
        await session.switchTo(left);
        game.session = session; // the remaining window is the second page's
        await game.reload();
        await game.begin();
        const again = await game.waitPage('GameSelectorMc');
        assert.equal(again.loadedRecord, saved, 'the reload reads the saved game');
      });
    });
  }
});

describe('WebKit: the page offline', () => {
  test('after the first load the service worker serves the game without the server', async () => {
    await withGame('webkit', async ({ site, session, game }) => {
      await game.begin();
      const online = await game.waitPage('GameSelectorMc');
      await game.waitFor(() => navigator.serviceWorker.ready.then(() => true), 'the service worker ready', 30000);
      await game.reload();
      await game.waitFor(() => navigator.serviceWorker.controller !== null, 'the page controlled by the worker');
      await game.begin();
      await game.waitPage('GameSelectorMc');
      await site.stop();
      await game.reload();
      await game.begin();
      const offline = await game.waitPage('GameSelectorMc');
      assert.equal(offline.credits, online.credits);
      assert.equal((await game.locate('page.balance_txt')).text, '1000.00');
      await session.run(() => {
        // The time server is gone: the clock's failure is expected here, and only that.
        window.__tavProblems = window.__tavProblems.filter((p) => !/Failed to load resource|time/i.test(p));
      });
    });
  });
});

describe('WebKit: a window held upright', () => {
  // WebKitGTK under Xvfb has a mouse and no touch screen, so "(pointer: coarse)" is false here and
  // the page rightly shows no hint; what a phone would show is drawn by forcing the hint's rule.
  test('the game is laid out sideways in an upright window; the hint as WebKit draws it', async () => {
    await withGame('older', async ({ session, game }) => {
      // MiniBrowser's tool bar keeps the window at least 447 CSS pixels wide.
      await fitViewport(session, [393, 698]);
      await game.begin();
      const s = await game.waitPage('GameSelectorMc');
      assert.ok(s.canvas.width > s.canvas.height, `the stage stays landscape (${JSON.stringify(s.canvas)})`);
      const media = await session.run(() => ({
        portrait: matchMedia('(orientation: portrait)').matches,
        coarse: matchMedia('(pointer: coarse)').matches,
        hint: getComputedStyle(document.getElementById('turn')).display,
      }));
      assert.deepEqual(media, { portrait: true, coarse: false, hint: 'none' });
      await game.screenshot('portrait-older.png');
      const shown = await session.run(() => {
        const rule = [...document.styleSheets[0].cssRules].find((r) => r.media && /portrait/.test(r.media.mediaText));
        const style = document.createElement('style');
        style.textContent = rule.cssRules[0].cssText;
        document.head.appendChild(style);
        const turn = document.getElementById('turn');
        const box = turn.getBoundingClientRect();
        const page = [innerWidth, innerHeight];
        return { display: getComputedStyle(turn).display, box: [box.width, box.height], page, text: turn.innerText };
      });
      assert.equal(shown.display, 'flex');
      assert.deepEqual(shown.box, shown.page, 'the hint covers the page');
      assert.match(shown.text, /Turn your phone/);
      await game.screenshot('portrait-hint-older.png');
    });
  });
});
