// The installable web app's page side, loaded by index.html beside the game:
// registers the service worker (sw.js), which keeps the game's files for offline
// play and updates them when a new build is served. Browsers run a worker only on
// a secure origin (https, or the machine itself); elsewhere the game simply runs
// online.
(function () {
  "use strict";
  if ("serviceWorker" in navigator && globalThis.isSecureContext) {
    // Registered once the page has loaded, so that filling the cache does not
    // compete with the game's own first download.
    const register = () =>
      navigator.serviceWorker.register("sw.js").catch((e) => console.warn("service worker not registered:", e));
    if (document.readyState === "complete") register();
    else addEventListener("load", register, { once: true });
  }
})();
