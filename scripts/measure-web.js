// Measures the browser game in Debian's Chromium (headless, software WebGL): the first frame, the
// lobby on screen, and the longest round of the game's loop (one task on the page's main thread)
// while a title opens and while it spins. Run by scripts/measure-web.sh, which serves the site.
//   node scripts/measure-web.js URL PROFILE      PROFILE: desktop (1280x720) or phone (844x390 at 3x)
const puppeteer = require('puppeteer-core');

const [url, profile = 'desktop'] = process.argv.slice(2);
const wait = (ms) => new Promise((r) => setTimeout(r, ms));

(async () => {
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: 'new',
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox'],
  });
  try {
    const page = await browser.newPage();
    if (profile === 'phone') {
      await page.emulate({
        viewport: {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true},
        userAgent: 'Mozilla/5.0 (Linux; Android 13) Mobile',
      });
    } else {
      await page.setViewport({width: 1280, height: 720});
    }
    await page.goto(url, {waitUntil: 'load'});
    await page.waitForFunction(() => window.Module && Module.gameReports && Module.gameReports.frame, {timeout: 60000});
    // A tap starts the game where the audio context waits for one.
    if (!(await page.evaluate(() => Module.gameReports.ready))) {
      await wait(300);
      await page.keyboard.press('Shift');
    }
    await page.waitForFunction(() => Module.gameReports.ready, {timeout: 60000});
    const reports = await page.evaluate(() => Module.gameReports);
    await wait(1500); // the lobby settles; sounds are synthesized ahead
    const longest = () => page.evaluate(() => Module._tav_longest_step(1));
    await longest();
    await wait(1000);
    const idle = await longest();
    await page.keyboard.press('Enter'); // the lobby's selected title opens
    await wait(3000);
    const open = await longest();
    await page.keyboard.press('Space'); // start: one spin, its stop and its win presentation
    await wait(8000);
    const spin = await longest();
    const size = await page.evaluate(() => [innerWidth, innerHeight, devicePixelRatio]);
    console.log(JSON.stringify({
      profile, viewport: size, firstFrameMs: Math.round(reports.frame), lobbyReadyMs: Math.round(reports.ready),
      longestTaskMs: {lobbyIdle: +idle.toFixed(1), titleOpening: +open.toFixed(1), spin: +spin.toFixed(1)},
    }));
  } finally {
    await browser.close();
  }
})().catch((e) => {
  console.error('measure-web: ' + e.message);
  process.exit(1);
});
