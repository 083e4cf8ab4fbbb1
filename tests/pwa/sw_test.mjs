// web/sw.js under node, with the browser's worker globals played by small fakes:
// the cache of a build filled at install and served offline, earlier builds'
// caches removed at activation, and a click on a notification focusing the game
// or opening it.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { test } from "node:test";
import vm from "node:vm";

const SW = readFileSync(new URL("../../web/sw.js", import.meta.url), "utf8")
  .replace(/^const BUILD_VERSION = .*;$/m, 'const BUILD_VERSION = "v2";')
  .replace(/^const BUILD_FILES = .*;$/m, 'const BUILD_FILES = ["index.html", "tavrenne.js", "tavrenne.wasm"];');
const ORIGIN = "https://192.168.1.20:18734";
const SCOPE = ORIGIN + "/play/";

class FakeCache {
  constructor() { this.entries = new Map(); }
  async put(request, response) { this.entries.set(new URL(request.url ?? request).href, response.clone()); }
  async addAll(requests) {
    const got = [];
    for (const r of requests) {
      const response = await globalFetch(r);
      if (!response.ok) throw new TypeError("bad status " + response.status + " for " + r.url);
      got.push([r, response]);
    }
    for (const [r, response] of got) await this.put(r, response);
  }
  async match(request, options = {}) {
    const url = new URL(request.url ?? request);
    if (options.ignoreSearch) url.search = "";
    const hit = this.entries.get(url.href);
    return hit ? hit.clone() : undefined;
  }
}

let globalFetch;

function worker({ files = {}, online = true, windows = [], oldCaches = [] } = {}) {
  const listeners = {};
  const cacheStore = new Map(oldCaches.map((n) => [n, new FakeCache()]));
  const fetched = [];
  const opened = [];
  globalFetch = async (request) => {
    fetched.push(request);
    if (!online) throw new TypeError("offline");
    const path = new URL(request.url).pathname;
    const body = files[path];
    return body === undefined ? new Response("missing", { status: 404 }) : new Response(body, { status: 200 });
  };
  const self = {
    location: new URL(SCOPE + "sw.js"),
    registration: { scope: SCOPE },
    addEventListener: (type, fn) => { listeners[type] = fn; },
    skipWaiting: async () => {},
    clients: {
      claim: async () => {},
      matchAll: async () => windows,
      openWindow: async (url) => { opened.push(url); return null; },
    },
  };
  const context = vm.createContext({
    self, URL, Request, Response, console,
    caches: {
      open: async (name) => { if (!cacheStore.has(name)) cacheStore.set(name, new FakeCache()); return cacheStore.get(name); },
      keys: async () => [...cacheStore.keys()],
      delete: async (name) => cacheStore.delete(name),
    },
    fetch: (r) => globalFetch(r instanceof Request ? r : new Request(r)),
  });
  vm.runInContext(SW, context);
  const state = {
    cacheStore, fetched, opened,
    setOnline(v) { online = v; },
    async dispatch(type, fields = {}) {
      let done = Promise.resolve();
      let answer;
      const event = { ...fields, waitUntil: (p) => { done = p; }, respondWith: (p) => { answer = p; } };
      listeners[type](event);
      await done;
      return answer === undefined ? undefined : await answer;
    },
  };
  return state;
}

const SITE = {
  "/play/": "<!doctype html><title>v2</title>",
  "/play/index.html": "<!doctype html><title>v2</title>",
  "/play/tavrenne.js": "var Module = {};",
  "/play/tavrenne.wasm": "\0asm",
};

test("install keeps the build's files, offline play is answered from them", async () => {
  const w = worker({ files: SITE });
  await w.dispatch("install");
  const cache = w.cacheStore.get("tavrenne-v2");
  assert.ok(cache, "the cache is named after the build");
  assert.deepEqual([...cache.entries.keys()].sort(),
    [SCOPE, SCOPE + "index.html", SCOPE + "tavrenne.js", SCOPE + "tavrenne.wasm"].sort());
  for (const r of w.fetched) assert.equal(r.cache, "no-cache", r.url + " revalidated, never taken stale");

  w.setOnline(false);
  const cases = [
    { url: SCOPE, mode: "navigate", body: SITE["/play/"] },
    { url: SCOPE + "?from-notification=1101", mode: "navigate", body: SITE["/play/"] },
    { url: SCOPE + "index.html", mode: "navigate", body: SITE["/play/"] },
    { url: SCOPE + "tavrenne.wasm", mode: "cors", body: SITE["/play/tavrenne.wasm"] },
    { url: SCOPE + "tavrenne.js?v=2", mode: "no-cors", body: SITE["/play/tavrenne.js"] },
  ];
  for (const c of cases) {
    const response = await w.dispatch("fetch", { request: { method: "GET", url: c.url, mode: c.mode } });
    assert.ok(response, c.url);
    assert.equal(await response.text(), c.body, c.url);
  }
  // Not the worker's to answer: other methods, the time at the root, other origins.
  for (const request of [
    { method: "POST", url: SCOPE + "tavrenne.js", mode: "cors" },
    { method: "GET", url: ORIGIN + "/", mode: "cors" },
    { method: "GET", url: "https://elsewhere.example/play/tavrenne.js", mode: "cors" },
  ]) {
    assert.equal(await w.dispatch("fetch", { request }), undefined, request.method + " " + request.url);
  }
  // A file of no build goes to the network (and fails offline).
  await assert.rejects(w.dispatch("fetch", { request: { method: "GET", url: SCOPE + "other.png", mode: "cors" } }));
});

test("a build with a missing file does not install, and activation removes earlier builds only", async () => {
  const broken = { ...SITE };
  delete broken["/play/tavrenne.wasm"];
  const w = worker({ files: broken, oldCaches: ["tavrenne-v1"] });
  await assert.rejects(w.dispatch("install"));

  const ok = worker({ files: SITE, oldCaches: ["tavrenne-v1", "tavrenne-0123", "someone-else"] });
  await ok.dispatch("install");
  await ok.dispatch("activate");
  assert.deepEqual([...ok.cacheStore.keys()].sort(), ["someone-else", "tavrenne-v2"]);
});

test("a click on a notification focuses the game and names the notification, or opens the game", async () => {
  const notification = (data) => ({ data, closed: false, close() { this.closed = true; } });
  const gameWindow = () => {
    const w = { url: SCOPE, messages: [], focused: 0, postMessage(m) { this.messages.push(m); } };
    w.focus = async () => { w.focused += 1; return w; };
    return w;
  };

  const open = gameWindow();
  const other = { url: ORIGIN + "/elsewhere", postMessage() { assert.fail("not the game"); }, focus: async () => other };
  const w = worker({ windows: [other, open] });
  const n = notification({ id: 1102, atUnixMs: 1704456000000, extra: { chips: 2000 } });
  await w.dispatch("notificationclick", { notification: n });
  assert.ok(n.closed);
  assert.equal(open.focused, 1);
  assert.deepEqual(JSON.parse(JSON.stringify(open.messages)), [{ type: "tavrenne-notification-opened", id: 1102, atUnixMs: 1704456000000 }]);
  assert.deepEqual(w.opened, []);

  const closed = worker({ windows: [] });
  await closed.dispatch("notificationclick", { notification: notification({ id: 1101 }) });
  assert.deepEqual(closed.opened, [SCOPE + "?from-notification=1101"]);

  // A notification of no id (not ours) opens nothing.
  const none = worker({ windows: [] });
  await none.dispatch("notificationclick", { notification: notification(null) });
  assert.deepEqual(none.opened, []);
});
