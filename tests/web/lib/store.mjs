// What the game's storage holds, seen from outside the game. The game keeps its data folder in
// IndexedDB, one entry per file keyed by its name (or path), the value the file's bytes (or, as
// emscripten's IDBFS writes them, an object with the bytes in `contents`). Two views:
//  - watchStore(page): every IndexedDB transaction that writes or deletes a file of the data
//    folder is reported when it is put (in flight) and when it has committed, with the files it
//    wrote, so a test knows which states of the folder were durable and which were on their way;
//  - readStoredFolder(page): the folder as IndexedDB holds it now, read before the game opens it.
// recordOf(files) reads "terminal_data" out of such a folder with Debian's sqlite3 program.

import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

// Put into every page before its scripts run: wraps the object store's put and delete and
// reports each writing transaction to window.__tavStoreEvent (bound by the test).
function storeObserver() {
  const toBase64 = (bytes) => {
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  };
  // Ids stay unique over reloads of the page: each document has its own prefix.
  const doc = `${Date.now().toString(36)}${Math.random().toString(36).slice(2)}`;
  let next = 1;
  const tracked = (tx) => {
    if (!tx.__tav) {
      const entry = { id: `${doc}:${next++}`, files: {}, removed: [] };
      tx.__tav = entry;
      tx.addEventListener('complete', () => {
        if (window.__tavStoreEvent) window.__tavStoreEvent({ kind: 'committed', ...entry });
      });
      tx.addEventListener('abort', () => {
        if (window.__tavStoreEvent) window.__tavStoreEvent({ kind: 'aborted', id: entry.id });
      });
    }
    return tx.__tav;
  };
  const bytesOf = (v) => (v instanceof Uint8Array ? v : v && v.contents instanceof Uint8Array ? v.contents : null);
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (value, key) {
    const bytes = bytesOf(value);
    if (typeof key === 'string' && bytes) {
      const entry = tracked(this.transaction);
      entry.files[key] = toBase64(bytes);
      if (window.__tavStoreEvent) window.__tavStoreEvent({ kind: 'put', id: entry.id, file: key, bytes: entry.files[key] });
    }
    return put.apply(this, arguments);
  };
  const del = IDBObjectStore.prototype.delete;
  IDBObjectStore.prototype.delete = function (key) {
    if (typeof key === 'string') {
      const entry = tracked(this.transaction);
      entry.removed.push(key);
      if (window.__tavStoreEvent) window.__tavStoreEvent({ kind: 'delete', id: entry.id, file: key });
    }
    return del.apply(this, arguments);
  };
}

// The folder's states as they commit: committed is a list of folder states (path -> base64 bytes),
// inFlight the writes put after the last commit.
export class StoreWatch {
  constructor() {
    this.folder = new Map();
    this.committed = [];
    this.pending = new Map(); // transaction id -> { files, removed }, in the order first put
  }

  // The folder as it was before the page wrote anything (IDBFS writes only what changed).
  seed(files) {
    this.folder = new Map(files);
  }

  onEvent(e) {
    if (e.kind === 'put' || e.kind === 'delete') {
      const p = this.pending.get(e.id) || { files: {}, removed: [] };
      if (e.kind === 'put') p.files[e.file] = e.bytes;
      else p.removed.push(e.file);
      this.pending.set(e.id, p);
    } else if (e.kind === 'committed') {
      for (const f of e.removed) this.folder.delete(f);
      for (const [f, b] of Object.entries(e.files)) this.folder.set(f, b);
      this.pending.delete(e.id);
      this.committed.push(new Map(this.folder));
    } else if (e.kind === 'aborted') {
      this.pending.delete(e.id);
    }
  }

  // The folder as each pending transaction would leave it, in the order they were put, on top of
  // the last commit.
  inFlightStates() {
    const out = [];
    let at = new Map(this.folder);
    for (const p of this.pending.values()) {
      at = new Map(at);
      for (const f of p.removed) at.delete(f);
      for (const [f, b] of Object.entries(p.files)) at.set(f, b);
      out.push(at);
    }
    return out;
  }
}

export async function watchStore(page) {
  const watch = new StoreWatch();
  await page.exposeFunction('__tavStoreEvent', (e) => watch.onEvent(e));
  await page.evaluateOnNewDocument(storeObserver);
  return watch;
}

// Every IDBFS entry of every database of the page's origin: path -> base64 bytes.
export async function readStoredFolder(page) {
  return new Map(
    await page.evaluate(async () => {
      const toBase64 = (bytes) => {
        let s = '';
        for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        return btoa(s);
      };
      const out = [];
      const dbs = indexedDB.databases ? await indexedDB.databases() : [];
      for (const { name } of dbs) {
        const db = await new Promise((res, rej) => {
          const r = indexedDB.open(name);
          r.onsuccess = () => res(r.result);
          r.onerror = () => rej(r.error);
        });
        for (const storeName of db.objectStoreNames) {
          const entries = await new Promise((res, rej) => {
            const tx = db.transaction(storeName, 'readonly');
            const store = tx.objectStore(storeName);
            const keys = store.getAllKeys();
            const values = store.getAll();
            tx.oncomplete = () => res(keys.result.map((k, i) => [k, values.result[i]]));
            tx.onerror = () => rej(tx.error);
          });
          for (const [k, v] of entries) {
            const bytes = v instanceof Uint8Array ? v : v && v.contents instanceof Uint8Array ? v.contents : null;
            if (typeof k === 'string' && bytes) out.push([k, toBase64(bytes)]);
          }
        }
        db.close();
      }
      return out;
    }),
  );
}

// "terminal_data" of the folder that holds properties.db (with its -wal or -journal, if any), or
// null when there is no database or no record; { error } when sqlite3 cannot read it.
export function recordOf(files) {
  const db = [...files.keys()].find((k) => k === 'properties.db' || k.endsWith('/properties.db'));
  if (!db) return { record: null };
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tavrenne-store-'));
  try {
    const folder = db.slice(0, db.length - 'properties.db'.length);
    for (const [k, b] of files) {
      if (!k.startsWith(folder) || k.slice(folder.length).includes('/')) continue;
      fs.writeFileSync(path.join(dir, k.slice(folder.length)), Buffer.from(b, 'base64'));
    }
    const r = spawnSync(
      'sqlite3',
      ['-batch', '-noheader', path.join(dir, 'properties.db'), "SELECT value FROM properties WHERE name = 'terminal_data';"],
      { encoding: 'utf8' },
    );
    if (r.status !== 0) return { error: (r.stderr || `sqlite3 exit ${r.status}`).trim() };
    const text = r.stdout.replace(/\n$/, '');
    return { record: text === '' ? null : text };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// Six fields: integer, decimal, four integers joined by ",", two flags, integer >= -1.
const FORM = /^-?[0-9]+#-?[0-9]+(\.[0-9]+)?(e[-+]?[0-9]+)?#[0-9]+,[0-9]+,[0-9]+,-?[0-9]+#[01]#[01]#(-1|[0-9]+)$/;

export function wellFormed(record) {
  return typeof record === 'string' && FORM.test(record);
}
