// Tavrenne's service worker.
//
// Offline play: every file of one build is kept in one cache named after the
// build's content hash. A new build brings a new sw.js (its two build lines
// change), which the browser finds on its next check; the new worker fills its
// own cache while the old one goes on serving, then takes over and removes the
// caches of earlier builds. A page is answered from the cache of the build that
// serves it, so its script, wasm and data always belong together; files of no
// build go to the network.
//
// Notifications: the page shows the weekly bonus notifications through this
// worker's registration; a click on one focuses the game (or opens it) and tells
// it which notification it was opened from.

// Stamped by scripts/web-site.sh from the site's files.
const BUILD_VERSION = "unstamped";
const BUILD_FILES = [];

const CACHE_PREFIX = "tavrenne-";
const CACHE_NAME = CACHE_PREFIX + BUILD_VERSION;
// The page a navigation inside the scope is answered with.
const PAGE = "./";
const OPENED_MESSAGE = "tavrenne-notification-opened";

function scoped(path) {
  return new URL(path, self.registration.scope).href;
}

self.addEventListener("install", (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(CACHE_NAME);
      // Revalidated against the server (a 304 costs nothing), never taken stale
      // from the browser's own cache. One missing file fails the install, and the
      // build before stays in charge.
      await cache.addAll([PAGE, ...BUILD_FILES].map((f) => new Request(scoped(f), { cache: "no-cache" })));
      // The game loads all of its files at its start, so a running page is not
      // disturbed by the new worker: it takes over for the next start.
      await self.skipWaiting();
    })()
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys()) {
        if (name.startsWith(CACHE_PREFIX) && name !== CACHE_NAME) await caches.delete(name);
      }
      await self.clients.claim();
    })()
  );
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin || !request.url.startsWith(self.registration.scope)) return;
  event.respondWith(
    (async () => {
      const cache = await caches.open(CACHE_NAME);
      if (request.mode === "navigate") {
        const page = await cache.match(scoped(PAGE));
        if (page) return page;
        return fetch(request);
      }
      const kept = await cache.match(request, { ignoreSearch: true });
      return kept || fetch(request);
    })()
  );
});

// The window of the game, if one is open in this scope.
async function gameWindow() {
  const windows = await self.clients.matchAll({ type: "window", includeUncontrolled: true });
  return windows.find((w) => w.url.startsWith(self.registration.scope)) || null;
}

self.addEventListener("notificationclick", (event) => {
  event.notification.close();
  const data = event.notification.data || {};
  const id = Number(data.id);
  if (!Number.isInteger(id)) return;
  event.waitUntil(
    (async () => {
      const open = await gameWindow();
      if (open) {
        const focused = await open.focus().catch(() => open);
        (focused || open).postMessage({ type: OPENED_MESSAGE, id, atUnixMs: data.atUnixMs });
        return;
      }
      await self.clients.openWindow(scoped(PAGE + "?from-notification=" + id));
    })()
  );
});
