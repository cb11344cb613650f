// Turns emscripten's output into the page as served: `node scripts/web-pack.mjs FROM OUT`.
//
// The program's files (index.js, index.wasm, index.data) get their content's
// hash in their names, so a browser may keep them for good: a new build has
// new names. What names a build (index.html, its service worker sw.js, the
// manifest and the icons) keeps its name and is checked again at each start.
// The service worker precaches this one build's files under the build's id.
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { colours, drawIcon } from './web-icons.mjs';

const [from, out] = process.argv.slice(2).map((p) => resolve(p));
const here = new URL('.', import.meta.url).pathname;
const hashOf = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, 16);

/// name -> bytes of everything the page is made of.
const files = new Map();
/// What the page's loader needs: the hashed names and the sizes it shows progress over.
const build = {};
for (const [key, ext] of [['js', 'js'], ['wasm', 'wasm'], ['data', 'data']]) {
  const bytes = readFileSync(join(from, `index.${ext}`));
  const name = `index.${hashOf(bytes)}.${ext}`;
  files.set(name, bytes);
  build[key] = { name, bytes: bytes.length };
}

// The game's font is served beside the program rather than in its data: the
// page's loading screen shows its text in it, and writes it where the game
// reads it (engine/render/Font.cpp) before the program starts.
const fontPath = '/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf';
{
  const bytes = readFileSync(fontPath);
  const name = `DejaVuSans-Bold.${hashOf(bytes)}.ttf`;
  files.set(name, bytes);
  build.font = { name, bytes: bytes.length, path: fontPath };
}

const icons = [192, 512].map((size) => ({ src: `icon-${size}.png`, sizes: `${size}x${size}`, type: 'image/png' }));
for (const icon of icons) files.set(icon.src, drawIcon(Number(icon.sizes.split('x')[0])));
files.set('apple-touch-icon.png', drawIcon(180));
const manifest = {
  name: 'Quiver',
  short_name: 'Quiver',
  description: 'Swipe to aim, lift to shoot.',
  start_url: './',
  scope: './',
  display: 'standalone',
  orientation: 'portrait',
  background_color: colours.blue,
  theme_color: colours.blue,
  // The drawing stays inside the middle circle, so the same image serves a masked icon.
  icons: [...icons, { ...icons[1], purpose: 'maskable' }],
};
files.set('manifest.webmanifest', Buffer.from(JSON.stringify(manifest, null, 2) + '\n'));

// The page: emscripten's script tag goes (the page loads the program itself,
// once its data is in) and the build's names go into the page.
let html = readFileSync(join(from, 'index.html'), 'utf8');
const scriptTag = /<script async type="text\/javascript" src="index\.js"><\/script>\n?/;
const buildSlot = '<script type="application/json" id="build">{}</script>';
if (!scriptTag.test(html) || !html.includes(buildSlot)) {
  console.error(`web-pack: ${join(from, 'index.html')} lacks emscripten's script tag or the build slot (${buildSlot})`);
  process.exit(1);
}
// The build's id: a hash over every file's name and content but the page's own.
const id = createHash('sha256');
for (const [name, bytes] of [...files].sort(([a], [b]) => a.localeCompare(b))) id.update(name).update(bytes);
const workerCode = readFileSync(join(here, '../web/sw.js'), 'utf8');
id.update(html).update(workerCode);
build.id = id.digest('hex').slice(0, 16);
html = html.replace(scriptTag, '').replace(buildSlot, buildSlot.replace('{}', JSON.stringify(build)));
files.set('index.html', Buffer.from(html));

// The service worker precaches the page's start address and every file above.
const precached = ['./', ...[...files.keys()].filter((n) => n !== 'index.html')];
const worker = `const build = ${JSON.stringify(build.id)};\nconst precached = ${JSON.stringify(precached)};\n${workerCode}`;
files.set('sw.js', Buffer.from(worker));

// The whole folder is replaced, so no file of an older build is left to serve.
rmSync(out, { recursive: true, force: true });
mkdirSync(out, { recursive: true });
for (const [name, bytes] of files) writeFileSync(join(out, name), bytes);
console.log(`web-pack: build ${build.id}, ${readdirSync(out).length} files in ${out}`);
