// The installable web app's page side, loaded by index.html beside the game.
//
// It registers the service worker (sw.js), which keeps the game's files for
// offline play and updates them when a new build is served. Browsers run a
// worker only on a secure origin (https, or the machine itself); elsewhere the
// game simply runs online.
//
// It is also the page's side of the weekly notifications (TavrenneNotifications,
// called by the game's BrowserNotificationPage): the schedule kept in
// localStorage, notifications shown through the worker's registration, a timer
// for the next firing that runs while the game's loop is held (a hidden tab runs
// no animation frames), the permission asked at the player's first tap, and the
// clicks that focus the game handed to it.
(function () {
  "use strict";
  const STORE_KEY = "tavrenne.notifications";
  const OPENED_MESSAGE = "tavrenne-notification-opened";
  const LAUNCH_PARAM = "from-notification";
  // setTimeout takes at most 2^31-1 ms; a later firing is waited for in steps.
  const LONGEST_WAIT_MS = 0x7fffffff;

  const hasWorker = "serviceWorker" in navigator && globalThis.isSecureContext;
  if (hasWorker) {
    // Registered once the page has loaded, so that filling the cache does not
    // compete with the game's own first download.
    const register = () =>
      navigator.serviceWorker.register("sw.js").catch((e) => console.warn("service worker not registered:", e));
    if (document.readyState === "complete") register();
    else addEventListener("load", register, { once: true });
  }

  // Opened from a notification while no game was open: the worker names it in the address.
  let launchId = 0;
  const params = new URLSearchParams(location.search);
  if (params.has(LAUNCH_PARAM)) {
    const id = Number(params.get(LAUNCH_PARAM));
    if (Number.isInteger(id) && id > 0) launchId = id;
    params.delete(LAUNCH_PARAM);
    const rest = params.toString();
    history.replaceState(history.state, "", location.pathname + (rest ? "?" + rest : "") + location.hash);
  }

  let attached = false;
  const waitingClicks = [];
  function gameCall(name, ...args) {
    const f = globalThis.Module && globalThis.Module["_" + name];
    if (typeof f !== "function") return false;
    f(...args);
    return true;
  }
  function opened(id) {
    if (!attached || !gameCall("tavrenne_notification_opened", id)) waitingClicks.push(id);
  }
  if (hasWorker) {
    navigator.serviceWorker.addEventListener("message", (event) => {
      const m = event.data;
      if (m && m.type === OPENED_MESSAGE && Number.isInteger(m.id)) opened(m.id);
    });
  }

  // The permission is asked once, at the first tap or key: browsers refuse to ask otherwise.
  function askPermission() {
    if ("Notification" in globalThis && Notification.permission === "default") {
      Notification.requestPermission().catch(() => {});
    }
  }
  for (const type of ["pointerup", "keyup"]) addEventListener(type, askPermission, { once: true, capture: true });

  let wakeTimer = 0;
  function wakeAt(unixMs) {
    clearTimeout(wakeTimer);
    wakeTimer = 0;
    if (!(unixMs >= 0)) return;
    const wait = unixMs - Date.now();
    if (wait > LONGEST_WAIT_MS) {
      wakeTimer = setTimeout(() => wakeAt(unixMs), LONGEST_WAIT_MS);
      return;
    }
    wakeTimer = setTimeout(() => {
      wakeTimer = 0;
      gameCall("tavrenne_notifications_wake");
    }, Math.max(0, wait));
  }

  async function showNow(id, title, body, action, extra, atUnixMs) {
    const options = {
      body,
      tag: "tavrenne-" + id,
      renotify: true,
      icon: "icons/icon-192.png",
      badge: "icons/icon-192.png",
      timestamp: atUnixMs,
      data: { id, atUnixMs, extra },
    };
    const registration = hasWorker ? await navigator.serviceWorker.ready : null;
    if (registration) {
      await registration.showNotification(title, { ...options, actions: action ? [{ action: "open", title: action }] : [] });
      return;
    }
    const n = new Notification(title, options);
    n.onclick = () => {
      globalThis.focus();
      n.close();
      opened(id);
    };
  }

  globalThis.TavrenneNotifications = {
    load() {
      try {
        return localStorage.getItem(STORE_KEY) || "";
      } catch (e) {
        return "";
      }
    },
    save(text) {
      try {
        localStorage.setItem(STORE_KEY, text);
        return true;
      } catch (e) {
        return false;
      }
    },
    // True when the notification can be shown (the API is there and allowed).
    show(id, title, text, action, extra, atUnixMs) {
      if (!("Notification" in globalThis) || Notification.permission !== "granted") return false;
      showNow(id, title, text, action, extra, atUnixMs).catch((e) => console.warn("notification not shown:", e));
      return true;
    },
    wakeAt,
    launchNotification() {
      const id = launchId;
      launchId = 0;
      return id;
    },
    attach(on) {
      attached = on;
      while (attached && waitingClicks.length) {
        if (!gameCall("tavrenne_notification_opened", waitingClicks[0])) break;
        waitingClicks.shift();
      }
    },
  };
})();
