// The game's own work a frame in the page (its ?stats counter), on stage 3 in headless Chromium on a
// phone's screen (390 x 844 points, three pixels a point): a tap starts the run and the counter is
// read after SECONDS of it. Several pages (builds) take turns, ROUNDS times, so that their figures
// come from the same minutes of the machine.
//   node tools/web-frame.mjs SECONDS ROUNDS PAGE_DIR [PAGE_DIR...]   (PLAYWRIGHT_DIR: the npm packages)
import {startServer} from './web-server.mjs';
import {launchPhone, phone} from '../tests/web/browser.mjs';

const [seconds, rounds, ...pages] = process.argv.slice(2);
if (!pages.length) {
  console.error('usage: node tools/web-frame.mjs SECONDS ROUNDS PAGE_DIR [PAGE_DIR...]');
  process.exit(2);
}

async function measure(pageDir) {
  const served = await startServer(pageDir);
  const browser = await launchPhone();
  try {
    await browser.context.addInitScript(() => { window.diskriderArguments = ['--pref', 'LEVEL_COUNT=3']; });
    const page = browser.context.pages()[0] || (await browser.context.newPage());
    await page.goto(`http://127.0.0.1:${served.port}/?stats&no-service-worker`);
    await page.waitForFunction(() => window.diskrider && window.diskrider.readyAt() !== undefined, null, {timeout: 30000});
    const level = await page.evaluate(() => window.diskrider.state().level_count);
    if (level !== 3) throw new Error(`the page is on stage ${level}, not 3`);
    await page.touchscreen.tap(phone.viewport.width / 2, phone.viewport.height / 2);
    await page.waitForFunction(() => window.diskrider.events().some((e) => e.event === 'run_started'), null, {timeout: 10000});
    const since = await page.evaluate(() => window.diskrider.frames());
    await page.waitForTimeout(Number(seconds) * 1000);
    return await page.evaluate((from) => window.diskrider.frameWork(from), since);
  } finally {
    await browser.close();
    served.server.close();
  }
}

const results = new Map(pages.map((p) => [p, []]));
const fixed = (value) => value.toFixed(2);
for (let round = 1; round <= Number(rounds); round++) {
  for (const pageDir of pages) {
    const work = await measure(pageDir);
    results.get(pageDir).push(work);
    console.log(`round ${round} ${pageDir}: median ${fixed(work.median)} ms, p99 ${fixed(work.p99)} ms, ` +
                `max ${fixed(work.max)} ms over ${work.frames} frames, one every ${fixed(work.interval)} ms`);
  }
}
const middle = (values) => values.slice().sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];
for (const [pageDir, runs] of results) {
  console.log(`${pageDir}: game work a frame at stage 3, median ${fixed(middle(runs.map((r) => r.median)))} ms, ` +
              `p99 ${fixed(middle(runs.map((r) => r.p99)))} ms (the middle of ${runs.length} runs of ${seconds} s; ` +
              `a frame every ${fixed(middle(runs.map((r) => r.interval)))} ms)`);
}
