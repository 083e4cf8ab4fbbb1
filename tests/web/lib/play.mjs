// Playing the game from a test, whatever drives the browser: `game` is any driver with
// tap(path) and waitState(pred, what, timeout), as GamePage (Chromium) and the WebKit driver have.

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
