// Serves out/web/ (or the folder given) on a local port: `node scripts/web-serve.mjs [PORT] [DIR] [--local]`.
// Without --local it listens on every interface, so a phone on the same network can open it.
import { createServer } from 'node:http';
import { createHash } from 'node:crypto';
import { readFile, stat } from 'node:fs/promises';
import { gzipSync } from 'node:zlib';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
  '.ttf': 'font/ttf',
};
// A file named with its content's hash (scripts/web-pack.mjs) never changes:
// the browser may keep it for a year without asking again. Every other file
// (the page, its service worker, the manifest) is asked for again at each use,
// and answered "unchanged" (304) when the browser's copy has its validator.
const hashedName = /\.[0-9a-f]{16}\.[a-z]+$/;
// The page is cross-origin isolated (it loads nothing from elsewhere): the
// browser then gives it its finest clock (performance.now to a few
// microseconds instead of a tenth of a millisecond), which the page's own
// frame timings need.
const isolation = { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' };
const cacheControl = (file) => (hashedName.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache');

// Each file's body, its gzip-compressed copy and its validator (a hash of its
// content), kept while the file is unchanged: the page is some 4.6 MB as built
// and 1.3 MB compressed, which a phone on Wi-Fi notices.
const kept = new Map();
async function contentOf(file) {
  const { mtimeMs, size } = await stat(file);
  const known = kept.get(file);
  if (known && known.mtimeMs === mtimeMs && known.size === size) return known;
  const body = await readFile(file);
  const entry = { mtimeMs, size, body, gzip: gzipSync(body, { level: 9 }),
    etag: `"${createHash('sha256').update(body).digest('base64url').slice(0, 22)}"` };
  kept.set(file, entry);
  return entry;
}

/// Serves the files inside `dir` on `port` (0 = any free one) of `host`; resolves to the listening server.
/// `onSent(path, bytes)`, when given, hears of every answer and the body bytes it carried.
export function serve(dir, port, host, onSent = () => {}) {
  const root = resolve(dir);
  const server = createServer(async (req, res) => {
    const answer = (status, headers = {}, body = undefined) => {
      res.writeHead(status, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
      onSent(req.url, req.method === 'HEAD' || !body ? 0 : body.length);
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') return answer(405, { Allow: 'GET, HEAD' });
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      return answer(400);  // a malformed address
    }
    if (path.includes('\0')) return answer(400);
    const file = normalize(join(root, path === '/' ? 'index.html' : path));
    // Only files inside the served folder.
    if (file !== root && !file.startsWith(root + sep)) return answer(403);
    let content;
    try {
      content = await contentOf(file);
    } catch {
      return answer(404);
    }
    const headers = { 'Content-Type': types[extname(file)] || 'application/octet-stream',
      'Cache-Control': cacheControl(file), ETag: content.etag, Vary: 'Accept-Encoding', ...isolation };
    const known = (req.headers['if-none-match'] || '').split(',').map((t) => t.trim().replace(/^W\//, ''));
    if (known.includes(content.etag)) return answer(304, headers);
    const gzip = /\bgzip\b/.test(req.headers['accept-encoding'] || '');
    if (gzip) headers['Content-Encoding'] = 'gzip';
    answer(200, headers, gzip ? content.gzip : content.body);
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
