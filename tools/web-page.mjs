// Makes the page from the built program: every file that changes with a build gets its content's hash
// in its name (so it can be cached for good), index.html names them with their sizes (for the loading
// bar), the web app manifest names the icons, and Workbox writes the service worker that precaches it
// all for offline play. The sounds in STAGE_DIR/deferred are fetched by the page after its first frame.
//   node tools/web-page.mjs PROGRAM_DIR STAGE_DIR OUT_DIR   (NODE_MODULES: where workbox-build is)
import {createHash} from 'node:crypto';
import {copyFileSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {basename, dirname, extname, join, relative, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const [programDir, stageDir, outDir] = process.argv.slice(2);
if (!outDir) {
  console.error('usage: node tools/web-page.mjs PROGRAM_DIR STAGE_DIR OUT_DIR');
  process.exit(2);
}
const require = createRequire(join(process.env.NODE_MODULES || join(root, 'node_modules'), 'x.js'));
const {generateSW} = require('workbox-build');

// A hashed name: "diskrider.js" -> "diskrider.0123456789.js". The service worker and the servers know
// such names by the ten hexadecimal digits.
function hashed(source, targetDir, name = basename(source)) {
  const bytes = readFileSync(source);
  const digest = createHash('sha256').update(bytes).digest('hex').slice(0, 10);
  const extension = extname(name);
  const file = `${name.slice(0, -extension.length)}.${digest}${extension}`;
  mkdirSync(targetDir, {recursive: true});
  writeFileSync(join(targetDir, file), bytes);
  return {file, size: bytes.length};
}

function filesUnder(dir) {
  const found = [];
  for (const entry of readdirSync(dir, {withFileTypes: true})) {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) found.push(...filesUnder(path));
    else found.push(path);
  }
  return found;
}

rmSync(outDir, {recursive: true, force: true});
mkdirSync(outDir, {recursive: true});

const script = hashed(join(programDir, 'diskrider.js'), outDir);
const wasm = hashed(join(programDir, 'diskrider.wasm'), outDir);
const data = hashed(join(programDir, 'diskrider.data'), outDir);

// Sounds fetched after the first frame, written where the game opens its assets.
const deferredDir = join(stageDir, 'deferred');
const deferred = [];
for (const file of statSync(deferredDir, {throwIfNoEntry: false}) ? filesUnder(deferredDir) : []) {
  const path = relative(deferredDir, file).split('\\').join('/');
  const placed = hashed(file, join(outDir, 'sounds'), basename(path));
  deferred.push({url: `sounds/${placed.file}`, path: `/assets/${path}`, resource: path.replace(/\.[^./]+$/, '')});
}

const iconDir = join(root, 'packaging', 'web');
const icons = {
  192: hashed(join(iconDir, 'icon-192.png'), join(outDir, 'icons')).file,
  512: hashed(join(iconDir, 'icon-512.png'), join(outDir, 'icons')).file,
  maskable: hashed(join(iconDir, 'icon-maskable-512.png'), join(outDir, 'icons')).file,
};

const build = {
  script: script.file,
  wasm: {url: wasm.file, size: wasm.size},
  data: {url: data.file, size: data.size},
  deferred,
};
const page = readFileSync(join(root, 'apps', 'diskrider', 'web', 'page', 'index.html'), 'utf8')
  .replace('/*BUILD*/null', JSON.stringify(build))
  .replaceAll('/*ICON_192*/', `icons/${icons[192]}`)
  .replaceAll('/*SCRIPT*/', script.file);
writeFileSync(join(outDir, 'index.html'), page);

const manifest = {
  name: 'Disk Rider',
  short_name: 'Disk Rider',
  description: 'A one-finger 3D arcade game: stack disks on two arms and tilt them past gates and blocks to the goal.',
  id: './',
  start_url: './',
  scope: './',
  display: 'fullscreen',
  display_override: ['fullscreen', 'standalone'],
  orientation: 'portrait',
  theme_color: '#3a6fd8',
  background_color: '#000000',
  categories: ['games'],
  icons: [
    {src: `icons/${icons[192]}`, sizes: '192x192', type: 'image/png', purpose: 'any'},
    {src: `icons/${icons[512]}`, sizes: '512x512', type: 'image/png', purpose: 'any'},
    {src: `icons/${icons.maskable}`, sizes: '512x512', type: 'image/png', purpose: 'maskable'},
  ],
};
writeFileSync(join(outDir, 'manifest.webmanifest'), JSON.stringify(manifest, null, 2) + '\n');

const {count, size, warnings} = await generateSW({
  globDirectory: outDir,
  globPatterns: ['**/*.{html,js,wasm,data,ogg,png,webmanifest}'],
  globIgnores: ['sw.js', 'fonts/**'],
  swDest: join(outDir, 'sw.js'),
  // Hashed names are their own revision: the browser's cache (immutable) can answer for them.
  dontCacheBustURLsMatching: /\.[0-9a-f]{10}\.[a-z0-9]+$/,
  maximumFileSizeToCacheInBytes: 32 * 1024 * 1024,
  // The page's address may carry ?language=...; offline it is the same page.
  ignoreURLParametersMatching: [/.*/],
  directoryIndex: 'index.html',
  navigateFallback: 'index.html',
  // The faces of other scripts are large and needed by few: kept once fetched, never precached.
  runtimeCaching: [{urlPattern: /\/fonts\/[^/]+\.ttf$/, handler: 'CacheFirst', options: {cacheName: 'diskrider-fonts'}}],
  cacheId: 'diskrider',
  cleanupOutdatedCaches: true,
  clientsClaim: true,
  skipWaiting: true,
  inlineWorkboxRuntime: true,
  mode: 'production',
  sourcemap: false,
});
for (const warning of warnings) console.warn(`web-page: ${warning}`);
console.log(`web-page: ${outDir}: ${count} files precached (${size} bytes), ${deferred.length} sound(s) after the first frame`);
