// One game per browser: the web's counterpart of the desktop's lock on its data folder. Two pages
// of one origin share one IndexedDB store, so only one of them may open it. Linked with --pre-js,
// so it runs as tavrenne.js starts, before the game is fetched: the answer is there by the time the
// game would open its storage (WebPage's gameLock(), library.js).
//
// The first page takes the Web Locks lock "tavrenne-game" and holds it for its whole life; the
// browser lets it go when the page closes, crashes or is killed. Where Web Locks is missing (an
// origin that is not secure, an older browser) the pages ask each other over the BroadcastChannel
// "tavrenne-game": a page asks, the page that plays answers, and an asker that hears nothing
// within answerMs plays; of two pages asking at once the one with the lower number goes first.
// A page being reloaded may hold the game for a moment after its successor began, so a page
// keeps asking for graceMs before it knows it is a second game. A second game opens and writes
// nothing; a reload once the first page has closed plays. With neither API a page has no way to
// know of another: it plays.
var TavrenneTabLock = (function () {
  'use strict';
  var NAME = 'tavrenne-game';
  var lock = {
    state: 0, // 0 still asking, 1 this page plays, 2 another page of this browser plays
    how: '', // 'web-locks', 'broadcast' or 'none'
    graceMs: 1500,
    answerMs: 300,
  };

  function settle(state, how) {
    if (lock.state !== 0) return;
    lock.state = state;
    lock.how = how;
  }

  function viaBroadcast() {
    if (typeof BroadcastChannel !== 'function') return false;
    var channel;
    try {
      channel = new BroadcastChannel(NAME);
    } catch (e) {
      return false;
    }
    var id = Math.random();
    var heard = false;
    var rounds = Math.max(1, Math.ceil(lock.graceMs / lock.answerMs));
    channel.onmessage = function (ev) {
      var m = ev.data || {};
      if (m.type === 'ask' && typeof m.id === 'number') {
        // The page that plays answers every ask; an asker answers one that comes after it.
        if (lock.state === 1 || (lock.state === 0 && id < m.id)) channel.postMessage({ type: 'held', to: m.id });
        else if (lock.state === 0 && m.id < id) heard = true;
      } else if (m.type === 'held' && m.to === id) {
        heard = true;
      }
    };
    var ask = function () {
      heard = false;
      channel.postMessage({ type: 'ask', id: id });
      setTimeout(function () {
        if (lock.state !== 0) return;
        if (!heard) {
          settle(1, 'broadcast');
        } else if (--rounds > 0) {
          ask();
        } else {
          settle(2, 'broadcast');
          channel.close();
        }
      }, lock.answerMs);
    };
    ask();
    return true;
  }

  function fallBack() {
    if (!viaBroadcast()) settle(1, 'none');
  }

  function viaWebLocks(locks) {
    // Waits for the lock up to graceMs; where a request cannot be given up, it asks only once.
    var stop = typeof AbortController === 'function' ? new AbortController() : null;
    var timer = 0;
    var granted;
    try {
      granted = locks.request(NAME, stop ? { signal: stop.signal } : { ifAvailable: true }, function (held) {
        if (timer) clearTimeout(timer);
        timer = 0;
        if (!held) {
          settle(2, 'web-locks');
          return undefined;
        }
        settle(1, 'web-locks');
        return new Promise(function () {}); // held until the page goes
      });
    } catch (e) {
      return false;
    }
    if (stop) {
      timer = setTimeout(function () {
        timer = 0;
        stop.abort();
      }, lock.graceMs);
    }
    Promise.resolve(granted).catch(function (e) {
      if (lock.state !== 0) return;
      if (e && e.name === 'AbortError') settle(2, 'web-locks');
      else fallBack();
    });
    return true;
  }

  var locks = typeof navigator === 'object' && navigator ? navigator.locks : null;
  if (!(locks && typeof locks.request === 'function' && viaWebLocks(locks))) fallBack();
  return lock;
})();
