// A small static server for build/web: the right types for WebAssembly, the data package and the
// manifest, gzip when the browser takes it, the page's caching rules (files with a content hash in
// their name are kept for a year and never revalidated; the page, the manifest, the service worker
// and the faces are revalidated on every visit), and a count of the bytes sent per file, which the
// page's tests read as the download size. Over HTTPS when given a certificate (a phone on the local
// network needs a secure context for the service worker).
//   node tools/web-server.mjs DIR [PORT] [HOST] [CERT KEY]
import {createServer as createHttpServer} from 'node:http';
import {createServer as createHttpsServer} from 'node:https';
import {readFileSync} from 'node:fs';
import {readFile, stat} from 'node:fs/promises';
import {extname, join, normalize, resolve, sep} from 'node:path';
import {gzipSync} from 'node:zlib';
import {fileURLToPath} from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.ttf': 'font/ttf', '.png': 'image/png',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.ogg': 'audio/ogg',
};
// Already compressed: gzip would only cost time.
const stored = new Set(['.png', '.ogg']);
const hashedName = /\.[0-9a-f]{10}\.[a-z0-9]+$/;

export function cacheControl(path) {
  return hashedName.test(path) ? 'public, max-age=31536000, immutable' : 'no-cache';
}

// options: {port, host, cert, key} (cert and key: PEM text, for HTTPS).
export function startServer(root, options = {}) {
  const {port = 0, host = '127.0.0.1', cert, key} = typeof options === 'number' ? {port: options} : options;
  const base = resolve(root);
  const sent = new Map();  // path -> bytes on the wire
  const requests = [];  // {path, bytes, at}: each answer, with the time (ms since 1970) its request came
  const compressed = new Map();  // file -> {mtime, body}
  const handler = async (request, response) => {
    const at = Date.now();
    try {
      const url = new URL(request.url, 'http://localhost');
      let path = decodeURIComponent(url.pathname);
      if (path.endsWith('/')) path += 'index.html';
      const file = normalize(join(base, path));
      if (file !== base && !file.startsWith(base + sep)) throw Object.assign(new Error('outside'), {code: 'ENOENT'});
      const info = await stat(file);
      if (!info.isFile()) throw Object.assign(new Error('not a file'), {code: 'ENOENT'});
      const etag = `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}"`;
      const headers = {
        'Content-Type': types[extname(file)] || 'application/octet-stream',
        'Cache-Control': cacheControl(path),
        'ETag': etag,
        'Vary': 'Accept-Encoding',
        'X-Content-Type-Options': 'nosniff',
      };
      if (request.headers['if-none-match'] === etag) {
        response.writeHead(304, headers);
        response.end();
        requests.push({path, bytes: 0, at, status: 304});
        return;
      }
      let body = await readFile(file);
      if (!stored.has(extname(file)) && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
        let cached = compressed.get(file);
        if (!cached || cached.mtime !== info.mtimeMs) {
          cached = {mtime: info.mtimeMs, body: gzipSync(body, {level: 9})};
          compressed.set(file, cached);
        }
        body = cached.body;
        headers['Content-Encoding'] = 'gzip';
      }
      headers['Content-Length'] = body.length;
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : body);
      sent.set(path, (sent.get(path) || 0) + body.length);
      requests.push({path, bytes: body.length, at});
    } catch (error) {
      response.writeHead(error.code === 'ENOENT' ? 404 : 500, {'Content-Type': 'text/plain', 'Cache-Control': 'no-cache'});
      response.end(error.code === 'ENOENT' ? 'not found\n' : 'error\n');
    }
  };
  const server = cert ? createHttpsServer({cert, key}, handler) : createHttpServer(handler);
  return new Promise((ready, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => ready({server, port: server.address().port, sent, requests}));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [root = 'build/web', port = '8080', host = '127.0.0.1', certFile, keyFile] = process.argv.slice(2);
  const cert = certFile ? readFileSync(certFile) : undefined;
  const key = keyFile ? readFileSync(keyFile) : undefined;
  const started = await startServer(root, {port: Number(port), host, cert, key});
  console.log(`serving ${root} on ${cert ? 'https' : 'http'}://${host}:${started.port}/ (Ctrl+C stops)`);
}
