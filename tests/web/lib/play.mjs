// Playing the game from a test, whatever drives the browser: `game` is any driver with
// tap(path) and waitState(pred, what, timeout), as GamePage (Chromium) and the WebKit driver have.

import assert from 'node:assert/strict';

// Drives a title back to idle from the state `s`: free games won wait for any control, a waiting
// win (or a gamble offer) for the start button, which collects it. Returns the idle state.
export async function playThrough(game, s) {
  while (s.gameStatus !== 0 || s.freeGames > 0) {
    if (s.gameStatus === 1 || s.gameStatus === 2) {
      const was = s.gameStatus;
      await game.tap('button7');
      await game.waitState((st) => st.gameStatus !== was, 'the control taken', 10000);
    }
    s = await game.waitState((st) => st.gameStatus >= 0, 'the title to wait for the player', 120000);
  }
  return s;
}

// Plays spins of the open title until a base-game spin wins, and collects that win; returns the
// state with the win waiting and the state after the collect.
export async function spinUntilAWinIsCollected(game, maxSpins = 60) {
  for (let spin = 0; spin < maxSpins; ++spin) {
    const idle = await game.waitState((s) => s.gameStatus === 0, 'the title idle', 30000);
    const stake = idle.betPerLine * idle.lines * idle.denomination;
    await game.tap('button7');
    await game.waitState((s) => s.credits === idle.credits - stake, `the stake of ${stake} taken`, 10000);
    const s = await game.waitState((st) => st.gameStatus >= 0, 'the spin to end', 60000);
    if (s.gameStatus !== 1 || s.freeGames > 0) {
      // Free games or a gamble offer: played through to idle.
      await playThrough(game, s);
      continue;
    }
    assert.ok(s.totalWin > 0, `a waiting win has an amount (${s.totalWin})`);
    await game.tap('button7');
    const collected = await game.waitState((st) => st.gameStatus === 0, 'the win collected', 60000);
    return { won: s, collected };
  }
  throw new Error(`no win in ${maxSpins} spins`);
}
