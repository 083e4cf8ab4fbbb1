// The web game end to end in Debian's Chromium: the built site (build-web/site) served as a phone
// reaches it, on a phone held sideways (touch, 3x) and in a desktop window (mouse). Every test
// starts on a fresh browser profile, so on a fresh record (10000 credits, bank 20000). Taps are
// real touch or mouse events at points where the game's own hit test finds the picture; the
// game's state is read through its read-only test hooks.
//
//   node --test tests/web/e2e.test.mjs          (scripts/test-web.sh runs it)
//
// Screenshots land in build-web/screens/ (TAVRENNE_WEB_SHOTS=docs/web to renew the kept ones).

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';

import { DEVICES, GamePage, launchBrowser } from './lib/browser.mjs';
import { LOBBY_TITLES, SHOTS, SITE, TIME_SERVER, requireSite } from './lib/env.mjs';
import { spinUntilAWinIsCollected } from './lib/play.mjs';
import { Site } from './lib/server.mjs';

const FOUR_HOURS = 14400;

// A served site, a browser on a fresh profile and the game open in it; everything is closed after.
async function withGame(deviceName, body, { offset = 0, beforeLoad = null } = {}) {
  requireSite();
  const site = new Site({ site: SITE, timeServer: TIME_SERVER });
  await site.start(offset);
  const browser = await launchBrowser();
  try {
    const game = await GamePage.open(browser, site.playUrl, deviceName, { beforeLoad });
    try {
      await body({ site, browser, game });
    } catch (e) {
      await game.screenshot(path.join(SHOTS, 'failed', `${deviceName}-${Date.now()}.png`)).catch(() => {});
      if (game.errors.length) e.message += `\npage errors:\n${game.errors.join('\n')}`;
      throw e;
    }
    assert.deepEqual(game.errors, [], 'the page raised no error');
  } finally {
    await browser.close();
    fs.rmSync(browser.profileDir, { recursive: true, force: true });
    await site.stop();
  }
}

async function lobby(game) {
  return game.waitPage('GameSelectorMc', 30000);
}

for (const deviceName of ['phone', 'desktop']) {
  describe(`the game on the ${deviceName}`, () => {
    test('the splash, then the lobby with the six titles and the balance', async () => {
      await withGame(deviceName, async ({ game }) => {
        const s = await lobby(game);
        await game.page.waitForFunction(() => window.__tavMarks.lobbyReady !== null, { timeout: 10000 });
        const marks = await game.startup();
        assert.ok(marks.splashFrames > 0, `the splash was drawn before the start (${JSON.stringify(marks)})`);
        assert.ok(marks.firstFrame < marks.started && marks.started <= marks.lobbySeen);
        assert.equal(s.credits, 10000);
        assert.equal(s.canvas.width, game.device.viewport.width * game.device.viewport.deviceScaleFactor);
        assert.equal(s.canvas.height, game.device.viewport.height * game.device.viewport.deviceScaleFactor);
        const frame = await game.locate('page.buttons_frame_mc');
        assert.equal(frame.children, 6);
        assert.equal((await game.locate('page.balance_txt')).text, '1000.00');
        assert.equal((await game.locate('page.allin_mc')).visible, true);
        await game.screenshot(path.join(SHOTS, `lobby-${deviceName}.png`));
      });
    });

    test('a tap on each tile opens its title, and the lobby button leads back', async () => {
      await withGame(deviceName, async ({ game }) => {
        await lobby(game);
        for (const [slot, pageName] of LOBBY_TITLES.entries()) {
          await game.tap(`page.buttons_frame_mc.#${slot}`);
          const s = await game.waitPage(pageName);
          assert.equal(s.credits, 10000, `${pageName} opens on the balance`);
          await game.waitState((st) => st.gameStatus === 0, `${pageName} idle`, 30000);
          if (slot === 0) await game.screenshot(path.join(SHOTS, `title-${deviceName}.png`));
          await game.tap('button0');
          await lobby(game);
        }
      });
    });

    test('a spin played with the start button, its win collected, and the balance kept over a reload', async () => {
      await withGame(deviceName, async ({ game }) => {
        await lobby(game);
        await game.tap('page.buttons_frame_mc.#0');
        await game.waitPage('OrvellanGame');
        const { won, collected } = await spinUntilAWinIsCollected(game);
        assert.equal(collected.credits, won.credits + won.totalWin * won.denomination, 'the win went into the credits');
        assert.equal(collected.maxWin, won.maxWin - won.totalWin * won.denomination, 'and came out of the bank');
        // Reloaded once the collected balance is saved, the game reads it back.
        await game.waitState((st) => st.terminalRecord === collected.terminalRecord, 'the record settled');
        await game.waitSaved(collected.terminalRecord);
        await game.reload();
        const again = await lobby(game);
        assert.equal(again.loadedRecord, collected.terminalRecord);
        assert.equal(again.credits, collected.credits);
        assert.equal(again.maxWin, collected.maxWin);
      });
    });
  });
}

describe('the bonus rooms on the phone', () => {
  test('the All-In takes the balance into the gamble room, and a colour pick moves credits and bank', async () => {
    await withGame('phone', async ({ game }) => {
      await lobby(game);
      await game.tap('page.allin_mc');
      const opened = await game.waitPage('GambleBonus');
      assert.equal(opened.win, 1000, 'the balance in bet units is at stake');
      await game.waitState((s) => s.gameStatus === 0, 'the All-In count-up to end', 30000);
      await game.screenshot(path.join(SHOTS, 'gamble-phone.png'));
      await game.tap('page.red_btn');
      const picked = await game.waitState((s) => s.credits !== 10000, 'the pick decided', 10000);
      // A won colour pick doubles the amount (the net gain is in the credits at once) and raises
      // the streak (a fresh record's -1) by one; a lost one takes the amount out, adds 0.95 of it
      // to the bank and sets the streak to 0.
      const outcomes = {
        won: { credits: 20000, maxWin: 10000, allinCounter: 0, win: 2000 },
        lost: { credits: 0, maxWin: 29500, allinCounter: 0 },
      };
      const outcome = picked.credits === 20000 ? 'won' : 'lost';
      const want = outcomes[outcome];
      assert.equal(picked.credits, want.credits);
      assert.equal(picked.maxWin, want.maxWin);
      assert.equal(picked.allinCounter, want.allinCounter);
      if (outcome === 'won') {
        const next = await game.waitState((s) => s.gameStatus === 0, 'the next pick offered', 10000);
        assert.equal(next.win, want.win);
        await game.tap('page.collect_btn');
      }
      const back = await lobby(game);
      assert.equal(back.credits, want.credits);
      assert.equal((await game.locate('page.allin_mc')).visible, want.credits > 0);
    });
  });

  test('the cards bonus deals on a due free ticket and pays the card chosen', async () => {
    await withGame('phone', async ({ site, game }) => {
      // The first sight of the server time starts the four hours; a server four hours on makes
      // the ticket due at the next start.
      const seen = await lobby(game).then(() =>
        game.waitState((s) => s.lastFreeTicketTime > 0, 'the free ticket time stored'),
      );
      await game.waitSaved(seen.terminalRecord);
      await site.setOffset(FOUR_HOURS + 5);
      await game.reload();
      await lobby(game);
      await game.waitState((s) => s.serverTime >= seen.lastFreeTicketTime + FOUR_HOURS, 'the server four hours on');
      // The lobby redraws the bonus button on the clock's next tick.
      await game.waitPicture('page.bonus_btn_mc', (p) => p.frame === 1, 'the bonus button to show the ticket ready');
      await game.tap('page.button_bonus_mc');
      await game.waitPage('CardsBonus');
      await game.waitState((s) => s.freeTicketTime === 0, 'the free ticket available');
      await game.tap('page.free_btn_mc');
      await game.waitState((s) => s.gameStatus === 1 && s.cardsDealt === 16, 'the sixteen cards dealt', 15000);
      const before = await game.state();
      await game.tap('page.cards_layer_mc.#5');
      const chosen = await game.waitState((s) => s.selectedCardIndex === 5 && s.currentWin > 0, 'card 5 chosen');
      assert.equal(chosen.currentTicketIndex, 0);
      assert.equal(chosen.credits, before.credits + chosen.currentWin * chosen.denomination, 'the win is in the credits');
      assert.equal(chosen.maxWin, before.maxWin, 'the bank is not touched');
      assert.ok(chosen.lastFreeTicketTime >= seen.lastFreeTicketTime + FOUR_HOURS, 'the ticket is used up');
      const message = await game.waitState((s) => s.gameStatus === 2, 'the win message', 15000);
      assert.equal((await game.locate('page.message_mc.win_txt')).text, String(chosen.currentWin));
      await game.screenshot(path.join(SHOTS, 'cards-phone.png'));
      await game.tap('page.message_mc.close_mc');
      const done = await game.waitState((s) => s.gameStatus === 0 && s.cardsDealt === 0, 'the win collected', 30000);
      assert.equal(done.credits, message.credits);
      assert.equal((await game.locate('page.balance_txt')).text, String(done.credits / done.denomination));
    });
  });
});

describe('two pages of one browser', () => {
  // Put into a page before its scripts: every IndexedDB database it opens, by name.
  function countOpens() {
    window.__tavOpened = [];
    const open = IDBFactory.prototype.open;
    IDBFactory.prototype.open = function (name) {
      window.__tavOpened.push(String(name));
      return open.apply(this, arguments);
    };
  }
  // A browser without Web Locks (an origin that is not secure, an older browser).
  function noWebLocks() {
    Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined, configurable: true });
  }

  test('a second page says the game runs elsewhere and opens no storage; once the first closed, it plays on reload', async () => {
    requireSite();
    const site = new Site({ site: SITE, timeServer: TIME_SERVER });
    await site.start(0);
    const browser = await launchBrowser();
    try {
      // Web Locks on the browser's own profile; the pages' own handshake in a second context.
      for (const way of [{ name: 'Web Locks', hide: false }, { name: 'BroadcastChannel', hide: true }]) {
        const context = way.hide ? await browser.createBrowserContext() : browser.defaultBrowserContext();
        const beforeLoad = async (page) => {
          await page.evaluateOnNewDocument(countOpens);
          if (way.hide) await page.evaluateOnNewDocument(noWebLocks);
        };
        const first = await GamePage.open(context, site.playUrl, 'phone', { beforeLoad });
        await lobby(first);
        // The lobby's record as it settles (the free ticket's time comes with the server's).
        await first.waitState((st) => first.lastCommittedRecord() === st.terminalRecord, `${way.name}: the record saved`, 20000);

        const second = await GamePage.open(context, site.playUrl, 'phone', { beforeLoad, waitForHooks: false });
        await second.waitForHooks();
        const refused = await second.waitState((s) => /already running/.test(s.splash), `${way.name}: the second page refused`, 20000);
        assert.equal(refused.app, false, `${way.name}: the second page built no game`);
        // It stays so; neither does it take a tap to start.
        await second.tapAt(await second.toCss([refused.canvas.width / 2, refused.canvas.height / 2]));
        await new Promise((r) => setTimeout(r, 1500));
        const still = await second.state();
        assert.equal(still.app, false);
        assert.match(still.splash, /already running in another tab/);
        assert.deepEqual(await second.page.evaluate(() => window.__tavOpened), [], `${way.name}: IndexedDB never opened`);
        assert.equal(second.store.committed.length + second.store.pending.size, 0, `${way.name}: nothing written`);
        if (!way.hide) await second.screenshot(path.join(SHOTS, 'second-tab-phone.png'));
        assert.equal((await first.state()).page, 'GameSelectorMc', `${way.name}: the first page plays on`);

        // The first page closed, a reload of the second one plays on the same record.
        const saved = first.lastCommittedRecord();
        await first.close();
        await second.reload();
        const again = await lobby(second);
        assert.equal(again.loadedRecord, saved, `${way.name}: the reload reads the saved game`);
        assert.ok((await second.page.evaluate(() => window.__tavOpened)).includes('tavrenne'));
        assert.deepEqual([...first.errors, ...second.errors], [], 'the pages raised no error');
        await second.close();
        if (way.hide) await context.close();
      }
    } finally {
      await browser.close();
      fs.rmSync(browser.profileDir, { recursive: true, force: true });
      await site.stop();
    }
  });
});

// The elements of the page (outside the canvas) that show a text matching re, visible now.
async function visibleTexts(game, re) {
  return game.page.evaluate((source) => {
    const re = new RegExp(source, 'i');
    const out = [];
    for (const el of document.body.querySelectorAll('*')) {
        const own = [...el.childNodes].filter((n) => n.nodeType === Node.TEXT_NODE).map((n) => n.textContent).join(' ');
      if (!re.test(own)) continue;
      const style = getComputedStyle(el);
      const box = el.getBoundingClientRect();
      let shown = style.visibility !== 'hidden' && box.width > 0 && box.height > 0;
      for (let at = el; at && shown; at = at.parentElement) {
        const s = getComputedStyle(at);
        if (s.display === 'none' || Number(s.opacity) === 0) shown = false;
      }
      if (shown) out.push(own.trim());
    }
    return out;
  }, re.source);
}

describe('the phone held upright and the page offline', () => {
  test('a phone held upright shows the hint to turn it, and held sideways does not', async () => {
    await withGame('phonePortrait', async ({ game }) => {
      await game.waitState((s) => s.isStarted, 'the game started', 30000);
      const hint = await visibleTexts(game, /turn/);
      assert.ok(hint.length > 0, 'a hint to turn the phone is shown');
      await game.screenshot(path.join(SHOTS, 'portrait-phone.png'));
      await game.page.emulate({ viewport: DEVICES.phone.viewport, userAgent: DEVICES.phone.userAgent });
      await game.page.waitForFunction(() => innerWidth > innerHeight, { timeout: 10000 });
      let left = await visibleTexts(game, /turn/);
      for (let i = 0; i < 40 && left.length > 0; ++i) {
        await new Promise((r) => setTimeout(r, 50));
        left = await visibleTexts(game, /turn/);
      }
      assert.deepEqual(left, [], 'no hint once the phone is turned');
    });
  });

  // A site whose page registers the service worker (sw.js, through pwa.js or by itself).
  const index = path.join(SITE, 'index.html');
  const page = fs.existsSync(index) ? fs.readFileSync(index, 'utf8') : '';
  const serviceWorker = fs.existsSync(path.join(SITE, 'sw.js')) && /pwa\.js|serviceWorker\.register/.test(page);
  test('after the first load the game starts without the server', { skip: !serviceWorker && 'the page registers no service worker' }, async () => {
    await withGame('phone', async ({ site, game }) => {
      await lobby(game);
      // The service worker has taken the page once it controls it; a reload is then answered
      // from its cache.
      await game.page.evaluate(() => navigator.serviceWorker.ready);
      await game.reload();
      await game.page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
      const online = await lobby(game);
      await site.stop();
      await game.reload();
      const offline = await lobby(game);
      assert.equal(offline.credits, online.credits);
      assert.equal((await game.locate('page.balance_txt')).text, '1000.00');
      // The page's own splash picture, shown before the game's first frame, came from the cache.
      const splash = await game.page.evaluate(() => {
        const img = document.getElementById('loading-art');
        return img ? { complete: img.complete, width: img.naturalWidth } : null;
      });
      if (splash) assert.ok(splash.complete && splash.width > 0, `the splash picture offline: ${JSON.stringify(splash)}`);
      // A title's art, read after the lobby is up, is there offline too.
      await game.tap('page.buttons_frame_mc.#0');
      await game.waitState((s) => s.page === 'OrvellanGame' && s.gameStatus === 0, 'Orvellan idle offline', 30000);
      assert.equal((await game.state()).credits, online.credits);
    });
  });
});

// The drawings go into WebGL straight from the browser's canvas; a browser that cannot take a
// canvas there gets them as bytes, and shows the same lobby.
describe('a browser that takes no canvas into WebGL', () => {
  // The lobby drawn whole, as a screenshot (PNG bytes).
  async function lobbyShot(beforeLoad) {
    let shot = null;
    await withGame('phone', async ({ game }) => {
      await lobby(game);
      await game.page.waitForFunction(() => performance.getEntriesByName('tav:ready').length > 0, { timeout: 30000 });
      const refused = game.console.filter((l) => l.includes('could not be put into a texture'));
      assert.equal(refused.length, beforeLoad ? 1 : 0, `the refusal said once, where it came: ${refused.join(' | ')}`);
      assert.ok(!game.console.some((l) => /drawings still missing/.test(l)), 'the lobby drawn whole');
      shot = await game.page.screenshot();
    }, { beforeLoad });
    return shot;
  }

  test('the lobby drawn from bytes is the lobby drawn from the canvas', async () => {
    const refuseCanvases = (page) =>
      page.evaluateOnNewDocument(() => {
        for (const gl of [globalThis.WebGLRenderingContext, globalThis.WebGL2RenderingContext]) {
          if (!gl) continue;
          const texImage2D = gl.prototype.texImage2D;
          gl.prototype.texImage2D = function (...args) {
            const source = args.at(-1);
            if (source && typeof source === 'object' && 'getContext' in source) throw new TypeError('no canvas here');
            return texImage2D.apply(this, args);
          };
        }
      });
    const fromBytes = await lobbyShot(refuseCanvases);
    const fromCanvas = await lobbyShot(null);
    // Compared in a page of its own: each colour channel's mean, and how far the pixels are apart.
    const browser = await launchBrowser();
    try {
      const page = await browser.newPage();
      const cmp = await page.evaluate(
        async (a, b) => {
          const pixels = async (b64) => {
            const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${b64}`)).blob());
            const c = new OffscreenCanvas(bitmap.width, bitmap.height);
            const ctx = c.getContext('2d');
            ctx.drawImage(bitmap, 0, 0);
            return ctx.getImageData(0, 0, c.width, c.height).data;
          };
          const [p, q] = [await pixels(a), await pixels(b)];
          const means = [0, 0, 0, 0, 0, 0];
          let apart = 0;
          for (let i = 0; i < p.length; i += 4)
            for (let k = 0; k < 3; ++k) {
              means[k] += p[i + k];
              means[3 + k] += q[i + k];
              apart += Math.abs(p[i + k] - q[i + k]);
            }
          const n = p.length / 4;
          return { size: p.length === q.length, means: means.map((m) => m / n), apart: apart / (3 * n) };
        },
        Buffer.from(fromBytes).toString('base64'),
        Buffer.from(fromCanvas).toString('base64'),
      );
      assert.ok(cmp.size, 'the same size');
      for (let k = 0; k < 3; ++k)
        assert.ok(Math.abs(cmp.means[k] - cmp.means[3 + k]) < 1.5, `channel ${k}: ${JSON.stringify(cmp.means)}`);
      assert.ok(cmp.means.slice(0, 3).reduce((x, y) => x + y) > 60, `not a dark page: ${JSON.stringify(cmp.means)}`);
      assert.ok(cmp.apart < 2, `pixels ${cmp.apart.toFixed(2)} levels apart on average`);
    } finally {
      await browser.close();
      fs.rmSync(browser.profileDir, { recursive: true, force: true });
    }
  });
});
