// The first tap of src/platform/web/library.js under node: the page's gesture handler with the
// browser's full screen, orientation and audio context played by fakes, one browser kind a row.
// It must resume the sound on every tap while it is not running, ask for full screen once and
// only on a touch, lock the orientation only once full screen was granted, and never throw where
// a browser lacks an API or answers differently (WebKit: the prefixed call, no Screen
// Orientation API, one that cannot lock, an audio context "interrupted").
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import vm from 'node:vm';

const SCRIPT = readFileSync(new URL('../../src/platform/web/library.js', import.meta.url), 'utf8');

// A fresh copy of the page's side, in a context holding the browser's fakes.
function page({ fullscreen = 'standard', orientation = 'lockable', audio = 'suspended', inFullscreen = false } = {}) {
  const calls = [];
  const settle = (what, ok) => {
    calls.push(what);
    return ok === 'throw'
      ? (() => {
          throw new Error(what);
        })()
      : ok
        ? Promise.resolve()
        : Promise.reject(new Error(`${what} refused`));
  };
  const root = {};
  if (fullscreen === 'standard' || fullscreen === 'refused')
    root.requestFullscreen = (opts) => settle(`fullscreen ${JSON.stringify(opts)}`, fullscreen === 'standard');
  if (fullscreen === 'prefixed') root.webkitRequestFullscreen = () => void calls.push('webkit fullscreen');
  if (fullscreen === 'throws') root.requestFullscreen = () => settle('fullscreen', 'throw');
  const screen = {};
  if (orientation === 'lockable') screen.orientation = { lock: (o) => settle(`lock ${o}`, true) };
  if (orientation === 'refuses') screen.orientation = { lock: (o) => settle(`lock ${o}`, false) };
  if (orientation === 'no lock') screen.orientation = { type: 'landscape-primary' };
  const ctx =
    audio === null
      ? null
      : {
          state: audio,
          resume() {
            calls.push('resume');
            this.state = 'running';
            return Promise.resolve();
          },
        };
  const document = { documentElement: root, fullscreenElement: inFullscreen ? root : null };
  const context = vm.createContext({
    LibraryManager: { library: {} },
    mergeInto: (lib, add) => Object.assign(lib, add),
    document,
    screen,
    Module: { SDL2: ctx ? { audioContext: ctx } : undefined },
    Promise,
  });
  vm.runInContext(SCRIPT, context);
  context.TAVPAGE = context.LibraryManager.library.$TAVPAGE;
  return { calls, ctx, tap: (ev) => context.TAVPAGE.gesture(ev), state: context.TAVPAGE };
}

const settled = () => new Promise((r) => setImmediate(r));
const touch = { type: 'pointerup', pointerType: 'touch' };
const mouse = { type: 'pointerup', pointerType: 'mouse' };

test('a first touch asks for full screen and the landscape lock as each browser allows', async () => {
  const rows = [
    { browser: 'Chromium on a phone', fullscreen: 'standard', orientation: 'lockable', want: ['fullscreen {"navigationUI":"hide"}', 'lock landscape'] },
    { browser: 'a lock that is refused', fullscreen: 'standard', orientation: 'refuses', want: ['fullscreen {"navigationUI":"hide"}', 'lock landscape'] },
    { browser: 'WebKit without Screen Orientation', fullscreen: 'standard', orientation: 'none', want: ['fullscreen {"navigationUI":"hide"}'] },
    { browser: 'WebKit whose orientation cannot lock', fullscreen: 'standard', orientation: 'no lock', want: ['fullscreen {"navigationUI":"hide"}'] },
    { browser: 'a tablet WebKit with the prefixed call', fullscreen: 'prefixed', orientation: 'none', want: ['webkit fullscreen'] },
    { browser: 'a phone WebKit without full screen', fullscreen: 'none', orientation: 'no lock', want: [] },
    { browser: 'full screen refused', fullscreen: 'refused', orientation: 'lockable', want: ['fullscreen {"navigationUI":"hide"}'] },
    { browser: 'full screen that throws', fullscreen: 'throws', orientation: 'lockable', want: ['fullscreen'] },
    { browser: 'already in full screen', fullscreen: 'standard', orientation: 'lockable', inFullscreen: true, want: [] },
  ];
  for (const row of rows) {
    const p = page({ ...row, audio: 'running' });
    p.tap(touch);
    await settled();
    assert.deepEqual(p.calls, row.want, row.browser);
    p.tap({ type: 'touchend' });
    await settled();
    assert.deepEqual(p.calls, row.want, `${row.browser}: asked once only`);
    assert.equal(p.state.gestured, true);
  }
});

test('a click or a key asks for no full screen; the tap that is a touch end does', async () => {
  for (const [ev, asks] of [
    [mouse, false],
    [{ type: 'keydown' }, false],
    [{ type: 'touchend' }, true],
    [touch, true],
  ]) {
    const p = page({ audio: 'running' });
    p.tap(ev);
    await settled();
    assert.equal(p.calls.length > 0, asks, JSON.stringify(ev));
  }
});

test('every gesture resumes the sound while it is not running, whatever the input', async () => {
  for (const [audio, resumes] of [
    ['suspended', true],
    ['interrupted', true],
    ['running', false],
    [null, false],
  ]) {
    const p = page({ fullscreen: 'none', audio });
    p.tap(mouse);
    await settled();
    assert.equal(p.calls.includes('resume'), resumes, `audio ${audio}`);
    if (p.ctx) {
      // Interrupted again later (a phone call): the next tap resumes it again.
      p.ctx.state = 'interrupted';
      p.calls.length = 0;
      p.tap({ type: 'keydown' });
      await settled();
      assert.deepEqual(p.calls, ['resume'], `audio ${audio}, then interrupted`);
    }
  }
});
