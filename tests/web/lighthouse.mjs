// Lighthouse's audit of the page in its phone mode (a mid-range phone's screen, a slow 4G network and
// a four times slower processor, simulated), in Debian's Chromium drawing WebGL in software. Prints
// the performance, accessibility and best-practices scores with the timings behind performance, and
// writes the full report as HTML and JSON to OUT.
//   node tests/web/lighthouse.mjs PAGE_DIR OUT_DIR   (PLAYWRIGHT_DIR: where the npm packages are)
import {spawn} from 'node:child_process';
import {mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {startServer} from '../../tools/web-server.mjs';
import {chromiumArgs, chromiumPath} from './browser.mjs';

const [pageDir, outDir] = process.argv.slice(2);
mkdirSync(outDir, {recursive: true});
const modules = join(process.env.PLAYWRIGHT_DIR || '.', 'node_modules');
const {server, port} = await startServer(pageDir);
const profile = mkdtempSync(join(tmpdir(), 'diskrider-lighthouse-'));
const url = `http://127.0.0.1:${port}/`;
try {
  // Run beside the server, which answers from this process's event loop.
  const run = spawn(process.execPath, [join(modules, 'lighthouse', 'cli', 'index.js'), url,
    `--chrome-path=${chromiumPath}`,
    `--chrome-flags=${chromiumArgs([`--user-data-dir=${profile}`]).join(' ')}`,
    '--only-categories=performance,accessibility,best-practices',
    '--output=json', '--output=html', `--output-path=${join(outDir, 'report')}`, '--quiet'],
    {stdio: 'inherit'});
  const status = await new Promise((done) => run.on('exit', (code) => done(code)));
  if (status !== 0) throw new Error(`lighthouse ended with status ${status}`);
} finally {
  server.close();
  rmSync(profile, {recursive: true, force: true});
}
const report = JSON.parse(readFileSync(join(outDir, 'report.report.json')));
const score = (id) => Math.round(report.categories[id].score * 100);
const audit = (id) => report.audits[id] && report.audits[id].displayValue;
const figures = {
  lighthouse: report.lighthouseVersion,
  performance: score('performance'),
  accessibility: score('accessibility'),
  bestPractices: score('best-practices'),
  firstContentfulPaint: audit('first-contentful-paint'),
  largestContentfulPaint: audit('largest-contentful-paint'),
  totalBlockingTime: audit('total-blocking-time'),
  cumulativeLayoutShift: audit('cumulative-layout-shift'),
  speedIndex: audit('speed-index'),
  // Where the main thread's time went (throttled): the game's script, or waiting on the renderer.
  mainThreadSeconds: Object.fromEntries(report.audits['mainthread-work-breakdown'].details.items
    .map((item) => [item.group, Math.round(item.duration / 100) / 10])),
  // What held a score below full marks.
  failing: Object.values(report.audits)
    .filter((a) => a.score !== null && a.score < 0.9 && a.scoreDisplayMode !== 'informative' && a.scoreDisplayMode !== 'manual')
    .map((a) => `${a.id}${a.displayValue ? ' (' + a.displayValue + ')' : ''}`),
};
writeFileSync(join(outDir, 'scores.json'), JSON.stringify(figures, null, 2) + '\n');
console.log(JSON.stringify(figures, null, 2));
