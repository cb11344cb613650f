// Serves out/web/ (or the folder given) on a local port: `node scripts/web-serve.mjs [PORT] [DIR] [--local]`.
// Without --local it listens on every interface, so a phone on the same network can open it.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { gzipSync } from 'node:zlib';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png',
};

// Compressed copies by file, kept while the file is unchanged: the page is some
// 4.6 MB as built and 1.3 MB compressed, which a phone on Wi-Fi notices.
const compressed = new Map();
async function gzipped(file) {
  const { mtimeMs, size } = await stat(file);
  const kept = compressed.get(file);
  if (kept && kept.mtimeMs === mtimeMs && kept.size === size) return kept.body;
  const body = gzipSync(await readFile(file), { level: 9 });
  compressed.set(file, { mtimeMs, size, body });
  return body;
}

/// Serves the files inside `dir` on `port` (0 = any free one) of `host`; resolves to the listening server.
export function serve(dir, port, host) {
  const root = resolve(dir);
  const server = createServer(async (req, res) => {
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end();  // a malformed address
      return;
    }
    const file = normalize(join(root, path === '/' ? 'index.html' : path));
    // Only files inside the served folder.
    if (file !== root && !file.startsWith(root + sep)) {
      res.writeHead(403).end();
      return;
    }
    try {
      const headers = { 'Content-Type': types[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache',
        Vary: 'Accept-Encoding' };
      const gzip = /\bgzip\b/.test(req.headers['accept-encoding'] || '');
      const body = gzip ? await gzipped(file) : await readFile(file);
      if (gzip) headers['Content-Encoding'] = 'gzip';
      res.writeHead(200, headers);
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((done) => server.listen(port, host, () => done(server)));
}

if (import.meta.url === pathToFileURL(resolve(process.argv[1])).href) {
  const args = process.argv.slice(2);
  const local = args.includes('--local');
  const [portArg, dirArg] = args.filter((a) => a !== '--local');
  const root = resolve(dirArg || 'out/web');
  const server = await serve(root, Number(portArg || 8080), local ? '127.0.0.1' : '0.0.0.0');
  const { port } = server.address();
  console.log(`web: serving ${root} at http://localhost:${port}/ (on a phone: http://<this machine's address>:${port}/)`);
}
