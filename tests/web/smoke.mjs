// The page in headless Chromium on a phone's screen (390 x 844 points, three pixels a point, touch):
//   - the first visit: what it downloads before its first frame, the canvas at the device's pixels,
//     a tap that starts the run and opens the sound, a drag that wins stage 1, the result's collect,
//     the saved level and money read back with the openssl tool from the IndexedDB copy;
//   - a paid upgrade that vibrates 25 ms, none with vibration switched off, the switch's sample;
//   - persistent storage asked for, the page hidden and shown again (pause, offline reward);
//   - the service worker in control, no installability error, and a reload with the network off
//     that plays on with the progress;
//   - Space, the arrows, the wheel, Escape and P; the full-screen control; a Japanese page that
//     fetches its face;
//   - stage 3 (set up by a script before the page) with ?stats: the counter of the game's own work a
//     frame, read while the run goes on and shown in the page;
//   - no console error or warning anywhere, and, with WebGL 2 switched off or without WebAssembly
//     exceptions, the page's sentence.
// Screenshots and figures go to OUT.
//   - with --program and --stage, a new build served in place of the old: the next visits take it and
//     the old build's files leave the cache.
//   node tests/web/smoke.mjs PAGE_DIR OUT_DIR [--url URL --server NAME] [--program DIR --stage DIR]
//   (PLAYWRIGHT_DIR: where the npm packages are; without --url the page is served here, on loopback;
//   --program and --stage are what tools/web-page.mjs makes the page from)
import {execFileSync} from 'node:child_process';
import {appendFileSync, cpSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {startServer} from '../../tools/web-server.mjs';
import {Checks, launchPhone, phone, recordConsole} from './browser.mjs';

const [pageDir, outDir, ...rest] = process.argv.slice(2);
const option = (name) => (rest.indexOf(name) >= 0 ? rest[rest.indexOf(name) + 1] : undefined);
mkdirSync(outDir, {recursive: true});
const checks = new Checks();
const check = checks.check.bind(checks);
const report = {server: option('--server') || 'tools/web-server.mjs'};
const consoleLines = [];

// The browser's own software compositing reads the WebGL canvas back each frame and says so; that is
// the test machine's drawing, not the page.
const machineNoise = /^\[\.WebGL-[0-9a-fx]+\]GL Driver Message \(OpenGL, Performance/;

const served = option('--url') ? null : await startServer(pageDir);
const url = option('--url') || `http://127.0.0.1:${served.port}/`;

// Vibration and persistent storage as the page asks for them.
function recordDeviceCalls() {
  window.diskriderVibrations = [];
  Object.defineProperty(Navigator.prototype, 'vibrate', {
    configurable: true,
    value: function (pattern) { window.diskriderVibrations.push(pattern); return true; },
  });
  window.diskriderPersistAsked = 0;
  if (navigator.storage && navigator.storage.persist) {
    const persist = navigator.storage.persist.bind(navigator.storage);
    navigator.storage.persist = function () { window.diskriderPersistAsked++; return persist(); };
  }
}

const events = (page) => page.evaluate(() => window.diskrider.events());
async function waitForEvent(page, predicate, what, seconds, after = 0) {
  const deadline = Date.now() + seconds * 1000;
  while (Date.now() < deadline) {
    const found = (await events(page)).slice(after).find(predicate);
    if (found) return found;
    await page.waitForTimeout(100);
  }
  check(false, `${what} within ${seconds} s`);
  return null;
}
async function waitReady(page) {
  await page.waitForFunction(() => window.diskrider && window.diskrider.readyAt() !== undefined, null, {timeout: 30000});
}
async function tapObject(page, paths, what) {
  for (const path of paths) {
    const point = await page.evaluate((p) => window.diskrider.pointOf(p), path);
    if (point) {
      await page.touchscreen.tap(point.x, point.y);
      return true;
    }
  }
  check(false, `${what} is on the screen (${paths.join(' or ')})`);
  return false;
}
const nextFrames = (page) => page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
// Hidden and shown as a phone's browser does it when another app comes to the front: document.hidden
// and visibilityState change and the document hears visibilitychange.
async function setHidden(page, hidden) {
  await page.evaluate((value) => {
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => value});
    Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => (value ? 'hidden' : 'visible')});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

const {width, height} = phone.viewport;
const browser = await launchPhone();
const {context} = browser;
await context.addInitScript(recordDeviceCalls);
try {
  const page = context.pages()[0] || (await context.newPage());
  recordConsole(page, consoleLines);

  // ---- The first visit: an empty IndexedDB, nothing cached.
  await page.goto(url);
  await waitReady(page);
  const readyAt = await page.evaluate(() => performance.timeOrigin + window.diskrider.readyAt());
  report.readyMs = Math.round(await page.evaluate(() => window.diskrider.readyAt()));
  check((await page.evaluate(() => window.diskrider.loaded())) > 0, 'the loading bar counted the bytes of the program and the data');
  if (served) {
    const before = served.requests.filter((r) => r.at <= readyAt);
    report.firstDownloadGzipBytes = before.reduce((sum, r) => sum + r.bytes, 0);
    report.firstDownloadFiles = Object.fromEntries(before.map((r) => [r.path, r.bytes]));
    check(report.firstDownloadGzipBytes <= 2000000, `the first download is at most 2 MB gzip (${report.firstDownloadGzipBytes} bytes)`);
    check(!before.some((r) => r.path.startsWith('/fonts/')), 'English text loads no other face');
    check(!before.some((r) => r.path.startsWith('/sounds/')), 'the music is not part of the first download');
  }
  const layout = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const style = getComputedStyle(document.body);
    return {width: c.width, height: c.height, ratio: window.devicePixelRatio, touchAction: style.touchAction,
            userSelect: style.userSelect, viewport: document.querySelector('meta[name=viewport]').content,
            fullScreenButton: getComputedStyle(document.getElementById('fullscreen')).display};
  });
  report.layout = layout;
  check(layout.width === width * 3 && layout.height === height * 3, `the canvas has the device's pixels (${layout.width} x ${layout.height})`);
  check(layout.touchAction === 'none' && layout.userSelect === 'none' && /viewport-fit=cover/.test(layout.viewport),
        'touch neither scrolls, zooms nor selects, and the page covers the whole screen');
  check(layout.fullScreenButton === 'block', 'the page shows its full-screen control');
  await page.waitForTimeout(500);
  await page.screenshot({path: join(outDir, 'title.png')});
  check((await page.evaluate(() => window.diskrider.state().level_count)) === 1, 'a new player is on level 1');
  const quietLoad = consoleLines.filter((l) => ['error', 'warning', 'pageerror'].includes(l.type) && !machineNoise.test(l.text));
  check(quietLoad.length === 0, `no console error or warning while the page loads${quietLoad.length ? ': ' + quietLoad[0].text : ''}`);
  check(!(await page.evaluate(() => window.diskrider.audio().open)), 'no sound opens before the first touch');

  // ---- A tap on the middle of the screen starts the run and the sound.
  await page.touchscreen.tap(width / 2, height / 2);
  check((await waitForEvent(page, (e) => e.event === 'run_started', 'run_started', 10)) !== null, 'the tap starts the run');
  await page.waitForFunction(() => {
    const audio = window.diskrider.audio();
    return audio.context_running && audio.voices_started > 0 && audio.output.peak > 0;
  }, null, {timeout: 5000}).catch(() => {});
  report.audioAfterTap = await page.evaluate(() => window.diskrider.audio());
  check(report.audioAfterTap.context_running, 'the audio context runs after the first tap');
  check(report.audioAfterTap.voices_started > 0, `a sound cue plays (${report.audioAfterTap.voices_started} started)`);
  check(report.audioAfterTap.output.worklet && report.audioAfterTap.output.peak > 0,
        `the sound reaches the audio worklet (loudest sample ${report.audioAfterTap.output.peak.toFixed(3)})`);

  // Stage 1 is won by raising the arms to 45 degrees once the six disks are on them, before the
  // posts, and holding them there over both pits: a drag of 90 game pixels up where the camera passes
  // z 28.5 (the winning headless script drags at 29.5).
  await page.waitForFunction(() => window.diskrider.state().camera.position[2] >= 28.5, null, {polling: 'raf', timeout: 20000});
  // The arms follow the finger at two of the screen's pixels a degree: 45 degrees are 90 pixels.
  const points = (pixels) => pixels / phone.deviceScaleFactor;
  const middle = {x: width / 2, y: height / 2 + 30};
  await page.mouse.move(middle.x, middle.y);
  await page.mouse.down();
  // A move in the frame of the press moves where the press began; the drag starts a frame later.
  await nextFrames(page);
  await page.mouse.move(middle.x, middle.y - points(90), {steps: 3});
  await page.waitForFunction(() => window.diskrider.state().arms.left >= 44.5, null, {polling: 'raf', timeout: 3000})
    .catch(() => {});
  await page.mouse.up();
  const arms = await page.evaluate(() => window.diskrider.state().arms);
  report.armsAfterDrag = arms;
  check(Math.abs(arms.left - 45) < 1 && Math.abs(arms.right - 45) < 1, `the drag raises both arms to 45 degrees (${arms.left}, ${arms.right})`);
  const frames0 = await page.evaluate(() => window.diskrider.frames());
  const time0 = Date.now();
  await page.waitForTimeout(2000);
  const frames1 = await page.evaluate(() => window.diskrider.frames());
  report.framesPerSecond = Math.round((((frames1 - frames0) * 1000) / (Date.now() - time0)) * 10) / 10;
  await page.screenshot({path: join(outDir, 'run.png')});

  const result = await waitForEvent(page, (e) => e.event === 'dialog_shown' && e.id === 'ResultDialog', 'the result dialog', 90);
  check(result !== null, 'the run ends in the result dialog');
  const ended = (await events(page)).find((e) => e.event === 'run_ended');
  check(ended && ended.won === true, 'the run is won');
  let all = await events(page);
  check(all.filter((e) => e.event === 'run_started').length === 1, 'one tap, one run');
  const saved = all.filter((e) => e.event === 'pref_saved' && e.key === 'LEVEL_COUNT').pop();
  check(saved && String(saved.value) === '2', 'the level counter is saved as 2');
  await page.waitForTimeout(800);
  await page.screenshot({path: join(outDir, 'result.png')});
  if (await tapObject(page, ['ResultDialog(Clone)/Canvas/button_collect'], 'the collect button')) {
    const collected = await waitForEvent(page, (e) => e.event === 'collected', 'the collect', 10);
    check(collected !== null && collected.amount > 0, `the collect banks the earnings (${collected && collected.amount})`);
    report.collected = collected && collected.amount;
    await page.waitForTimeout(800);
  }

  // ---- Vibration: a paid upgrade vibrates 25 ms; switched off, nothing; switched on, its sample.
  const vibrations = () => page.evaluate(() => window.diskriderVibrations.slice());
  const topDialog = (path) => [`TopDialog(Clone)/Canvas/${path}`, `Canvas/${path}`];
  let seen = (await events(page)).length;
  if (await tapObject(page, topDialog('power/button_upgrade_power'), 'the power upgrade')) {
    const upgrade = await waitForEvent(page, (e) => e.event === 'upgrade', 'the paid power upgrade', 10, seen);
    report.upgrade = upgrade;
    await page.waitForTimeout(300);
    check(JSON.stringify(await vibrations()) === '[25]', `the paid upgrade calls navigator.vibrate(25) (${JSON.stringify(await vibrations())})`);
  }
  await page.waitForTimeout(500);
  seen = (await events(page)).length;
  if (await tapObject(page, topDialog('button_vibration'), 'the vibration switch')) {
    const off = await waitForEvent(page, (e) => e.event === 'vibration_switched', 'the vibration switch', 10, seen);
    check(off && off.on === false, 'the switch turns vibration off');
    await page.waitForTimeout(500);
    seen = (await events(page)).length;
    const before = (await vibrations()).length;
    if (await tapObject(page, topDialog('speed/button_upgrade_speed'), 'the speed upgrade')) {
      const upgrade = await waitForEvent(page, (e) => e.event === 'upgrade', 'the paid speed upgrade', 10, seen);
      await page.waitForTimeout(300);
      check(upgrade && (await vibrations()).length === before, 'with vibration off a paid upgrade does not vibrate');
    }
    await page.waitForTimeout(500);
    seen = (await events(page)).length;
    await tapObject(page, topDialog('button_vibration'), 'the vibration switch');
    const on = await waitForEvent(page, (e) => e.event === 'vibration_switched', 'the vibration switch', 10, seen);
    await page.waitForTimeout(300);
    const after = await vibrations();
    check(on && on.on === true && after.length === before + 1 && after[after.length - 1] === 25,
          `switched on again, vibration gives its 25 ms sample (${JSON.stringify(after)})`);
  }
  report.vibrations = await vibrations();
  const money = await page.evaluate(() => window.diskrider.state().player.Money);
  report.money = money;

  // ---- Persistent storage, asked once there was progress; the answer is in the event log.
  check((await page.evaluate(() => window.diskriderPersistAsked)) > 0, 'the page asks for persistent storage');
  const persisted = (await events(page)).find((e) => e.event === 'storage_persisted');
  report.storagePersisted = persisted;
  check(persisted !== undefined, 'the answer on persistent storage is in the event log');

  // ---- The record as stored: its entries decode with the openssl tool.
  await page.waitForFunction(() => {
    const s = window.diskrider.store();
    return s.requested > 0 && s.committed === s.requested;
  }, null, {timeout: 10000});
  const database = Buffer.from(await page.evaluate(() => window.diskrider.readFile('/data/preferences.db')));
  const databaseFile = join(outDir, 'preferences.db');
  writeFileSync(databaseFile, database);
  const entries = JSON.parse(execFileSync('/usr/bin/python3', ['-c',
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
  check(decoded.CURRENT_MONEY === String(money), `openssl reads the money from the stored record (${decoded.CURRENT_MONEY})`);

  // ---- Hidden for a quarter of an hour and back: the pause hooks, the stored pause time, the reward.
  seen = (await events(page)).length;
  const committedBefore = (await page.evaluate(() => window.diskrider.store())).committed;
  await setHidden(page, true);
  const paused = await waitForEvent(page, (e) => e.event === 'app_paused' && e.paused === true, 'app_paused on hiding', 5, seen);
  check(paused !== null, 'a hidden page runs the pause hooks at once');
  await page.waitForFunction((before) => window.diskrider.store().committed > before, committedBefore, {timeout: 5000})
    .then(() => check(true, 'the pause time reaches IndexedDB while the page is hidden'),
          () => check(false, 'the pause time reaches IndexedDB while the page is hidden'));
  check(!(await page.evaluate(() => window.diskrider.audio().music_playing)), 'a hidden page is silent');
  await page.clock.setSystemTime(Date.now() + 15 * 60 * 1000);
  await setHidden(page, false);
  const resumed = await waitForEvent(page, (e) => e.event === 'app_paused' && e.paused === false, 'app_paused on showing', 5, seen);
  const offline = await waitForEvent(page, (e) => e.event === 'offline_check', 'the offline check', 5, seen);
  report.offlineCheck = offline;
  check(resumed !== null && offline !== null && offline.minutes >= 14, `shown again, the offline time is checked (${offline && offline.minutes} minutes)`);
  check(offline && offline.visible === true && offline.amount > 0, `the offline reward is offered (${offline && offline.amount})`);
  await page.waitForTimeout(800);
  await page.screenshot({path: join(outDir, 'offline-reward.png')});
  await page.clock.setSystemTime(Date.now());

  // ---- The service worker: in control, the page installable, and a reload offline plays on.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {timeout: 10000}).catch(() => {});
  check(await page.evaluate(() => navigator.serviceWorker.controller !== null), 'the service worker controls the page');
  const cdp = await context.newCDPSession(page);
  const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
  report.installabilityErrors = installabilityErrors;
  check(installabilityErrors.length === 0, `Chromium reports no installability error${installabilityErrors.length ? ': ' + JSON.stringify(installabilityErrors) : ''}`);
  const manifest = await cdp.send('Page.getAppManifest');
  report.manifestErrors = manifest.errors;
  check(manifest.errors.length === 0, 'the manifest parses without errors');
  await cdp.detach();
  await page.waitForFunction(() => {
    const s = window.diskrider.store();
    return s.committed === s.requested;
  }, null, {timeout: 10000});
  const moneyBeforeOffline = await page.evaluate(() => window.diskrider.state().player.Money);
  await context.setOffline(true);
  await page.reload();
  await waitReady(page);
  check((await page.evaluate(() => window.diskrider.state().level_count)) === 2, 'offline, a reload keeps the player on level 2');
  check((await page.evaluate(() => window.diskrider.state().player.Money)) === moneyBeforeOffline, 'offline, a reload keeps the money');
  await page.waitForTimeout(500);
  seen = (await events(page)).length;
  await page.touchscreen.tap(width / 2, height / 2);
  check((await waitForEvent(page, (e) => e.event === 'run_started', 'an offline run', 10, seen)) !== null, 'offline, a tap starts a run');
  await page.screenshot({path: join(outDir, 'offline-run.png')});
  await context.setOffline(false);

  // ---- Keys and the wheel, as in the window.
  await page.reload();
  await waitReady(page);
  await page.waitForTimeout(300);
  const state = () => page.evaluate(() => window.diskrider.state());
  seen = (await events(page)).length;
  await page.keyboard.press('Space');
  check((await waitForEvent(page, (e) => e.event === 'run_started', 'a run started by Space', 10, seen)) !== null, 'Space starts the run');
  await page.waitForTimeout(300);
  await page.mouse.move(width / 2, height / 2);
  const beforeWheel = (await state()).arms.left;
  // A notch is 100 CSS pixels of the wheel; the emulated screen divides what is sent by its ratio.
  for (let i = 0; i < 3; i++) {
    await page.mouse.wheel(0, -100 * phone.deviceScaleFactor);
    await nextFrames(page);
  }
  const afterWheel = (await state()).arms.left;
  check(Math.abs(afterWheel - beforeWheel) >= 8, `the wheel tilts the arms (${beforeWheel} to ${afterWheel} degrees)`);
  await page.waitForTimeout(400);
  // Held until the arms have followed (or a few seconds have passed): the frames come slowly here.
  const holdUntil = async (key, test, reference) => {
    await page.keyboard.down(key);
    await page.waitForFunction(test, reference, {polling: 'raf', timeout: 4000}).catch(() => {});
    await page.keyboard.up(key);
    return (await state()).arms.left;
  };
  const beforeUp = (await state()).arms.left;
  const raised = await holdUntil('ArrowUp', (from) => window.diskrider.state().arms.left > from + 10, beforeUp);
  check(raised > beforeUp + 10, `holding the Up arrow raises the arms (${beforeUp} to ${raised} degrees)`);
  const lowered = await holdUntil('ArrowDown', (from) => window.diskrider.state().arms.left < from - 10, raised);
  check(lowered < raised - 10, `holding the Down arrow lowers them (${lowered} degrees)`);
  await page.waitForTimeout(400);
  seen = (await events(page)).length;
  await page.keyboard.press('Escape');
  check((await waitForEvent(page, (e) => e.event === 'app_paused' && e.paused === true, 'the pause of Escape', 5, seen)) !== null, 'Escape pauses');
  const framesPaused = await page.evaluate(() => window.diskrider.frames());
  await page.waitForTimeout(300);
  check((await page.evaluate(() => window.diskrider.frames())) === framesPaused, 'paused, the game stands still');
  await page.screenshot({path: join(outDir, 'paused.png')});
  await page.keyboard.press('p');
  check((await waitForEvent(page, (e) => e.event === 'app_paused' && e.paused === false, 'the resume of P', 5, seen)) !== null, 'P resumes');

  // ---- The page's full-screen control.
  await page.click('#fullscreen');
  const full = await page.waitForFunction(() => document.fullscreenElement !== null, null, {timeout: 5000}).then(() => true, () => false);
  check(full, 'the full-screen control puts the page in full screen');
  // The page hides it when it hears fullscreenchange, which may come a moment after the switch.
  check(await page.waitForFunction(() => getComputedStyle(document.getElementById('fullscreen')).display === 'none', null,
                                   {timeout: 3000}).then(() => true, () => false),
        'in full screen the control is hidden');
  await page.evaluate(() => document.fullscreenElement && document.exitFullscreen());

  // ---- A Japanese page fetches the CJK face before its first frame; a mouse click starts its run.
  await page.close();
  const japanese = await context.newPage();
  recordConsole(japanese, consoleLines);
  const requested = [];
  japanese.on('request', (request) => requested.push(new URL(request.url()).pathname));
  await japanese.goto(`${url}?language=Japanese`);
  await waitReady(japanese);
  check(requested.includes('/fonts/DroidSansFallbackFull.ttf'), 'the Japanese page fetches the CJK face');
  await japanese.waitForTimeout(500);
  await japanese.screenshot({path: join(outDir, 'title-japanese.png')});
  await japanese.mouse.click(width / 2, height / 2);
  await japanese.waitForFunction(() => window.diskrider.events().some((e) => e.event === 'run_started'), null, {timeout: 10000})
    .then(() => check(true, 'a mouse click starts the run'), () => check(false, 'a mouse click starts the run'));
  await japanese.close();
} catch (error) {
  check(false, `the page test ran through (${error.message})`);
} finally {
  await browser.close();
}

// ---- A new build replaces the old one: its service worker takes over and the old files leave the cache.
if (option('--program') && option('--stage')) {
  const work = mkdtempSync(join(tmpdir(), 'diskrider-update-'));
  const live = join(work, 'live');
  cpSync(pageDir, live, {recursive: true});
  const liveServer = await startServer(live);
  const updates = await launchPhone();
  try {
    const page = updates.context.pages()[0] || (await updates.context.newPage());
    recordConsole(page, consoleLines);
    const liveUrl = `http://127.0.0.1:${liveServer.port}/`;
    const cached = () => page.evaluate(async () => {
      const urls = [];
      for (const name of await caches.keys()) for (const request of await (await caches.open(name)).keys()) urls.push(new URL(request.url).pathname);
      return urls;
    });
    const scriptOf = () => page.evaluate(() => build.script);
    await page.goto(liveUrl);
    await waitReady(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const oldScript = await scriptOf();
    // What the page's caches hold is read by asking again until it is so, or the time is up.
    const until = async (test, seconds) => {
      for (const deadline = Date.now() + seconds * 1000; Date.now() < deadline; await page.waitForTimeout(200))
        if (test(await cached())) return true;
      return false;
    };
    check(await until((urls) => urls.includes('/' + oldScript), 15), 'the first build is in the cache');

    // The same program with one more line: a new hash, a new service worker.
    const program = join(work, 'program');
    cpSync(option('--program'), program, {recursive: true});
    appendFileSync(join(program, 'diskrider.js'), '\n// the next build\n');
    const next = join(work, 'next');
    execFileSync(process.execPath, [new URL('../../tools/web-page.mjs', import.meta.url).pathname, program, option('--stage'), next],
                 {env: {...process.env, NODE_MODULES: join(process.env.PLAYWRIGHT_DIR || '.', 'node_modules')}, stdio: 'ignore'});
    for (const entry of readdirSync(live)) rmSync(join(live, entry), {recursive: true, force: true});
    cpSync(next, live, {recursive: true});
    cpSync(join(pageDir, 'fonts'), join(live, 'fonts'), {recursive: true});

    await page.reload();
    await waitReady(page);
    const newScript = JSON.parse(readFileSync(join(next, 'index.html'), 'utf8').match(/var build = (\{.*?\});/)[1]).script;
    // The browser checks sw.js for a new build when a visit starts; in headless Chromium that check did
    // not come within 20 s of the visit, so the test asks for it as the browser does.
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((registration) => registration.update()));
    const replaced = await until((urls) => urls.includes('/' + newScript) && !urls.includes('/' + oldScript), 20);
    check(oldScript !== newScript && replaced, `the next visit caches the new build and drops the old (${oldScript} to ${newScript})`);
    await page.reload();
    await waitReady(page);
    const running = await scriptOf();
    check(running === newScript, `the visit after runs the new build (${running})`);
  } catch (error) {
    check(false, `the new build was tested (${error.message})`);
  } finally {
    await updates.close();
    liveServer.server.close();
    rmSync(work, {recursive: true, force: true});
  }
}

// ---- Stage 3 with the counter shown (?stats): the game's own work a frame while the run goes on.
const counted = await launchPhone();
try {
  await counted.context.addInitScript(() => { window.diskriderArguments = ['--pref', 'LEVEL_COUNT=3']; });
  const page = counted.context.pages()[0] || (await counted.context.newPage());
  const lines = [];
  recordConsole(page, lines);
  await page.goto(url + '?stats&no-service-worker');
  await waitReady(page);
  check((await page.evaluate(() => window.diskrider.state().level_count)) === 3, 'a script before the page can start it on stage 3');
  await page.touchscreen.tap(width / 2, height / 2);
  check((await waitForEvent(page, (e) => e.event === 'run_started', 'run_started on stage 3', 10)) !== null, 'the tap starts the run on stage 3');
  const since = await page.evaluate(() => window.diskrider.frames());
  await page.waitForTimeout(8000);
  const work = await page.evaluate((from) => window.diskrider.frameWork(from), since);
  const shown = await page.evaluate(() => {
    const box = document.getElementById('stats');
    return {hidden: box.hidden, text: box.textContent};
  });
  const round = (value) => Math.round(value * 100) / 100;
  report.stage3FrameWork = {frames: work.frames, medianMs: round(work.median), p99Ms: round(work.p99),
                            maxMs: round(work.max), intervalMs: round(work.interval)};
  check(work.frames > 0 && work.median > 0 && work.p99 >= work.median && work.interval > 0,
        `the counter measures the game's work a frame at stage 3 (median ${round(work.median)} ms, ` +
        `p99 ${round(work.p99)} ms over ${work.frames} frames, one every ${round(work.interval)} ms)`);
  check(!shown.hidden && /^game \d+\.\d\d ms \(p99 \d+\.\d\d ms\)\nframe /.test(shown.text),
        `?stats shows the counter (${JSON.stringify(shown.text)})`);
  await page.screenshot({path: join(outDir, 'stage-3-stats.png')});
  // The one warning is the game saying that the option changed the saved progress, as it should.
  const problems = lines.filter((l) => ['error', 'warning', 'pageerror'].includes(l.type) && !machineNoise.test(l.text) &&
                                       !/\[warning\] --pref changed the saved progress/.test(l.text));
  check(problems.length === 0, `the page on stage 3 keeps the console quiet${problems.length ? ': ' + problems[0].text : ''}`);
  consoleLines.push(...lines.filter((l) => !problems.includes(l) && l.type !== 'warning'), ...problems);
} catch (error) {
  check(false, `the counter was read at stage 3 (${error.message})`);
} finally {
  await counted.close();
}

// Nothing went wrong in the console: no error, no warning but the machine's above.
const noted = consoleLines.filter((l) => ['error', 'warning', 'pageerror'].includes(l.type));
const unexpected = noted.filter((l) => !machineNoise.test(l.text));
report.consoleAllowed = noted.filter((l) => !unexpected.includes(l)).map((l) => l.text).filter((t, i, a) => a.indexOf(t) === i);
check(unexpected.length === 0, `no console error or warning${unexpected.length ? ': ' + unexpected.map((l) => l.text).join(' | ') : ''}`);

// ---- Without WebGL 2 the page says so, in the page's language, and downloads nothing of the game.
const noWebGl = await launchPhone({extraArgs: ['--disable-webgl2']});
try {
  for (const [query, expected] of [['', /^This browser cannot show Disk Rider: the game draws with WebGL 2/],
                                   ['?language=Japanese', /^このブラウザでは Disk Rider を表示できません/]]) {
    const page = noWebGl.context.pages()[0] || (await noWebGl.context.newPage());
    const lines = [];
    recordConsole(page, lines);
    const requested = [];
    page.on('request', (request) => requested.push(new URL(request.url()).pathname));
    await page.goto(url + query);
    await page.waitForFunction(() => document.getElementById('detail').textContent.length > 0, null, {timeout: 10000}).catch(() => {});
    const said = await page.evaluate(() => document.getElementById('detail').textContent);
    check(expected.test(said), `without WebGL 2 the page says why it cannot show the game (${query || 'English'}: "${said}")`);
    check(!requested.some((p) => /\.wasm$|\.data$/.test(p)), 'without WebGL 2 the game is not downloaded');
    const problems = lines.filter((l) => ['error', 'warning', 'pageerror'].includes(l.type));
    check(problems.length === 0, `without WebGL 2 the console stays quiet${problems.length ? ': ' + problems[0].text : ''}`);
    await page.screenshot({path: join(outDir, `no-webgl2${query ? '-japanese' : ''}.png`)});
    await page.close();
  }
} catch (error) {
  check(false, `the page without WebGL 2 was tested (${error.message})`);
} finally {
  await noWebGl.close();
}

// ---- A browser without WebAssembly's exceptions (as the page tells them) is told so and downloads nothing.
const noExceptions = await launchPhone();
try {
  await noExceptions.context.addInitScript(() => { WebAssembly.validate = () => false; });
  const page = noExceptions.context.pages()[0] || (await noExceptions.context.newPage());
  const requested = [];
  page.on('request', (request) => requested.push(new URL(request.url()).pathname));
  await page.goto(url);
  await page.waitForFunction(() => document.getElementById('detail').textContent.length > 0, null, {timeout: 10000}).catch(() => {});
  const said = await page.evaluate(() => document.getElementById('detail').textContent);
  check(/^Disk Rider could not be loaded: this browser does not run WebAssembly exceptions/.test(said),
        `without WebAssembly exceptions the page says why ("${said}")`);
  check(!requested.some((p) => /\.wasm$|\.data$/.test(p)), 'without WebAssembly exceptions the game is not downloaded');
} catch (error) {
  check(false, `the page without WebAssembly exceptions was tested (${error.message})`);
} finally {
  await noExceptions.close();
}

if (served) served.server.close();
writeFileSync(join(outDir, 'console.log'), consoleLines.map((l) => `${l.type}: ${l.text}`).join('\n') + '\n');
writeFileSync(join(outDir, 'report.json'), JSON.stringify(report, null, 2) + '\n');
const stage3 = report.stage3FrameWork;
console.log(`figures: ready ${report.readyMs} ms, first download ${report.firstDownloadGzipBytes ?? '(not counted)'} bytes gzip, ` +
            `${report.framesPerSecond} frames a second, game work at stage 3 ` +
            (stage3 ? `median ${stage3.medianMs} ms p99 ${stage3.p99Ms} ms (${stage3.frames} frames)` : '(not measured)') +
            `; screenshots in ${outDir}`);
console.log(`page (${report.server}): ${checks.passes} passed, ${checks.failures} failed`);
process.exit(checks.failures === 0 ? 0 : 1);
