// A small static server for build/web on 127.0.0.1: the right types for WebAssembly and the data
// package, gzip when the browser takes it, no caching (a rebuild shows at once), and a count of the
// bytes sent per file, which the smoke test reads as the download size.
//   node tools/web-server.mjs DIR [PORT]
import {createServer} from 'node:http';
import {readFile, stat} from 'node:fs/promises';
import {extname, join, normalize, resolve, sep} from 'node:path';
import {gzipSync} from 'node:zlib';
import {fileURLToPath} from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.ttf': 'font/ttf', '.png': 'image/png',
  '.json': 'application/json',
};

export function startServer(root, port = 0) {
  const base = resolve(root);
  const sent = new Map();  // path -> bytes on the wire
  const compressed = new Map();  // file -> {mtime, body}
  const server = createServer(async (request, response) => {
    try {
      const url = new URL(request.url, 'http://127.0.0.1');
      let path = decodeURIComponent(url.pathname);
      if (path.endsWith('/')) path += 'index.html';
      const file = normalize(join(base, path));
      if (file !== base && !file.startsWith(base + sep)) throw Object.assign(new Error('outside'), {code: 'ENOENT'});
      const info = await stat(file);
      if (!info.isFile()) throw Object.assign(new Error('not a file'), {code: 'ENOENT'});
      let body = await readFile(file);
      const headers = {'Content-Type': types[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store'};
      if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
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
    } catch (error) {
      response.writeHead(error.code === 'ENOENT' ? 404 : 500, {'Content-Type': 'text/plain'});
      response.end(error.code === 'ENOENT' ? 'not found\n' : 'error\n');
    }
  });
  return new Promise((ready, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => ready({server, port: server.address().port, sent}));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const root = process.argv[2] || 'build/web';
  const {port} = await startServer(root, Number(process.argv[3] || 8080));
  console.log(`serving ${root} on http://127.0.0.1:${port}/ (Ctrl+C stops)`);
}
