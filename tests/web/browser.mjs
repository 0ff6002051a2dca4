// What the page's tests share: Debian's Chromium started headless with a fresh profile and none of
// its own network traffic, on a phone's screen, and a tally of checks.
import {mkdtempSync, rmSync} from 'node:fs';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

const require = createRequire(join(process.env.PLAYWRIGHT_DIR || '.', 'node_modules', 'x.js'));
export const {chromium} = require('playwright-core');

export const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';

// A phone: 390 x 844 points at three pixels a point, touch.
export const phone = {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, hasTouch: true, isMobile: true};

export function chromiumArgs(extra = []) {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync',
                // WebGL 2 from Chromium's software renderer.
                '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', ...extra];
  // As root Chromium runs only without its sandbox.
  if (typeof process.getuid === 'function' && process.getuid() === 0) args.push('--no-sandbox');
  return args;
}

// A browser with a profile of its own (not an incognito one: such a page cannot be installed);
// close() ends it and removes the profile.
export async function launchPhone({extraArgs = [], device = phone} = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'diskrider-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath, headless: true, args: chromiumArgs(extraArgs), ...device,
  });
  return {
    context,
    profile,
    close: async () => {
      await context.close().catch(() => {});
      rmSync(profile, {recursive: true, force: true});
    },
  };
}

export class Checks {
  constructor() {
    this.passes = 0;
    this.failures = 0;
  }
  check(ok, what) {
    console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
    if (ok) this.passes++;
    else this.failures++;
    return ok;
  }
}

// Every console message and page error of a page, kept as "type: text".
export function recordConsole(page, lines) {
  page.on('console', (message) => lines.push({type: message.type(), text: message.text(), url: page.url()}));
  page.on('pageerror', (error) => lines.push({type: 'pageerror', text: error.message, url: page.url()}));
}
