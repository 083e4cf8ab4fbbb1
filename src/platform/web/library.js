// The browser's side of the web platform layer, linked with --js-library: the SVG drawings drawn
// by the browser's own renderer, the storage folder kept in IndexedDB, and the page around the
// canvas (first tap, full screen, the loading state). Every entry is called from the game thread;
// what the browser answers later is kept here until the game asks for it.

var TavLibrary = {
  // ---- SVG drawings ----
  // Each document is decoded once (an Image and its decode()); it is then drawn synchronously at
  // any size: into a WebGL texture through one reused canvas, or into bytes through another (one
  // the browser keeps in memory, as it is read back). A decode that fails, or that has not settled after
  // decodeLimitMs, leaves the document failed: shown as missing, never waited for again.
  $TAVSVG: {
    docs: {},
    next: 1,
    pending: 0,
    changes: 0,
    decodeLimitMs: 10000,
    canvas: null,
    ctx: null,
    uploadCanvas: null,
    uploadCtx: null,
    uploadSoftware: false,
    noUpload: false,
    settle: function(doc, state, why) {
      if (doc.state !== 0) return;
      doc.state = state;
      TAVSVG.pending--;
      TAVSVG.changes++;
      if (doc.timer) clearTimeout(doc.timer);
      doc.timer = 0;
      if (state === 2) console.warn('tavrenne: an SVG drawing could not be decoded: ' + why);
    },
    surface: function(w, h) {
      var c = TAVSVG.canvas;
      if (!c || c.width < w || c.height < h) {
        var cw = Math.max(w, c ? c.width : 0), ch = Math.max(h, c ? c.height : 0);
        if (typeof OffscreenCanvas !== 'undefined') {
          c = new OffscreenCanvas(cw, ch);
        } else {
          c = document.createElement('canvas');
          c.width = cw;
          c.height = ch;
        }
        TAVSVG.canvas = c;
        TAVSVG.ctx = c.getContext('2d', {willReadFrequently: true});
      }
      return TAVSVG.ctx;
    },
  },

  tav_svg_create__deps: ['$TAVSVG'],
  tav_svg_create: function(markup, length) {
    try {
      var blob = new Blob([HEAPU8.slice(markup, markup + length)], {type: 'image/svg+xml'});
      var doc = {img: new Image(), url: URL.createObjectURL(blob), state: 0, timer: 0};
      var id = TAVSVG.next++;
      TAVSVG.docs[id] = doc;
      TAVSVG.pending++;
      doc.timer = setTimeout(function() { TAVSVG.settle(doc, 2, 'no answer in time'); }, TAVSVG.decodeLimitMs);
      doc.img.src = doc.url;
      doc.img.decode().then(function() { TAVSVG.settle(doc, 1, ''); },
                            function(e) { TAVSVG.settle(doc, 2, e && e.message ? e.message : String(e)); });
      return id;
    } catch (e) {
      console.warn('tavrenne: an SVG drawing was refused: ' + e);
      return 0;
    }
  },

  tav_svg_state__deps: ['$TAVSVG'],
  tav_svg_state: function(id) {
    var doc = TAVSVG.docs[id];
    return doc ? doc.state : 2;
  },

  tav_svg_rasterize__deps: ['$TAVSVG'],
  tav_svg_rasterize: function(id, w, h, y0, rows, margin, out) {
    var doc = TAVSVG.docs[id];
    if (!doc || doc.state !== 1) return 0;
    try {
      // A band of rows: the document drawn whole, moved up to the band, onto a canvas as tall as
      // the band and up to margin rows of the document above and below it (a blur reaching across
      // the band's edges finds there what it finds in the whole drawing).
      var above = Math.min(margin, y0), below = Math.min(margin, h - y0 - rows);
      var ctx = TAVSVG.surface(w, above + rows + below);
      ctx.clearRect(0, 0, w, above + rows + below);
      ctx.drawImage(doc.img, 0, above - y0, w, h);
      HEAPU8.set(ctx.getImageData(0, above, w, rows).data, out);
      return 1;
    } catch (e) {
      console.warn('tavrenne: an SVG drawing could not be drawn at ' + w + 'x' + h + ': ' + e);
      return 0;
    }
  },

  // The document drawn onto a canvas of exactly w x h (the browser's own, which it may keep on the
  // GPU) and copied from there into the WebGL texture bound now, straight alpha as a texture from
  // bytes holds: the pixels never come into the page's memory, and on a GPU the drawing need not
  // leave it. 0 when the browser refused (the caller then rasterizes into bytes).
  tav_svg_upload__deps: ['$TAVSVG', '$GL'],
  tav_svg_upload: function(id, w, h) {
    var doc = TAVSVG.docs[id];
    var gl = GL.currentContext ? GL.currentContext.GLctx : null;
    if (!doc || doc.state !== 1 || !gl || TAVSVG.noUpload) return 0;
    try {
      var c = TAVSVG.uploadCanvas;
      if (!c) {
        c = typeof OffscreenCanvas !== 'undefined' ? new OffscreenCanvas(w, h) : document.createElement('canvas');
        TAVSVG.uploadCanvas = c;
        // On a GPU the browser draws the canvas there and copies it into the texture without
        // leaving it. On a GL drawn by the CPU (SwiftShader, llvmpipe) that GPU drawing is much
        // slower than the browser's own, and the loop waits for it at the next frame: a canvas
        // kept in memory, drawn on the spot, is copied from there.
        var info = gl.getExtension('WEBGL_debug_renderer_info');
        var name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER) || '');
        TAVSVG.uploadSoftware = /swiftshader|llvmpipe|softpipe|software/i.test(name);
      }
      // Resized to the drawing (which clears it), else cleared: the texture takes the whole canvas.
      if (c.width !== w || c.height !== h) {
        c.width = w;
        c.height = h;
      }
      var ctx = TAVSVG.uploadCtx ||
          (TAVSVG.uploadCtx = c.getContext('2d', TAVSVG.uploadSoftware ? {willReadFrequently: true} : {}));
      ctx.clearRect(0, 0, w, h);
      ctx.drawImage(doc.img, 0, 0, w, h);
      gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, false);
      gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, c);
      return 1;
    } catch (e) {
      // A browser that cannot copy a canvas into a texture does not do so again.
      console.warn('tavrenne: an SVG drawing could not be put into a texture at ' + w + 'x' + h + ': ' + e);
      TAVSVG.noUpload = true;
      return 0;
    }
  },

  tav_svg_release__deps: ['$TAVSVG'],
  tav_svg_release: function(id) {
    var doc = TAVSVG.docs[id];
    if (!doc) return;
    if (doc.state === 0) TAVSVG.settle(doc, 2, 'released');
    URL.revokeObjectURL(doc.url);
    delete TAVSVG.docs[id];
  },

  tav_svg_pending__deps: ['$TAVSVG'],
  tav_svg_pending: function() { return TAVSVG.pending; },

  tav_svg_changes__deps: ['$TAVSVG'],
  tav_svg_changes: function() { return TAVSVG.changes; },

  // ---- the storage folder in IndexedDB ----
  // The folder lives in the in-memory file system; its files are kept as one record per file in
  // the object store "files" of the database "tavrenne". Loading copies them into the folder;
  // keeping writes every file of the folder (and deletes the records of files gone) in one
  // readwrite transaction, read in one go between two of the game's tasks, so the stored folder
  // is always a whole state the game left it in. One keeping runs at a time; a change made
  // meanwhile is kept by the next. A failure is kept as the reason the storage is unavailable and
  // tried again after retryMs; the first success clears it.
  $TAVFS: {
    dir: '',
    db: null,
    state: 0, // 0 loading, 1 ready, 2 unavailable
    reason: '',
    loaded: false,
    dirty: false,
    busy: false,
    again: false,
    retry: 0,
    retryMs: 2000,
    limitMs: 10000,
    keeps: 0,
    lastKeepMs: 0,
    fail: function(what, e) {
      var why = e ? (e.name || '') + (e.message ? ': ' + e.message : '') : 'no answer';
      TAVFS.reason = what + ' (' + (why || String(e)) + ')';
      TAVFS.state = 2;
      if (TAVFS.db) {
        try { TAVFS.db.close(); } catch (x) {}
        TAVFS.db = null;
      }
      if (!TAVFS.retry) {
        TAVFS.retry = setTimeout(function() {
          TAVFS.retry = 0;
          if (!TAVFS.loaded) TAVFS.load(); else TAVFS.keep();
        }, TAVFS.retryMs);
      }
    },
    open: function(then, failed) {
      if (TAVFS.db) return then(TAVFS.db);
      var idb = typeof indexedDB !== 'undefined' ? indexedDB : null;
      if (!idb) return failed(new Error('this browser offers no IndexedDB'));
      var req;
      try {
        req = idb.open('tavrenne', 1);
      } catch (e) {
        return failed(e);
      }
      var done = false;
      var timer = setTimeout(function() { if (!done) { done = true; failed(null); } }, TAVFS.limitMs);
      req.onupgradeneeded = function() { req.result.createObjectStore('files'); };
      req.onsuccess = function() {
        if (done) { try { req.result.close(); } catch (x) {} return; }
        done = true;
        clearTimeout(timer);
        TAVFS.db = req.result;
        TAVFS.db.onclose = function() { TAVFS.db = null; };
        then(TAVFS.db);
      };
      req.onerror = function(ev) {
        if (ev && ev.preventDefault) ev.preventDefault();
        if (done) return;
        done = true;
        clearTimeout(timer);
        failed(req.error);
      };
      req.onblocked = function() {};
    },
    load: function() {
      TAVFS.open(function(db) {
        var tx;
        try {
          tx = db.transaction('files', 'readonly');
        } catch (e) {
          return TAVFS.fail('the saved game cannot be read from the browser\'s storage', e);
        }
        var store = tx.objectStore('files');
        var keys = store.getAllKeys(), values = store.getAll();
        tx.oncomplete = function() {
          try {
            FS.mkdirTree(TAVFS.dir);
            for (var i = 0; i < keys.result.length; i++) {
              var name = String(keys.result[i]);
              if (name.indexOf('/') >= 0 || name === '.' || name === '..') continue;
              FS.writeFile(TAVFS.dir + '/' + name, new Uint8Array(values.result[i]));
            }
          } catch (e) {
            return TAVFS.fail('the saved game cannot be put back from the browser\'s storage', e);
          }
          TAVFS.loaded = true;
          TAVFS.state = 1;
          TAVFS.reason = '';
          if (TAVFS.dirty) TAVFS.keep();
        };
        tx.onabort = tx.onerror = function(ev) {
          if (ev && ev.preventDefault) ev.preventDefault();
          TAVFS.fail('the saved game cannot be read from the browser\'s storage', tx.error);
        };
      }, function(e) {
        TAVFS.fail('the browser\'s storage (IndexedDB) cannot be opened', e);
      });
    },
    files: function() {
      var out = {};
      FS.readdir(TAVFS.dir).forEach(function(name) {
        if (name === '.' || name === '..') return;
        var path = TAVFS.dir + '/' + name;
        if (FS.isFile(FS.stat(path).mode)) out[name] = FS.readFile(path);
      });
      return out;
    },
    keep: function() {
      if (!TAVFS.loaded) return;
      if (TAVFS.busy) {
        TAVFS.again = true;
        return;
      }
      TAVFS.busy = true;
      TAVFS.again = false;
      var started = Date.now();
      var settled = false;
      var timer = 0;
      var end = function(ok, e) {
        if (settled) return;
        settled = true;
        if (timer) clearTimeout(timer);
        TAVFS.busy = false;
        if (!ok) {
          TAVFS.dirty = true;
          return TAVFS.fail('the browser\'s storage did not keep the last save', e);
        }
        TAVFS.keeps++;
        TAVFS.lastKeepMs = Date.now() - started;
        TAVFS.state = 1;
        TAVFS.reason = '';
        if (TAVFS.again || TAVFS.dirty) TAVFS.keep();
      };
      timer = setTimeout(function() { end(false, null); }, TAVFS.limitMs);
      TAVFS.open(function(db) {
        try {
          var tx = db.transaction('files', 'readwrite');
          var store = tx.objectStore('files');
          var keys = store.getAllKeys();
          keys.onsuccess = function() {
            // The folder as it is now, between two of the game's tasks.
            var files = TAVFS.files();
            TAVFS.dirty = false;
            keys.result.forEach(function(k) { if (!(String(k) in files)) store.delete(k); });
            Object.keys(files).forEach(function(name) { store.put(files[name], name); });
          };
          tx.oncomplete = function() { end(true); };
          tx.onabort = tx.onerror = function(ev) {
            if (ev && ev.preventDefault) ev.preventDefault();
            end(false, tx.error);
          };
        } catch (e) {
          end(false, e);
        }
      }, function(e) { end(false, e); });
    },
  },

  tav_storage_open__deps: ['$TAVFS'],
  tav_storage_open: function(dir) {
    TAVFS.dir = UTF8ToString(dir);
    // A hidden or closing page keeps what it has at once: the game's loop does not run there.
    var keepNow = function() { if (TAVFS.dirty || TAVFS.busy) { TAVFS.busy = false; TAVFS.keep(); } };
    document.addEventListener('visibilitychange', function() {
      if (document.visibilityState === 'hidden') keepNow();
    });
    window.addEventListener('pagehide', keepNow);
    TAVFS.load();
  },

  tav_storage_state__deps: ['$TAVFS'],
  tav_storage_state: function() { return TAVFS.state; },

  tav_storage_reason__deps: ['$TAVFS'],
  tav_storage_reason: function(out, size) { return stringToUTF8(TAVFS.reason, out, size); },

  tav_storage_written__deps: ['$TAVFS'],
  tav_storage_written: function() {
    TAVFS.dirty = true;
    if (TAVFS.state === 1) TAVFS.keep();
  },

  tav_storage_keeps__deps: ['$TAVFS'],
  tav_storage_keeps: function() { return TAVFS.keeps; },

  // ---- the page around the canvas ----
  // The first tap (or click, or key) resumes the sound's audio context; on a touch screen it
  // also asks for full screen and a landscape lock, where the browser allows them.
  $TAVPAGE: {
    gestured: false,
    fullscreenAsked: false,
    audioContext: function() {
      return (Module['SDL2'] && Module['SDL2'].audioContext) || null;
    },
    // What a browser answers may be a promise, a plain value or a throw; none of it is an error here.
    quietly: function(call) {
      try {
        var answer = call();
        return answer && typeof answer.then === 'function' ? answer.then(null, function() {}) : Promise.resolve();
      } catch (e) {
        return Promise.resolve();
      }
    },
    gesture: function(ev) {
      TAVPAGE.gestured = true;
      // Also after an interruption (a call, another app's sound), which a phone's WebKit reports as
      // the state "interrupted": the next tap resumes it.
      var ctx = TAVPAGE.audioContext();
      if (ctx && ctx.state !== 'running' && ctx.resume) TAVPAGE.quietly(function() { return ctx.resume(); });
      // Once: asking takes the tap's activation, so a second ask in the same tap would fail.
      var touch = ev && (ev.pointerType === 'touch' || ev.type === 'touchend');
      if (!touch || TAVPAGE.fullscreenAsked) return;
      TAVPAGE.fullscreenAsked = true;
      var root = document.documentElement;
      if (document.fullscreenElement || document.webkitFullscreenElement) return;
      // A tablet's older WebKit has only the prefixed call (which answers nothing); a phone's
      // WebKit has neither, and its page stays as it is, the hint to turn it shown upright.
      var ask = root.requestFullscreen ? function() { return root.requestFullscreen({navigationUI: 'hide'}); }
              : root.webkitRequestFullscreen ? function() { return root.webkitRequestFullscreen(); } : null;
      if (!ask) return;
      var asked;
      try {
        asked = ask();
      } catch (e) {
        return;
      }
      // Locked once the page is in full screen (a prefixed call answers nothing: it is tried).
      Promise.resolve(asked).then(function() {
        // No Screen Orientation API, or one that cannot lock (WebKit): the hint does the asking.
        var orientation = typeof screen === 'object' && screen ? screen.orientation : null;
        if (orientation && typeof orientation.lock === 'function')
          TAVPAGE.quietly(function() { return orientation.lock('landscape'); });
      }, function() {});
    },
  },

  tav_page_install__deps: ['$TAVPAGE'],
  tav_page_install: function() {
    ['pointerup', 'touchend', 'keydown'].forEach(function(type) {
      window.addEventListener(type, TAVPAGE.gesture, {capture: true, passive: true});
    });
  },

  // 0 no audio context, 1 suspended (waiting for a gesture), 2 running.
  tav_page_audio_state__deps: ['$TAVPAGE'],
  tav_page_audio_state: function() {
    var ctx = TAVPAGE.audioContext();
    if (!ctx) return 0;
    return ctx.state === 'running' ? 2 : 1;
  },

  tav_page_gestured__deps: ['$TAVPAGE'],
  tav_page_gestured: function() { return TAVPAGE.gestured ? 1 : 0; },

  // 0 the pages are still asking, 1 this page plays, 2 another page of this browser plays
  // (tablock.js, linked with --pre-js).
  tav_page_game_lock: function() {
    return typeof TavrenneTabLock === 'object' ? TavrenneTabLock.state : 2;
  },

  // The time server: the page's "timeserver" parameter, else GET / of the page's own origin.
  tav_page_time_server: function(out, size) {
    var url = '';
    try {
      url = new URLSearchParams(location.search).get('timeserver') || '';
      if (!url) url = location.origin + '/';
    } catch (e) {}
    return stringToUTF8(url, out, size);
  },

  // Tells the page how far the game has come: "frame" (the first frame is on the canvas),
  // "ready" (the lobby is on screen), and hands it figures to show or measure.
  tav_page_report: function(what, value) {
    var name = UTF8ToString(what);
    // Also a mark on the page's performance timeline, where a trace of the start shows it.
    if (typeof performance === 'object' && performance.mark) {
      try { performance.mark('tav:' + name); } catch (e) {}
    }
    var hook = Module['onGameReport'];
    if (typeof hook === 'function') hook(name, value);
  },
};

mergeInto(LibraryManager.library, TavLibrary);
