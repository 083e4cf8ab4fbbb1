// src/platform/web/tablock.js under node: pages of one browser, each the script in its own
// context, on one virtual clock. The browser's Web Locks and BroadcastChannel are played by
// small fakes that keep their rules (a lock held until its page goes, asked for with a signal
// or ifAvailable; messages reach every other open channel of the name, a little later). Only
// one page plays, whatever the order and timing of the starts; a reload waits for its
// predecessor's lock; a page opened after the one that plays closed plays.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { test } from "node:test";
import vm from "node:vm";

const SCRIPT = readFileSync(new URL("../../src/platform/web/tablock.js", import.meta.url), "utf8");
const PLAYS = 1;
const ELSEWHERE = 2;

// Timers on a virtual clock, run in the order they fall due.
class Clock {
  constructor() {
    this.now = 0;
    this.timers = [];
    this.next = 1;
  }
  setTimeout(fn, ms = 0) {
    const id = this.next++;
    this.timers.push({ id, at: this.now + Math.max(0, ms), fn });
    return id;
  }
  clearTimeout(id) {
    this.timers = this.timers.filter((t) => t.id !== id);
  }
  async advance(ms) {
    const end = this.now + ms;
    for (;;) {
      await new Promise((r) => setImmediate(r)); // promise reactions of the browser's answers
      const due = this.timers.filter((t) => t.at <= end).sort((a, b) => a.at - b.at || a.id - b.id)[0];
      if (!due) break;
      this.timers = this.timers.filter((t) => t !== due);
      this.now = due.at;
      due.fn();
    }
    this.now = end;
    await new Promise((r) => setImmediate(r));
  }
}

// The browser: its lock manager and its broadcast channels, shared by the pages of one origin.
class Browser {
  constructor(clock, { webLocks = true, broadcast = true, latencyMs = 5 } = {}) {
    this.clock = clock;
    this.webLocks = webLocks;
    this.broadcast = broadcast;
    this.latencyMs = latencyMs;
    this.holder = null; // the page holding "tavrenne-game"
    this.queue = []; // requests waiting for it
    this.channels = new Set();
  }

  locksFor(page) {
    const browser = this;
    return {
      request(name, options, callback) {
        assert.equal(name, "tavrenne-game");
        assert.ok(!(options.ifAvailable && options.signal), "ifAvailable and a signal do not go together");
        return new Promise((resolve, reject) => {
          const entry = { page, callback, resolve, reject };
          if (!browser.holder) return browser.grant(entry);
          if (options.ifAvailable) return browser.run(entry, null);
          browser.queue.push(entry);
          options.signal?.addEventListener("abort", () => {
            if (!browser.queue.includes(entry)) return;
            browser.queue = browser.queue.filter((e) => e !== entry);
            const e = new Error("aborted");
            e.name = "AbortError";
            reject(e);
          });
        });
      },
    };
  }

  grant(entry) {
    this.holder = entry.page;
    this.run(entry, { name: "tavrenne-game" });
  }

  run(entry, lock) {
    queueMicrotask(() => {
      const result = entry.callback(lock);
      Promise.resolve(result).then(entry.resolve, entry.reject);
    });
  }

  // A page goes (closed, reloaded, killed): its lock and its channels go with it.
  close(page) {
    for (const c of [...this.channels]) if (c.page === page) c.close();
    if (this.holder !== page) return;
    this.holder = null;
    this.queue = this.queue.filter((e) => e.page !== page);
    const next = this.queue.shift();
    if (next) this.grant(next);
  }

  channelClassFor(page) {
    const browser = this;
    return class FakeBroadcastChannel {
      constructor(name) {
        this.name = name;
        this.page = page;
        this.onmessage = null;
        browser.channels.add(this);
      }
      postMessage(data) {
        const copy = structuredClone(data);
        for (const other of browser.channels) {
          if (other === this || other.name !== this.name) continue;
          browser.clock.setTimeout(() => {
            if (browser.channels.has(other) && other.onmessage) other.onmessage({ data: copy });
          }, browser.latencyMs);
        }
      }
      close() {
        browser.channels.delete(this);
      }
    };
  }

  // A page of the origin: the script run in a context of its own.
  open(name) {
    const page = { name };
    const context = {
      navigator: this.webLocks ? { locks: this.locksFor(page) } : {},
      setTimeout: (fn, ms) => this.clock.setTimeout(fn, ms),
      clearTimeout: (id) => this.clock.clearTimeout(id),
      AbortController,
      Promise,
      Math,
    };
    if (this.broadcast) context.BroadcastChannel = this.channelClassFor(page);
    vm.createContext(context);
    vm.runInContext(SCRIPT, context);
    page.lock = context.TavrenneTabLock;
    return page;
  }
}

const ways = [
  { name: "Web Locks", webLocks: true, broadcast: true, how: "web-locks" },
  { name: "BroadcastChannel", webLocks: false, broadcast: true, how: "broadcast" },
];

for (const way of ways) {
  test(`${way.name}: of pages opened one after the other, the first plays; once it has closed, a new page plays`, async () => {
    const clock = new Clock();
    const browser = new Browser(clock, way);
    const first = browser.open("first");
    await clock.advance(2000);
    assert.equal(first.lock.state, PLAYS);
    assert.equal(first.lock.how, way.how);
    const second = browser.open("second");
    const third = browser.open("third");
    assert.equal(second.lock.state, 0, "still asking");
    await clock.advance(2000);
    assert.equal(second.lock.state, ELSEWHERE);
    assert.equal(third.lock.state, ELSEWHERE);
    assert.equal(first.lock.state, PLAYS);
    // A second game stays one after the first has gone; its reload plays.
    browser.close(first);
    await clock.advance(2000);
    assert.equal(second.lock.state, ELSEWHERE);
    browser.close(second);
    const reloaded = browser.open("second, reloaded");
    await clock.advance(2000);
    assert.equal(reloaded.lock.state, PLAYS);
    assert.equal(third.lock.state, ELSEWHERE);
  });

  test(`${way.name}: pages started together, in any order and spacing, leave exactly one playing`, async () => {
    for (const spacingMs of [0, 1, 3, 5, 50, 299, 301]) {
      for (let n = 2; n <= 4; ++n) {
        const clock = new Clock();
        const browser = new Browser(clock, way);
        const pages = [];
        for (let i = 0; i < n; ++i) {
          pages.push(browser.open(`page ${i}`));
          await clock.advance(spacingMs);
        }
        await clock.advance(3000);
        const states = pages.map((p) => p.lock.state);
        assert.deepEqual(
          states.filter((s) => s === PLAYS).length,
          1,
          `${n} pages ${spacingMs} ms apart: ${JSON.stringify(states)}`,
        );
        assert.ok(states.every((s) => s === PLAYS || s === ELSEWHERE), JSON.stringify(states));
      }
    }
  });

  test(`${way.name}: a reload whose predecessor lets go a moment later plays`, async () => {
    const clock = new Clock();
    const browser = new Browser(clock, way);
    const before = browser.open("before the reload");
    await clock.advance(1000);
    assert.equal(before.lock.state, PLAYS);
    const after = browser.open("after the reload");
    await clock.advance(200);
    browser.close(before);
    await clock.advance(3000);
    assert.equal(after.lock.state, PLAYS);
  });
}

test("with neither Web Locks nor BroadcastChannel a page plays", async () => {
  const clock = new Clock();
  const browser = new Browser(clock, { webLocks: false, broadcast: false });
  const page = browser.open("alone");
  await clock.advance(10);
  assert.equal(page.lock.state, PLAYS);
  assert.equal(page.lock.how, "none");
});

test("a lock manager that refuses (an opaque origin) falls back to the channel", async () => {
  const clock = new Clock();
  const browser = new Browser(clock, { webLocks: true, broadcast: true });
  const refusing = {
    request() {
      const e = new Error("denied");
      e.name = "SecurityError";
      return Promise.reject(e);
    },
  };
  const pages = [];
  for (const name of ["one", "two"]) {
    const context = {
      navigator: { locks: refusing },
      setTimeout: (fn, ms) => clock.setTimeout(fn, ms),
      clearTimeout: (id) => clock.clearTimeout(id),
      AbortController,
      Promise,
      Math,
      BroadcastChannel: browser.channelClassFor({ name }),
    };
    vm.createContext(context);
    vm.runInContext(SCRIPT, context);
    pages.push(context.TavrenneTabLock);
    await clock.advance(5);
  }
  await clock.advance(3000);
  // Both were still asking when they heard of each other: either may be the one that plays.
  assert.deepEqual(pages.map((l) => l.state).sort(), [PLAYS, ELSEWHERE]);
  assert.deepEqual(pages.map((l) => l.how), ["broadcast", "broadcast"]);
});
