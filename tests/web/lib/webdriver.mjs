// WebKitGTK (the engine of Safari) driven through Debian's WebKitWebDriver: plain W3C WebDriver
// over HTTP with node's own fetch, no client library. WebKitWebDriver starts MiniBrowser in
// automation mode on an X display; without one given (TAVRENNE_WEBKIT_DISPLAY) an Xvfb of our own
// is started. A browser's features can be switched off or on as MiniBrowser's --features takes
// them ('-WebLocksAPI', '+ScreenOrientationAPI'), which is how the tests stand in for the older
// WebKit of a phone: every session is its own MiniBrowser with its own (ephemeral) storage.

import { spawn } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import path from 'node:path';

import { freePort } from './server.mjs';

export const WEBDRIVER = process.env.TAVRENNE_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
export const MINIBROWSER =
  process.env.TAVRENNE_MINIBROWSER ||
  ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser', '/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser']
    .find((p) => fs.existsSync(p)) ||
  'MiniBrowser';

export class WebDriverError extends Error {
  constructor(status, value) {
    super(`WebDriver ${status}: ${value?.error || ''} ${value?.message || JSON.stringify(value)}`);
    this.error = value?.error;
  }
}

// An Xvfb display of its own (a display number found free), large enough for a 3x window.
async function startXvfb() {
  for (let n = 90 + (process.pid % 50); n < 400; n++) {
    if (fs.existsSync(`/tmp/.X${n}-lock`) || fs.existsSync(`/tmp/.X11-unix/X${n}`)) continue;
    const child = spawn('Xvfb', [`:${n}`, '-screen', '0', '2560x2560x24', '-nolisten', 'tcp'], {
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    const ready = new Promise((resolve, reject) => {
      const timer = setTimeout(resolve, 5000);
      const poll = setInterval(() => {
        if (fs.existsSync(`/tmp/.X11-unix/X${n}`)) {
          clearInterval(poll);
          clearTimeout(timer);
          resolve();
        }
      }, 50);
      child.on('exit', (code) => {
        clearInterval(poll);
        clearTimeout(timer);
        reject(new Error(`Xvfb :${n} exited with ${code}`));
      });
    });
    try {
      await ready;
    } catch {
      continue; // taken meanwhile
    }
    child.removeAllListeners('exit');
    return { display: `:${n}`, child };
  }
  throw new Error('no free X display for Xvfb');
}

// One WebKitWebDriver (and its display). `scale` is GDK_SCALE, the device pixel ratio the pages
// get (an integer under X11).
export class WebKitDriver {
  static async start({ scale = 1 } = {}) {
    const d = new WebKitDriver();
    let display = process.env.TAVRENNE_WEBKIT_DISPLAY || '';
    if (!display) {
      d.xvfb = await startXvfb();
      display = d.xvfb.display;
    }
    d.port = await freePort();
    const env = { ...process.env, DISPLAY: display, GDK_SCALE: String(scale), GDK_DPI_SCALE: '1' };
    delete env.WAYLAND_DISPLAY;
    d.child = spawn(WEBDRIVER, [`--port=${d.port}`], { env, stdio: ['ignore', 'pipe', 'pipe'], detached: true });
    let log = '';
    d.child.stdout.on('data', (b) => (log += b));
    d.child.stderr.on('data', (b) => (log += b));
    d.log = () => log;
    // It prints nothing when it is up: ask until it answers.
    const end = Date.now() + 10000;
    for (;;) {
      try {
        const r = await fetch(`http://127.0.0.1:${d.port}/status`);
        if (r.ok) break;
      } catch {}
      if (d.child.exitCode !== null || Date.now() > end) throw new Error(`WebKitWebDriver does not answer: ${log}`);
      await new Promise((r) => setTimeout(r, 100));
    }
    return d;
  }

  // A new browser: its own MiniBrowser, features as --features takes them, an optional user agent.
  async session({ features = [], userAgent = null, args = [] } = {}) {
    const browserArgs = ['--automation', ...args];
    if (features.length) browserArgs.push(`--features=${features.join(',')}`);
    if (userAgent) browserArgs.push(`--user-agent=${userAgent}`);
    const r = await call(`http://127.0.0.1:${this.port}`, 'POST', '/session', {
      capabilities: {
        alwaysMatch: {
          'webkitgtk:browserOptions': { binary: MINIBROWSER, args: browserArgs },
          timeouts: { script: 60000, pageLoad: 60000 },
        },
      },
    });
    return new Session(`http://127.0.0.1:${this.port}`, r.sessionId, r.capabilities);
  }

  async stop() {
    for (const c of [this.child, this.xvfb?.child]) {
      if (!c || c.exitCode !== null) continue;
      const gone = once(c, 'exit');
      try {
        process.kill(c === this.child ? -c.pid : c.pid, 'SIGTERM');
      } catch {
        c.kill('SIGTERM');
      }
      await Promise.race([gone, new Promise((r) => setTimeout(r, 5000))]);
    }
  }
}

async function call(base, method, route, body) {
  const r = await fetch(base + route, {
    method,
    headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await r.text();
  let json = null;
  try {
    json = JSON.parse(text);
  } catch {
    throw new WebDriverError(r.status, { message: text });
  }
  if (!r.ok) throw new WebDriverError(r.status, json.value);
  return json.value;
}

// One W3C WebDriver session: one browser with its windows.
export class Session {
  constructor(base, id, capabilities) {
    this.base = base;
    this.id = id;
    this.capabilities = capabilities;
  }

  cmd(method, route, body) {
    return call(this.base, method, `/session/${this.id}${route}`, body);
  }

  navigate(url) {
    return this.cmd('POST', '/url', { url });
  }

  refresh() {
    return this.cmd('POST', '/refresh', {});
  }

  // A function's source run in the page with args; its value (a promise is awaited).
  run(fn, ...args) {
    return this.cmd('POST', '/execute/async', {
      script: `const done = arguments[arguments.length - 1];
        Promise.resolve().then(() => (${fn}).apply(null, Array.from(arguments).slice(0, -1)))
          .then((v) => done({ ok: v === undefined ? null : v }), (e) => done({ error: String(e && e.stack || e) }));`,
      args,
    }).then((v) => {
      if (v && 'error' in v) throw new Error(`in the page: ${v.error}`);
      return v ? v.ok : v;
    });
  }

  setWindowRect(rect) {
    return this.cmd('POST', '/window/rect', rect);
  }

  windowHandle() {
    return this.cmd('GET', '/window');
  }

  async newWindow(type = 'tab') {
    return (await this.cmd('POST', '/window/new', { type })).handle;
  }

  switchTo(handle) {
    return this.cmd('POST', '/window', { handle });
  }

  closeWindow() {
    return this.cmd('DELETE', '/window');
  }

  actions(actions) {
    return this.cmd('POST', '/actions', { actions });
  }

  releaseActions() {
    return this.cmd('DELETE', '/actions');
  }

  // A press and release at a point of the viewport (CSS pixels), by a mouse or a finger.
  async tapAt([x, y], { pointerType = 'mouse', holdMs = 60 } = {}) {
    const p = { x: Math.round(x), y: Math.round(y) };
    await this.actions([
      {
        type: 'pointer',
        id: pointerType === 'touch' ? 'finger' : 'mouse',
        parameters: { pointerType },
        actions: [
          { type: 'pointerMove', duration: 0, origin: 'viewport', ...p },
          { type: 'pointerDown', button: 0 },
          { type: 'pause', duration: holdMs },
          { type: 'pointerUp', button: 0 },
        ],
      },
    ]);
  }

  async screenshot(file) {
    const b64 = await this.cmd('GET', '/screenshot');
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, Buffer.from(b64, 'base64'));
  }

  async close() {
    try {
      await this.cmd('DELETE', '');
    } catch {}
  }
}
