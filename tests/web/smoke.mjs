// The game in headless Chromium: the title, a tap (touch), the run steered by a drag (mouse), the
// result dialog and its collect button, the saved level and money read back with the openssl tool
// from the IndexedDB copy, and a reload that keeps them; then a Japanese page that fetches its face.
// Screenshots and figures go to OUT.
//   node tests/web/smoke.mjs PAGE_DIR OUT_DIR   (PLAYWRIGHT_DIR: where playwright-core is installed)
import {execFileSync} from 'node:child_process';
import {mkdirSync, readFileSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {join} from 'node:path';
import {startServer} from '../../tools/web-server.mjs';

const [pageDir, outDir] = process.argv.slice(2);
const require = createRequire(join(process.env.PLAYWRIGHT_DIR || '.', 'node_modules', 'x.js'));
const {chromium} = require('playwright-core');
mkdirSync(outDir, {recursive: true});

let failures = 0;
let passes = 0;
const report = {};
function check(ok, what) {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  if (ok) passes++;
  else failures++;
  return ok;
}

const {server, port, sent} = await startServer(pageDir);
const url = `http://127.0.0.1:${port}/`;
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  // As root Chromium runs only without its sandbox; WebGL 2 comes from its software renderer.
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
});

// A phone-shaped view at twice the pixel ratio, touch and mouse both.
const viewport = {width: 360, height: 640};
const context = await browser.newContext({viewport, deviceScaleFactor: 2, hasTouch: true});
const page = await context.newPage();
const consoleLines = [];
page.on('console', (message) => consoleLines.push(`${message.type()}: ${message.text()}`));
page.on('pageerror', (error) => consoleLines.push(`pageerror: ${error.message}`));

const events = () => page.evaluate(() => window.diskrider.events());
async function waitForEvent(predicate, what, seconds) {
  const deadline = Date.now() + seconds * 1000;
  while (Date.now() < deadline) {
    const found = (await events()).find(predicate);
    if (found) return found;
    await page.waitForTimeout(100);
  }
  check(false, `${what} within ${seconds} s`);
  return null;
}
async function waitReady() {
  await page.waitForFunction(() => window.diskrider && window.diskrider.readyAt() !== undefined, null, {timeout: 30000});
}

try {
  // First visit: an empty IndexedDB.
  sent.clear();
  await page.goto(url);
  await waitReady();
  report.readyMs = Math.round(await page.evaluate(() => window.diskrider.readyAt()));
  report.firstDownloadGzipBytes = [...sent.values()].reduce((a, b) => a + b, 0);
  report.firstDownloadFiles = Object.fromEntries(sent);
  check(!Object.keys(report.firstDownloadFiles).some((f) => f.startsWith('/fonts/')), 'English text loads no other face');
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return {width: c.width, height: c.height, ratio: window.devicePixelRatio};
  });
  report.canvas = canvas;
  check(canvas.width === viewport.width * 2 && canvas.height === viewport.height * 2,
        `the canvas has the device's pixels (${canvas.width} x ${canvas.height})`);
  await page.waitForTimeout(500);
  await page.screenshot({path: join(outDir, 'title.png')});
  check((await page.evaluate(() => window.diskrider.state().level_count)) === 1, 'a new player is on level 1');

  // A tap on the middle of the screen starts the run.
  await page.touchscreen.tap(viewport.width / 2, viewport.height / 2);
  const started = await waitForEvent((e) => e.event === 'run_started', 'run_started', 10);
  check(started !== null, 'the tap starts the run');
  // Stage 1 is won by raising the arms to 45 degrees once the six disks are on them, before the
  // posts, and holding them there over both pits: a mouse drag of 90 game pixels up (45 points at this pixel ratio), where the camera passes
  // z 28.5 (the winning headless script drags at 29.5).
  await page.waitForFunction(() => window.diskrider.state().camera.position[2] >= 28.5, null,
                             {polling: 'raf', timeout: 15000});
  const middle = {x: viewport.width / 2, y: viewport.height / 2 + 30};
  await page.mouse.move(middle.x, middle.y);
  await page.mouse.down();
  // A move in the frame of the press moves where the press began; the drag starts a frame later.
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  await page.mouse.move(middle.x, middle.y - 45, {steps: 3});
  // The game reads the pointer on its next frame; the press ends once the arms have followed.
  await page.waitForFunction(() => window.diskrider.state().arms.left >= 44.5, null, {polling: 'raf', timeout: 3000})
    .catch(() => {});
  await page.mouse.up();
  const arms = await page.evaluate(() => window.diskrider.state().arms);
  report.armsAfterDrag = arms;
  check(Math.abs(arms.left - 45) < 1 && Math.abs(arms.right - 45) < 1, `the mouse drag raises both arms to 45 degrees (${arms.left}, ${arms.right})`);
  // The frame rate over two seconds of the run, with nothing else asked of the page.
  const frames0 = await page.evaluate(() => window.diskrider.frames());
  const time0 = Date.now();
  await page.waitForTimeout(2000);
  const frames1 = await page.evaluate(() => window.diskrider.frames());
  report.framesPerSecond = Math.round(((frames1 - frames0) * 1000) / (Date.now() - time0) * 10) / 10;
  await page.screenshot({path: join(outDir, 'run.png')});

  const result = await waitForEvent((e) => e.event === 'dialog_shown' && e.id === 'ResultDialog', 'the result dialog', 60);
  check(result !== null, 'the run ends in the result dialog');
  const ended = (await events()).find((e) => e.event === 'run_ended');
  check(ended && ended.won === true, 'the run is won');
  const all = await events();
  check(all.filter((e) => e.event === 'run_started').length === 1, 'one tap, one run');
  const saved = all.filter((e) => e.event === 'pref_saved' && e.key === 'LEVEL_COUNT').pop();
  check(saved && String(saved.value) === '2', 'the level counter is saved as 2');
  await page.waitForTimeout(800);
  await page.screenshot({path: join(outDir, 'result.png')});

  // A tap on the result's collect button banks the earnings and goes back to the title.
  const collectButton = await page.evaluate(() => window.diskrider.pointOf('ResultDialog(Clone)/Canvas/button_collect'));
  if (check(collectButton !== null, 'the result dialog shows its collect button')) {
    await page.touchscreen.tap(collectButton.x, collectButton.y);
    const collected = await waitForEvent((e) => e.event === 'collected', 'the collect', 10);
    check(collected !== null && collected.amount > 0, `the collect banks the earnings (${collected && collected.amount})`);
    report.collected = collected && collected.amount;
    await page.waitForTimeout(800);
    await page.screenshot({path: join(outDir, 'after-collect.png')});
  }
  const money = await page.evaluate(() => window.diskrider.state().player.Money);
  report.money = money;

  // Reload only once IndexedDB has acknowledged every save.
  await page.waitForFunction(() => {
    const s = window.diskrider.store();
    return s.requested > 0 && s.committed === s.requested;
  }, null, {timeout: 10000});
  report.store = await page.evaluate(() => window.diskrider.store());

  // The record as stored: its entries decode with the openssl tool.
  const database = Buffer.from(await page.evaluate(() => window.diskrider.readFile('/data/preferences.db')));
  const databaseFile = join(outDir, 'preferences.db');
  writeFileSync(databaseFile, database);
  const entries = JSON.parse(execFileSync('python3', ['-c',
    'import json,sqlite3,sys; print(json.dumps(sqlite3.connect(sys.argv[1]).execute("SELECT key, value FROM entries").fetchall()))',
    databaseFile]).toString());
  const settings = JSON.parse(readFileSync(new URL('../../assets/settings.json', import.meta.url)));
  const derived = execFileSync('openssl', ['kdf', '-keylen', '48', '-kdfopt', 'digest:SHA1', '-kdfopt', `pass:${settings.storePassword}`,
    '-kdfopt', `salt:${settings.storeSalt}`, '-kdfopt', 'iter:1000', 'PBKDF2']).toString().trim().replace(/:/g, '');
  const decode = (text) => execFileSync('openssl', ['enc', '-d', '-aes-256-cbc', '-base64', '-A', '-K', derived.slice(0, 64),
    '-iv', derived.slice(64, 96)], {input: text}).toString();
  const decoded = Object.fromEntries(entries.map(([key, value]) => [decode(key), decode(value)]));
  report.storedEntries = decoded;
  check(decoded.LEVEL_COUNT === '2', 'openssl reads LEVEL_COUNT 2 from the stored record');
  check(decoded.CURRENT_MONEY === String(money), `openssl reads the banked money from the stored record (${decoded.CURRENT_MONEY})`);

  await page.reload();
  await waitReady();
  await page.waitForTimeout(500);
  check((await page.evaluate(() => window.diskrider.state().level_count)) === 2, 'after a reload the player is on level 2');
  check((await page.evaluate(() => window.diskrider.state().player.Money)) === money, 'after a reload the money is kept');
  await page.screenshot({path: join(outDir, 'title-after-reload.png')});

  // A Japanese page fetches the CJK face before its first frame; a mouse click starts its run.
  await page.close();
  const japanese = await context.newPage();
  const requested = [];
  japanese.on('request', (request) => requested.push(new URL(request.url()).pathname));
  await japanese.goto(`${url}?language=Japanese`);
  await japanese.waitForFunction(() => window.diskrider && window.diskrider.readyAt() !== undefined, null, {timeout: 30000});
  check(requested.includes('/fonts/DroidSansFallbackFull.ttf'), 'the Japanese page fetches the CJK face');
  await japanese.waitForTimeout(500);
  await japanese.screenshot({path: join(outDir, 'title-japanese.png')});
  await japanese.mouse.click(viewport.width / 2, viewport.height / 2);
  await japanese.waitForFunction(() => window.diskrider.events().some((e) => e.event === 'run_started'), null, {timeout: 10000})
    .then(() => check(true, 'a mouse click starts the run'), () => check(false, 'a mouse click starts the run'));
} catch (error) {
  check(false, `the smoke test ran through (${error.message})`);
} finally {
  writeFileSync(join(outDir, 'console.log'), consoleLines.join('\n') + '\n');
  writeFileSync(join(outDir, 'report.json'), JSON.stringify(report, null, 2) + '\n');
  await browser.close();
  server.close();
}

console.log(`figures: ready ${report.readyMs} ms, first download ${report.firstDownloadGzipBytes} bytes gzip, ` +
            `${report.framesPerSecond} frames a second; screenshots in ${outDir}`);
if (failures) console.log(`see ${join(outDir, 'console.log')} for the page's console`);
console.log(`smoke: ${passes} passed, ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
