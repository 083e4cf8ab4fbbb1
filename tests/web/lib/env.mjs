// Where the built site and the time server are, and where screenshots go; each can be set from
// the environment.

import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const REPO = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
export const SITE = path.resolve(process.env.TAVRENNE_WEB_SITE || path.join(REPO, 'build-web/site'));
export const TIME_SERVER = path.resolve(
  process.env.TAVRENNE_TIMESERVER || path.join(REPO, 'build/tavrenne-timeserver'),
);
// Screenshots of the end-to-end run; docs/web/ holds the ones worth keeping.
export const SHOTS = path.resolve(process.env.TAVRENNE_WEB_SHOTS || path.join(REPO, 'build-web/screens'));

export function requireSite() {
  for (const f of ['index.html', 'tavrenne.js', 'tavrenne.wasm'])
    if (!fs.existsSync(path.join(SITE, f))) throw new Error(`no built site: ${path.join(SITE, f)} is missing (scripts/build-web.sh)`);
}

// The titles in lobby order (top row from the left, then the bottom row) with their page classes.
export const LOBBY_TITLES = ['OrvellanGame', 'PelloroGame', 'VelvantaGame', 'SkarnelGame', 'DravikGame', 'HollorinGame'];
