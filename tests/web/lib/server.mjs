// The site under test, served as a phone would reach it: the game under /play/ and the time at
// GET / of the same origin.
//
// With a tavrenne-timeserver that serves a folder (--web) that program is used, restarted on the
// same port when the served time has to move (the origin, and with it the browser's storage,
// stays the same). Without one, a small server of this file does the same two things.

import { spawn, spawnSync } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.css': 'text/css; charset=utf-8',
};

export async function freePort() {
  const s = net.createServer();
  s.listen(0, '127.0.0.1');
  await once(s, 'listening');
  const { port } = s.address();
  s.close();
  await once(s, 'close');
  return port;
}

// Whether this time server program can serve a folder.
export function timeServerServesWeb(bin) {
  if (!bin || !fs.existsSync(bin)) return false;
  const r = spawnSync(bin, ['--help'], { encoding: 'utf8' });
  return /--web\b/.test(`${r.stdout}${r.stderr}`);
}

class OwnServer {
  constructor(site) {
    this.site = path.resolve(site);
    this.offset = 0;
    this.server = http.createServer((req, res) => this.answer(req, res));
    this.server.keepAliveTimeout = 1000;
  }

  answer(req, res) {
    const url = new URL(req.url, 'http://x');
    if (url.pathname === '/') {
      res.writeHead(200, { 'Content-Type': 'text/plain', 'Cache-Control': 'no-store' });
      res.end(`${Math.floor(Date.now() / 1000) + this.offset}\n`);
      return;
    }
    if (url.pathname === '/play') {
      res.writeHead(301, { Location: '/play/' });
      res.end();
      return;
    }
    if (!url.pathname.startsWith('/play/')) {
      res.writeHead(404);
      res.end();
      return;
    }
    let rel = decodeURIComponent(url.pathname.slice('/play/'.length));
    if (rel === '' || rel.endsWith('/')) rel += 'index.html';
    const file = path.resolve(this.site, rel);
    if (!file.startsWith(this.site + path.sep)) {
      res.writeHead(403);
      res.end();
      return;
    }
    fs.readFile(file, (err, body) => {
      if (err) {
        res.writeHead(404);
        res.end();
        return;
      }
      res.writeHead(200, {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Content-Length': body.length,
        'Cache-Control': 'no-cache',
      });
      res.end(body);
    });
  }

  async start(port, offset) {
    this.offset = offset;
    this.server.listen(port, '127.0.0.1');
    await once(this.server, 'listening');
  }

  async stop() {
    if (!this.server.listening) return;
    this.server.closeAllConnections?.();
    this.server.close();
    await once(this.server, 'close');
  }
}

class TimeServerProcess {
  constructor(bin, site) {
    this.bin = bin;
    this.site = path.resolve(site);
    this.child = null;
  }

  async start(port, offset) {
    const args = ['--host', '127.0.0.1', '--port', String(port), '--offset', String(offset), '--web', this.site];
    this.child = spawn(this.bin, args, { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    const listening = new Promise((resolve, reject) => {
      this.child.stdout.on('data', (d) => {
        out += d;
        if (out.includes('listening')) resolve();
      });
      this.child.on('exit', (code) => reject(new Error(`${this.bin} exited with ${code}: ${out}`)));
    });
    await listening;
    this.child.removeAllListeners('exit');
  }

  async stop() {
    if (!this.child || this.child.exitCode !== null) return;
    const gone = once(this.child, 'exit');
    this.child.kill('SIGTERM');
    await gone;
    this.child = null;
  }
}

// One origin for a whole test: start(), setOffset() moves the served time (a restart on the same
// port), stop() ends it; stopped, the page is offline.
export class Site {
  constructor({ site, timeServer } = {}) {
    this.site = site;
    this.kind = timeServerServesWeb(timeServer) ? 'timeserver' : 'own';
    this.timeServer = timeServer;
    this.port = 0;
    this.offset = 0;
    this.impl = null;
  }

  get origin() {
    return `http://127.0.0.1:${this.port}`;
  }

  get playUrl() {
    return `${this.origin}/play/`;
  }

  async start(offset = this.offset) {
    if (!this.port) this.port = await freePort();
    this.offset = offset;
    this.impl = this.kind === 'timeserver' ? new TimeServerProcess(this.timeServer, this.site) : new OwnServer(this.site);
    await this.impl.start(this.port, offset);
  }

  async stop() {
    if (this.impl) await this.impl.stop();
    this.impl = null;
  }

  async setOffset(offset) {
    await this.stop();
    await this.start(offset);
  }
}
