// Run in the game's page, by puppeteer (lib/browser.mjs) or by WebDriver (lib/webdriver.mjs): a
// point of the canvas in its own pixels (the stage's) as a point of the page in CSS pixels.
export function canvasToCss(cx, cy) {
  const c = document.querySelector('canvas');
  const r = c.getBoundingClientRect();
  return [r.left + (cx * r.width) / c.width, r.top + (cy * r.height) / c.height];
}
