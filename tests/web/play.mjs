// Plays the browser build in headless Chromium emulating a phone: checks what
// the page's server answers, taps through the start panel, aims by swiping the
// marker onto the enemies and shoots by lifting the finger until the first
// stage clears, then reloads the page and checks the save survived. A second
// tab of the page, opened while the first plays, must only read the save: its
// play and its reload leave the first tab's save as it was, and while it is in
// front the first tab's sound is suspended. The page must be installable as an
// app; a second start comes from its cache, an offline one plays, and a new
// build arrives whole at the start after the old one's last page. Held
// sideways the page pauses under its "turn your phone upright" screen; without
// WebGL 2 it says so. The runner courses are won by touch, each to its
// result panel with a star: runner002 by lines drawn where they save rivals,
// runner005 by the floating joystick steered through the balls into the goal.
// Then measures the stress stage's frame cost in the page against the native
// bench_stress when a native build is given, and the frame rate of the game's
// pages beside a trivial WebGL 2 page (frames.mjs).
//
//   node tests/web/play.mjs [--out DIR] [--native-bench PATH/bench_stress]
//
// Every wait is on the game's own state, read through the page's read-only
// hook, and bounded in game time (the page steps a fixed 1/60 s of game time
// per browser frame, so a slow machine only makes the run longer); a generous
// wall-clock bound (QUIVER_WEB_WAIT_SECONDS, default 300 per wait) ends a page
// that stopped running. Exit status 0 when everything held; one line per
// failure otherwise.
import { execFileSync, spawn } from 'node:child_process';
import { request } from 'node:http';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { brotliCompressSync, constants as zlibConstants, gzipSync, inflateSync } from 'node:zlib';
import { join, resolve } from 'node:path';
import puppeteer from 'puppeteer-core';
import { serve } from '../../scripts/web-serve.mjs';
import { measureFrames, percentiles } from './frames.mjs';

const argValue = (name) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : undefined;
};
const shots = resolve(argValue('--out') || 'out/web-test');
const nativeBench = argValue('--native-bench');
const page_dir = resolve(argValue('--page') || 'out/web');
mkdirSync(shots, { recursive: true });
const wallSeconds = Number(process.env.QUIVER_WEB_WAIT_SECONDS || 300);
const verbose = Boolean(process.env.QUIVER_WEB_VERBOSE);
const failures = [];
const check = (ok, what) => {
  if (!ok) failures.push(what);
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  return ok;
};
const note = (text) => console.log(`  ${text}`);

function findChromium() {
  if (process.env.CHROMIUM && existsSync(process.env.CHROMIUM)) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try { return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim(); } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (set CHROMIUM)');
}

// ---- the phone and the game's screen ----

// 390 x 844 CSS pixels at 3 device pixels each, touch only.
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const userAgent =
  'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120 Mobile Safari/537.36';
// The game's 720 x 1280 image letterboxed into the page; game pixels have y up.
const scale = Math.min(phone.width / 720, phone.height / 1280);
const left = (phone.width - 720 * scale) / 2, top = (phone.height - 1280 * scale) / 2;
const toPage = (gx, gy) => ({ x: left + gx * scale, y: top + (1280 - gy) * scale });

// The marker slides 0.5 x 6 / 60 units per game pixel the finger moves, turned by the camera's heading.
const unitsPerPixel = (0.5 * 6) / 60;
// An enemy's chest, where an arrow should cross it, above its feet.
const enemyChest = 1.15;
const gravityY = -9.81;
// Frames from the finger's lift to the arrow leaving the bow (the release is read,
// the bow shoots in its next frame, the arrow launches at the next physics step).
const releaseFrames = 4;

// ---- the page ----

// What the server sent: answers and body bytes, counted from zero by each visit that measures them.
const sent = { answers: 0, bytes: 0, paths: [] };
const server = await serve(page_dir, 0, '127.0.0.1', (path, bytes) => {
  ++sent.answers;
  sent.bytes += bytes;
  sent.paths.push(path);
});
const countSent = () => Object.assign(sent, { answers: 0, bytes: 0, paths: [] });
const base = `http://127.0.0.1:${server.address().port}/`;
const profile = mkdtempSync(join(tmpdir(), 'quiver-chromium-'));
const flags = ['--headless=new', '--disable-gpu-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--ignore-gpu-blocklist', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required',
  // A loaded machine must not make the browser throttle the page's frames.
  '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
  '--disable-backgrounding-occluded-windows'];
if (process.getuid?.() === 0) flags.push('--no-sandbox');  // Chromium refuses to start as root otherwise
let browser = null;
const profiles = [profile], servers = [server];
/// Leaves no browser or profile behind, however the run ends.
async function cleanUp() {
  await browser?.close().catch(() => {});
  browser = null;
  for (const s of servers) s.close();
  for (const p of profiles) rmSync(p, { recursive: true, force: true });
}
/// Chromium on its own profile with `extra` flags, ending with the test.
const launch = (extra = [], userDataDir = profile) => puppeteer.launch({ executablePath: findChromium(),
  args: [...flags, ...extra], userDataDir,
  // Over a pipe, the browser also ends when this program does.
  pipe: true, headless: 'new', defaultViewport: phone, protocolTimeout: wallSeconds * 2000 });
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => cleanUp().then(() => process.exit(1)));
for (const event of ['unhandledRejection', 'uncaughtException']) {
  process.on(event, (e) => {
    console.error(`web test: ${e?.stack || e}`);
    cleanUp().then(() => process.exit(1));
  });
}

// ---- 0. The server: types, caching and validators; malformed addresses refused ----

/// One request as a browser would not send it (the path exactly as given); resolves to status and headers.
const ask = (path, { method = 'GET', headers = {} } = {}) => new Promise((done, fail) => {
  const r = request({ host: '127.0.0.1', port: server.address().port, path, method, headers }, (res) => {
    let bytes = 0;
    res.on('data', (chunk) => { bytes += chunk.length; });
    res.on('end', () => done({ status: res.statusCode, headers: res.headers, bytes }));
  });
  r.on('error', fail);
  r.end();
});
{
  const built = readdirSync(page_dir);
  const wasmName = built.find((n) => /^index\.[0-9a-f]{16}\.wasm$/.test(n));
  check(Boolean(wasmName) && built.some((n) => /^index\.[0-9a-f]{16}\.data$/.test(n)),
    `the program's files carry their content's hash in their names (${built.join(' ')})`);
  const pageAnswer = await ask('/');
  check(pageAnswer.status === 200 && pageAnswer.headers['content-type'].startsWith('text/html') &&
    pageAnswer.headers['cache-control'] === 'no-cache' && Boolean(pageAnswer.headers.etag),
  `the page is asked again at every start, with a validator (${pageAnswer.headers['cache-control']}, ${pageAnswer.headers.etag})`);
  const unchanged = await ask('/', { headers: { 'If-None-Match': pageAnswer.headers.etag } });
  check(unchanged.status === 304 && unchanged.bytes === 0, `an unchanged page is answered 304 without a body (${unchanged.status})`);
  const wasm = await ask('/' + wasmName, { headers: { 'Accept-Encoding': 'gzip' } });
  check(wasm.status === 200 && wasm.headers['content-type'] === 'application/wasm' &&
    /max-age=31536000/.test(wasm.headers['cache-control']) && /immutable/.test(wasm.headers['cache-control']),
  `the hashed program is application/wasm, kept for a year (${wasm.headers['content-type']}; ${wasm.headers['cache-control']})`);
  const manifest = await ask('/manifest.webmanifest');
  check(manifest.headers['content-type'] === 'application/manifest+json', `the manifest's type (${manifest.headers['content-type']})`);
  for (const [path, status, method] of [['/%E0%A4%A', 400], ['/..%2f..%2fetc%2fpasswd', 403],
    ['/index.html%00.png', 400], ['/no-such-file', 404], ['/', 405, 'POST']]) {
    const answer = await ask(path, { method });
    check(answer.status === status, `${method || 'GET'} ${path} is answered ${status} (${answer.status})`);
  }
}

browser = await launch();

/// Watches each browser frame for the first frame of a stage (its start panel
/// takes taps from then on) and keeps the time by the page's clock, whose zero
/// is the start of the page's load.
function watchFirstStageFrame() {
  window.quiverFirstStageMs = null;
  // Headless Chromium in fullscreen no longer lets a page cancel touches, and
  // then drops the first move of every swipe; so the page's asks for
  // fullscreen are counted here, and granted without changing the screen.
  window.quiverFullscreenAsks = 0;
  Element.prototype.requestFullscreen = () => {
    ++window.quiverFullscreenAsks;
    return Promise.resolve();
  };
  // Every vibration the page asks for, as the game's pulse lengths.
  window.quiverVibrations = [];
  if (navigator.vibrate) {
    const vibrate = navigator.vibrate.bind(navigator);
    navigator.vibrate = (pattern) => { window.quiverVibrations.push(pattern); return vibrate(pattern); };
  }
  const look = () => {
    if (typeof Module !== 'undefined' && Module.calledRun) {
      const line = JSON.parse(Module.ccall('quiver_state', 'string', ['string'], ['GameManager.IsReady']));
      if ((line.objects || []).length > 0) {
        window.quiverFirstStageMs = performance.now();
        return;
      }
    }
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

async function newPage() {
  const page = await browser.newPage();
  await page.emulate({ viewport: phone, userAgent });
  await page.evaluateOnNewDocument(watchFirstStageFrame);
  page.on('pageerror', (e) => failures.push(`page error: ${e.message}`));
  page.consoleLines = [];
  page.on('console', (m) => {
    page.consoleLines.push(m.text());
    if (m.type() === 'error' || verbose) note(`console: ${m.text()}`);
  });
  return page;
}

/// The trace line of the page's last frame for these fields ("Type.field,...").
async function state(page, fields) {
  const text = await page.evaluate((f) => (typeof Module !== 'undefined' && Module.calledRun
    ? Module.ccall('quiver_state', 'string', ['string'], [f]) : '{"error": "not started"}'), fields);
  return JSON.parse(text);
}
const objectsOf = (line, type) => (line.objects || []).filter((o) => o.type === type && o.active);
const first = (line, type) => objectsOf(line, type)[0];
const nextBrowserFrame = (page) => page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));
/// The page's own timer of each frame's work, one sample per browser frame
/// (kept only when exactly one game frame ran since the last sample), after
/// `warmup` game frames; resolves once `count` samples are in.
const sampleFrames = (page, warmup, count) => page.evaluate((w, n) => new Promise((done) => {
  const times = [];
  let seen = Module.ccall('quiver_frames', 'number', [], []), skipped = 0;
  const start = seen;
  const sample = () => {
    const frame = Module.ccall('quiver_frames', 'number', [], []);
    if (frame > start + w) {
      if (frame === seen + 1) times.push(Module.ccall('quiver_frame_ms', 'number', [], []));
      else skipped += Math.max(0, frame - seen - 1);
    }
    seen = frame;
    if (times.length < n) requestAnimationFrame(sample); else done({ times, skipped });
  };
  requestAnimationFrame(sample);
}), warmup, count);

/// Polls the page once a browser frame until `test(line)` holds; null when
/// `gameSeconds` of game time (or the wall-clock bound) passed first.
async function until(page, fields, test, gameSeconds) {
  const wallEnd = Date.now() + wallSeconds * 1000;
  let startTime = null;
  for (;;) {
    const line = await state(page, fields);
    if (!line.error) {
      if (test(line)) return line;
      startTime ??= line.time;
      if (line.time - startTime > gameSeconds) return null;
    }
    if (Date.now() > wallEnd) return null;
    await nextBrowserFrame(page);
  }
}
/// Lets a page without the game settle: a few of its browser frames.
async function gameless(tab) {
  for (let i = 0; i < 10; ++i) await nextBrowserFrame(tab);
}
/// Waits until the game has run `n` more frames.
async function gameFrames(page, n) {
  const from = (await state(page, 'GameManager.IsReady')).frame;
  return until(page, 'GameManager.IsReady', (l) => l.frame >= from + n, n / 10 + 5);
}

/// Opens (or reloads) the page and waits until a stage's first frame has run.
async function open(page, query, reload = false) {
  const asked = Date.now();
  if (reload) await page.reload({ waitUntil: 'load', timeout: wallSeconds * 1000 });
  else await page.goto(base + query, { waitUntil: 'load', timeout: wallSeconds * 1000 });
  await page.waitForFunction(() => window.quiverFirstStageMs !== null, { timeout: wallSeconds * 1000, polling: 100 });
  const line = await state(page, 'GameManager.IsReady');
  const firstStageMs = await page.evaluate(() => window.quiverFirstStageMs);
  return { line, firstStageMs, wallMs: Date.now() - asked };
}

/// The colour [r, g, b] the page shows at CSS point (x, y), from a screenshot of that one point.
async function pixelAt(tab, x, y) {
  const png = await tab.screenshot({ clip: { x, y, width: 1, height: 1 } });
  // The image's first pixel comes out of every PNG row filter as stored (it has no neighbours).
  const idat = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at), type = png.toString('latin1', at + 4, at + 8);
    if (type === 'IDAT') idat.push(png.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const rows = inflateSync(Buffer.concat(idat));
  return [rows[1], rows[2], rows[3]];  // after the first row's filter byte; 8-bit RGB or RGBA
}

// ---- the finger ----

let finger = null;  // page point of the finger while it is down
async function press(page, at) {
  finger = at;
  await page.touchscreen.touchStart(at.x, at.y);
}
async function moveFinger(page, by) {
  finger = { x: finger.x + by.x, y: finger.y + by.y };
  await page.touchscreen.touchMove(finger.x, finger.y);
}
async function lift(page) {
  finger = null;
  await page.touchscreen.touchEnd();
}
/// A tap the game sees as one press and one release in separate frames.
async function tap(page, gx, gy) {
  await press(page, toPage(gx, gy));
  await gameFrames(page, 2);
  await lift(page);
  await gameFrames(page, 2);
}

// ---- aiming ----

/// Where an enemy will stand `seconds` from now (it walks along -Z, maybe weaving).
function enemyAt(e, seconds) {
  if (e.status !== 'Walk') return e.position;
  const [x, y, z] = e.position;
  const wx = e.ampX ? e.orgX + e.ampX * Math.sin(e.theta + e.angRatio * Math.PI * seconds) : x;
  return [wx, y, z - e.speedZ * seconds];
}

/// The marker (world X, Z) whose arrow crosses height `height` at ground
/// point `at`: the bow aims at the marker on a path that leaves the tip at a
/// fixed horizontal speed and comes down to height 0 below the marker.
function markerFor(tip, speed, at, height) {
  const dx = at[0] - tip[0], dz = at[2] - tip[2];
  const distance = Math.hypot(dx, dz);
  // heightAt(reach, distance) = height, times reach: a reach^2 + b reach + c = 0, one positive root.
  const v2 = speed * speed;
  const a = (-gravityY * distance) / (2 * v2);
  const b = tip[1] + (gravityY * distance * distance) / (2 * v2) - height;
  const c = -tip[1] * distance;
  const reach = (-b + Math.sqrt(b * b - 4 * a * c)) / (2 * a);
  return [tip[0] + (dx / distance) * reach, tip[2] + (dz / distance) * reach];
}

const playFields = 'GameManager.IsReady,GameManager.IsClear,MarkerControl.position,MarkerControl.isTouched,' +
  'BowControl.position,BowControl.IsReady,BowControl.arwSpeed,BowControl.OffsetTip,CameraControl.eulerAngles,' +
  'TarEnemy.position,TarEnemy.status,TarEnemy.life,TarEnemy.speedZ,TarEnemy.ampX,TarEnemy.orgX,TarEnemy.theta,' +
  'TarEnemy.angRatio,ArrowControl.status,ResultControl.layer,GameOverControl.layer';
const walking = (line) => objectsOf(line, 'TarEnemy').filter((e) => e.life > 0 && (e.status === 'Walk' || e.status === 'Freeze' || e.status === 'Idle'));
const flying = (line) => objectsOf(line, 'ArrowControl').filter((a) => a.status === 'Fly').length;
const ended = (line) => objectsOf(line, 'ResultControl').length + objectsOf(line, 'GameOverControl').length > 0;

/// Game pixels the finger must travel for the marker to move by world (dx, dz).
function swipeFor(line, dx, dz) {
  const yaw = ((first(line, 'CameraControl')?.eulerAngles?.[1] ?? 0) * Math.PI) / 180;
  // The marker moves along the swipe (x, 0, y) turned by the yaw about +Y: undo the turn.
  const c = Math.cos(yaw), s = Math.sin(yaw);
  return { x: (c * dx - s * dz) / unitsPerPixel, y: (s * dx + c * dz) / unitsPerPixel };
}

/// Presses, slides the marker onto where `enemyId` will be when the arrow
/// arrives, checking after each move where the marker went, and lifts.
/// Returns the game time of the release, or null when the aim did not settle.
async function aimAndShoot(page, enemyId, frameDt, beforeLift = async () => {}) {
  await press(page, toPage(360, 420));
  if (!await until(page, playFields, (l) => first(l, 'MarkerControl')?.isTouched, 3)) {
    await lift(page);
    return null;
  }
  for (let step = 0; step < 30; ++step) {
    const line = await state(page, playFields);
    const enemy = objectsOf(line, 'TarEnemy').find((e) => e.id === enemyId);
    const bow = first(line, 'BowControl'), marker = first(line, 'MarkerControl');
    if (!enemy || enemy.life <= 0 || !bow || !marker || line.objects.find((o) => o.type === 'GameManager')?.IsClear) break;
    const tip = [bow.position[0] + bow.OffsetTip[0], bow.position[1] + bow.OffsetTip[1], bow.position[2] + bow.OffsetTip[2]];
    // Lead it by the moves still to come, the release and the flight.
    let arrival = (releaseFrames + 2) * frameDt, at = enemy.position;
    for (let i = 0; i < 4; ++i) {
      at = enemyAt(enemy, arrival);
      arrival = (releaseFrames + 2) * frameDt + Math.hypot(at[0] - tip[0], at[2] - tip[2]) / bow.arwSpeed;
    }
    const [wx, wz] = markerFor(tip, bow.arwSpeed, at, at[1] + enemyChest);
    const px = swipeFor(line, wx - marker.position[0], wz - marker.position[2]);
    // The page reports whole CSS pixels to the game; a move under one is too small to make.
    const move = { x: Math.round(px.x * scale), y: Math.round(-px.y * scale) };
    if (verbose) note(`aim step ${step}: marker ${marker.position.map((v) => v.toFixed(2))} wanted ${wx.toFixed(2)},${wz.toFixed(2)} move ${move.x},${move.y}`);
    if (move.x === 0 && move.y === 0) break;
    // Keep the finger on the page; the next step finishes a move cut short.
    move.x = Math.max(2 - finger.x, Math.min(phone.width - 2 - finger.x, move.x));
    move.y = Math.max(2 - finger.y, Math.min(phone.height - 2 - finger.y, move.y));
    await moveFinger(page, move);
    await gameFrames(page, 2);
  }
  await beforeLift();
  const released = (await state(page, 'GameManager.IsReady')).time;
  await lift(page);
  return released;
}

// ---- 1. A fresh visit boots into level 1 ----

const fixedStep = '?frame-dt=0.0166667';  // every browser frame steps 1/60 s of game time
const frameDt = 1 / 60;
/// The page's own marks of its start (ms from the start of the page's load): the
/// program compiled, the data in, the runtime ready, the first frame drawn.
const startMarks = (tab) => tab.evaluate(() => Object.fromEntries(performance.getEntriesByType('mark')
  .filter((m) => m.name.startsWith('quiver-')).map((m) => [m.name.slice('quiver-'.length), Math.round(m.startTime)])));
/// Waits until the page's service worker runs and controls it (its files kept for later starts).
const offlineReady = (tab) => tab.evaluate(() => navigator.serviceWorker.ready.then(() => new Promise((done) => {
  if (navigator.serviceWorker.controller) done(true);
  else navigator.serviceWorker.addEventListener('controllerchange', () => done(true), { once: true });
})));
let page = await newPage();
countSent();
const visit = await open(page, fixedStep);
check(visit.line.scene === 'stage001', `a fresh visit opens stage001 (opened ${visit.line.scene})`);
note(`first frame of the stage ${visit.firstStageMs.toFixed(0)} ms after the page began to load ` +
  `(${visit.wallMs} ms from the test's request)`);
visit.marks = await startMarks(page);
check(await offlineReady(page), 'the page\'s service worker runs and controls it');
visit.sent = { answers: sent.answers, bytes: sent.bytes };
note(`first visit: ${sent.bytes} bytes in ${sent.answers} answers (the service worker's copy included); ` +
  `start marks ${JSON.stringify(visit.marks)}`);
await gameFrames(page, 60);
await page.screenshot({ path: join(shots, 'start-panel.png') });
// Above and below the game's image, whose shape is not the phone's, the bars are the title's blue.
{
  const blue = [0x2a, 0x54, 0x9e];
  const bars = [await pixelAt(page, phone.width / 2, top / 2), await pixelAt(page, phone.width / 2, phone.height - top / 2)];
  check(top >= 4 && bars.every((c) => c.every((v, i) => Math.abs(v - blue[i]) <= 3)),
    `the bars round the game's image are the title's blue (${bars.map((c) => `rgb(${c})`).join(', ')})`);
}

// Held sideways, the page pauses the game under its "turn your phone upright" screen, and plays on upright.
const framesRun = (tab) => tab.evaluate(() => Module._quiver_frames());
const soundStates = (tab) => tab.evaluate(() => Module.audioContexts.map((c) => c.state));
const uprightShown = (tab) => tab.evaluate(() => getComputedStyle(document.getElementById('upright')).display !== 'none');
await page.setViewport({ ...phone, width: phone.height, height: phone.width });
await new Promise((done) => setTimeout(done, 500));
const sidewaysFrom = await framesRun(page);
for (let i = 0; i < 30; ++i) await nextBrowserFrame(page);
check(await uprightShown(page), 'held sideways, the page shows its "turn your phone upright" screen');
check(await framesRun(page) === sidewaysFrom, `held sideways, the game is paused (${await framesRun(page) - sidewaysFrom} frames ran)`);
check((await soundStates(page)).every((s) => s === 'suspended'), `held sideways, the sound is suspended (${await soundStates(page)})`);
await page.screenshot({ path: join(shots, 'landscape.png') });
await page.setViewport(phone);
check(await gameFrames(page, 10) !== null && !(await uprightShown(page)), 'held upright again, the game plays on');
check((await soundStates(page)).includes('running'), `held upright again, the sound plays (${await soundStates(page)})`);
// The cost of a drawn frame (the game's work and its drawing commands; the
// browser's own drawing runs elsewhere), on the start panel.
const drawn = percentiles((await sampleFrames(page, 0, 120)).times);
note(`stage001 drawn: CPU time per frame median ${drawn.medianMs.toFixed(2)} ms, p99 ${drawn.p99Ms.toFixed(2)} ms`);

// ---- 2. A tap starts play; swipes and lifts clear the stage ----

await tap(page, 360, 250);
check(await until(page, playFields, (l) => first(l, 'GameManager')?.IsReady, 10) !== null,
  'a tap outside the start panel starts play');
check(await page.evaluate(() => window.quiverFullscreenAsks) === 1, 'on a phone the first touch asks for the whole screen, once');

// A second tab of the page while the first plays: the first owns the save, so
// the second waits for it as long as a second desktop copy would, then says
// once that it only reads (the desktop's line, with the browser's folder).
const readOnlyLine = 'another running copy of the game is using /data; this run reads the save but never writes it';
const saidReadOnly = (tab) => tab.consoleLines.filter((t) => t.includes(readOnlyLine)).length;
const second = await newPage();
await second.bringToFront();
const secondVisit = await open(second, fixedStep);
check(secondVisit.line.scene === 'stage001', `a second tab opens stage001 as well (opened ${secondVisit.line.scene})`);
check(saidReadOnly(second) === 1, `a second tab of the page says once that it only reads the save (${saidReadOnly(second)} times)`);
check(saidReadOnly(page) === 0, 'the first tab owns the save (it never says it only reads)');
// A phone player who switches apps hears nothing of the game.
const hiddenState = await page.evaluate(() => document.visibilityState);
check(hiddenState === 'hidden' && (await soundStates(page)).every((s) => s === 'suspended'),
  `the first tab's sound is suspended while it is hidden (${hiddenState}: ${await soundStates(page)})`);
// Back on the first tab: leaving it paused the game, as leaving a phone app does; "Resume" plays on.
await page.bringToFront();
const paused = (l) => first(l, 'PauseControl')?.isPause;
check(await until(page, 'PauseControl.isPause', paused, 5) !== null, 'the first tab paused while the second was in front');
await tap(page, 360, 710);  // "Resume"
check(await until(page, 'PauseControl.isPause', (l) => !paused(l), 5) !== null, 'the first tab plays on after "Resume"');
check((await soundStates(page)).includes('running'), `shown again, the first tab's sound plays (${await soundStates(page)})`);

let shotsFired = 0, arrowsSeen = 0, hits = 0, misses = 0;
const stageEnd = Date.now() + wallSeconds * 4000;
for (let attempt = 0; attempt < 40 && Date.now() < stageEnd; ++attempt) {
  // The bow is ready (the marker shows) or the stage is over.
  const ready = await until(page, playFields,
    (l) => first(l, 'GameManager')?.IsClear || ended(l) || (first(l, 'BowControl')?.IsReady && walking(l).length > 0), 15);
  if (!ready || first(ready, 'GameManager')?.IsClear || ended(ready)) break;
  const target = walking(ready).sort((p, q) => p.position[2] - q.position[2])[0];
  const aimed = async () => {
    if (shotsFired === 0) await page.screenshot({ path: join(shots, 'aiming.png') });  // the flight line shows
  };
  const released = await aimAndShoot(page, target.id, frameDt, aimed);
  if (released === null) continue;
  ++shotsFired;
  if (shotsFired === 1) await page.screenshot({ path: join(shots, 'shot.png') });
  const launched = await until(page, playFields, (l) => flying(l) > 0, 1);
  if (launched) ++arrowsSeen;
  // The arrows come down (in the enemy or on the ground) within their flight.
  const landed = await until(page, playFields, (l) => flying(l) === 0, 4);
  const after = await until(page, playFields, (l) => {
    const e = objectsOf(l, 'TarEnemy').find((o) => o.id === target.id);
    return !e || e.life < target.life;
  }, 0.5);
  if (after) ++hits; else ++misses;
  note(`shot ${shotsFired} at enemy ${target.id} (z ${target.position[2].toFixed(1)}): ` +
    `${launched ? 'arrows flew' : 'no arrow flew'}, ${landed ? 'landed' : 'still flying'}, ${after ? 'hit' : 'missed'}`);
}
check(arrowsSeen > 0, `arrows fly after a swipe and a lift (${arrowsSeen} of ${shotsFired} shots)`);
check(hits > 0, `arrows hit the enemies they were aimed at (${hits} hits, ${misses} misses)`);
// The game's pulse lengths (game/feedback/Vibration.h): 12 ms a shot, 25 ms a hit.
const vibrations = await page.evaluate(() => window.quiverVibrations);
check(vibrations.includes(25), `the page asks the phone to vibrate at a hit (${vibrations.length} pulses: ${[...new Set(vibrations)]} ms)`);
const end = await until(page, playFields, ended, 15);
check(end !== null && objectsOf(end, 'ResultControl').length > 0, 'stage001 clears by touch (the result panel shows)');
await gameFrames(page, 120);
await page.screenshot({ path: join(shots, 'cleared.png') });

// ---- 3. The clear was kept: the browser's storage holds it ----

/// The save file as the page's IndexedDB holds it (not the page's copy in memory), or null.
const storedSave = (tab = page) => tab.evaluate(() => new Promise((done) => {
  const open = indexedDB.open('/data');
  open.onerror = () => done(null);
  open.onsuccess = () => {
    const db = open.result;
    if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); done(null); return; }
    const get = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').get('/data/dataz.json');
    get.onerror = () => { db.close(); done(null); };
    get.onsuccess = () => {
      db.close();
      try { done(JSON.parse(new TextDecoder().decode(get.result.contents))); } catch { done(null); }
    };
  };
}));
const keptFor = Date.now() + 30000;
let stored = null;
while (Date.now() < keptFor && !((stored = await storedSave())?.clearstage?.int >= 0)) await gameFrames(page, 10);
check(stored?.clearstage?.int === 0, `the browser's storage holds the clear of level 1 (${JSON.stringify(stored?.clearstage)})`);

// ---- 4. The second tab's play and reload leave that save as it is; a reload of the first opens level 2 ----

/// Waits until `tab` shows `scene` (within `seconds` of game time).
const inScene = (tab, scene, seconds) => until(tab, 'GameManager.IsReady', (l) => l.scene === scene, seconds);
// The second tab still holds the save as it was before the clear (nothing
// cleared, no coins). Leaving its options saves everything it holds, which
// would undo the first tab's clear if it were written.
await second.bringToFront();
await gameFrames(second, 60);
await tap(second, 580, 130);  // "Options"
check(await inScene(second, 'Option', 10) !== null, 'the second tab opens its options');
await gameFrames(second, 30);
await tap(second, 360, 130);  // leaving the options saves them
check(await inScene(second, 'stage001', 10) !== null, 'the second tab leaves its options for stage001');
await gameFrames(second, 60);
/// The progress in a save: what the second tab would undo if it wrote.
const progressOf = (save) => JSON.stringify({ clearstage: save?.clearstage, coins: save?.coins });
const kept = progressOf(stored);
const afterPlay = progressOf(await storedSave(second));
check(afterPlay === kept, `the first tab's save is kept after the second tab's play (${afterPlay})`);
// Reloaded, it waits and reads only again, now reading what the first tab saved.
second.consoleLines = [];
const secondReloaded = await open(second, fixedStep, true);
check(secondReloaded.line.scene === 'stage002',
  `the second tab, reloaded, reads the first tab's progress (opened ${secondReloaded.line.scene})`);
check(saidReadOnly(second) === 1, 'the second tab, reloaded, again says once that it only reads the save');
await gameFrames(second, 30);
await second.close();
const afterClose = progressOf(await storedSave());
check(afterClose === kept, `the first tab's save is kept after the second tab's reload and close (${afterClose})`);
await page.bringToFront();
const reloaded = await open(page, fixedStep, true);
check(reloaded.line.scene === 'stage002', `after a reload the saved progress opens stage002 (opened ${reloaded.line.scene})`);
await gameFrames(page, 60);
await page.screenshot({ path: join(shots, 'reloaded.png') });

// ---- 4b. An app: installable, started again from its cache, played offline ----

{
  const cdp = await page.target().createCDPSession();
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  check(installabilityErrors.length === 0, `the browser can install the page as an app (${JSON.stringify(installabilityErrors)})`);
  const { errors } = await cdp.send('Page.getAppManifest');
  check(errors.length === 0, `the manifest reads without errors (${JSON.stringify(errors)})`);
  await cdp.detach();
}
// A second start, as a player opening the app again: the first tab closed, a new
// one, everything from the cache. The new tab plays on for the rest of the test.
await page.close();
const again = await newPage();
countSent();
const secondStart = await open(again, fixedStep);
secondStart.marks = await startMarks(again);
secondStart.sent = { answers: sent.answers, bytes: sent.bytes };
secondStart.load = loadavg()[0];
check(secondStart.line.scene === 'stage002', `the second start opens stage002 (opened ${secondStart.line.scene})`);
check(sent.bytes === 0, `the second start downloads nothing (${sent.bytes} bytes in ${sent.answers} answers: ${sent.paths.join(' ')})`);
// Printed against its target, not checked: on this machine it holds with room when
// the machine is quiet, but other work on the machine moves it by a third and more.
const secondStartTargetMs = 300;
const secondFrameMs = secondStart.marks['first-frame'];
note(`second start: first frame drawn ${secondFrameMs} ms after the page began to load ` +
  `(target ${secondStartTargetMs} ms: ${secondFrameMs <= secondStartTargetMs ? 'met' : 'NOT met'}; ` +
  `load average ${secondStart.load.toFixed(1)}), its stage ${secondStart.firstStageMs.toFixed(0)} ms ` +
  `(start marks ${JSON.stringify(secondStart.marks)})`);
// Offline, the server stopped too: the reload comes from the service worker alone, and plays.
const port = server.address().port;
await again.setOfflineMode(true);
await new Promise((done) => {
  server.close(done);
  server.closeAllConnections();
});
const offline = await open(again, fixedStep, true);
check(offline.line.scene === 'stage002', `offline, a reload opens stage002 from the page's cache (${offline.line.scene})`);
await gameFrames(again, 30);
await tap(again, 360, 250);
check(await until(again, 'GameManager.IsReady', (l) => first(l, 'GameManager')?.IsReady, 10) !== null, 'offline, a tap starts play');
await again.setOfflineMode(false);

// A new build: the same files but for the page (a mark) and its worker's build
// id, as a rebuild's would differ, served on the same address.
const nextBuild = mkdtempSync(join(tmpdir(), 'quiver-next-build-'));
profiles.push(nextBuild);  // removed at the end with the profiles
for (const name of readdirSync(page_dir)) writeFileSync(join(nextBuild, name), readFileSync(join(page_dir, name)));
const nextMark = '<!-- the next build -->';
writeFileSync(join(nextBuild, 'index.html'), readFileSync(join(page_dir, 'index.html'), 'utf8').replace('</body>', `${nextMark}\n</body>`));
writeFileSync(join(nextBuild, 'sw.js'),
  readFileSync(join(page_dir, 'sw.js'), 'utf8').replace(/^const build = "([0-9a-f]+)";/m, 'const build = "$1-next";'));
servers.push(await serve(nextBuild, port, '127.0.0.1', (path, bytes) => {
  ++sent.answers;
  sent.bytes += bytes;
  sent.paths.push(path);
}));
const showsNext = (tab) => tab.evaluate((mark) => document.documentElement.outerHTML.includes(mark), nextMark);
const cacheNames = (tab) => tab.evaluate(() => caches.keys());
// The open page keeps its build; the browser fetches the new one beside it.
const oldCaches = await cacheNames(again);
await open(again, fixedStep, true);
const waiting = await again.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => new Promise((done) => {
  const look = () => (r.waiting ? done(true) : setTimeout(look, 50));
  look();
})));
check(waiting && !(await showsNext(again)), 'a new build waits while a page of the old one is open');
await again.close();
// Started again with every page of the old build closed: the new build, whole.
let nextStart = null;
for (let attempt = 0; attempt < 5 && !nextStart; ++attempt) {
  const tab = await newPage();
  await open(tab, fixedStep);
  if (await showsNext(tab)) nextStart = tab;
  else await tab.close();
}
const newCaches = nextStart ? await cacheNames(nextStart) : [];
check(nextStart !== null && newCaches.length === 1 && !oldCaches.includes(newCaches[0]),
  `the next start opens the new build from its own cache, the old one dropped (${oldCaches} -> ${newCaches})`);
page = nextStart ?? await newPage();

// ---- 4c. The runner courses by touch: lines drawn between lanes, the floating joystick ----

/// The page point where the main camera shows world point [x, y, z], or null.
async function pageAt(tab, [x, y, z]) {
  const at = JSON.parse(await tab.evaluate((a, b, c) =>
    Module.ccall('quiver_screen_point', 'string', ['number', 'number', 'number'], [a, b, c]), x, y, z));
  return at && toPage(at[0], at[1]);
}
const endPanel = (l) => objectsOf(l, 'ResultControl').length > 0 || objectsOf(l, 'GameOverControl').length > 0;
const panelName = (l) => (objectsOf(l, 'ResultControl').length ? 'result' : 'game-over');
// Undrawn (?headless), as the stress stage: touch still reaches the game, and the courses run faster.
const runnerQuery = (scene) => `?scene=${scene}&frame-dt=${frameDt}&headless`;
/// The solid boxes in "Obstacle" (barriers, crates) as world rectangles on the ground, read once: they never move.
async function obstaclesOf(tab) {
  const line = await state(tab, 'BoxCollider.position,BoxCollider.size,BoxCollider.layer,BoxCollider.isTrigger');
  return objectsOf(line, 'BoxCollider').filter((b) => b.layer === 'Obstacle' && !b.isTrigger)
    .map((b) => ({ x: b.position[0], z: b.position[2], halfX: b.size[0] / 2, halfZ: b.size[2] / 2 }));
}
/// The stars the course's result shows, read from the course once it is decided.
const starsOf = (l) => first(l, 'RunnerCourse')?.Stars ?? 0;

// runner002: rivals start on the lanes at X -4, 0 and 4, each meeting a barrier in every wave's
// stretch; the lanes at X -2 and 2 are clear to the finish. A stroke from an outer rival lane to
// the clear lane beside it, drawn a little ahead of the rivals there and shortly before their
// barrier, sends them across; it is drawn only while no rival already on the clear lane would
// reach it within the line's life (the line would send that one back onto the barrier's lane).
{
  const lineLife = 5, rivalTopSpeed = 2.75;
  const fields = 'GameManager.IsReady,TouchOperate.lineSerial,RivalControl.position,RivalControl.status,' +
    'RunnerCourse.count,RunnerCourse.Stars,ResultControl.position,GameOverControl.position';
  await open(page, runnerQuery('runner002'));
  await tap(page, 360, 600);
  check(await until(page, fields, (l) => first(l, 'GameManager')?.IsReady, 10) !== null, 'runner002: a tap starts the race');
  const barriers = await obstaclesOf(page);
  const saving = [[-4, -2], [4, 2]];  // a rival lane and the clear lane beside it
  const done = new Set();  // barriers a line was laid before
  const onLane = (l, x, slack, statuses = ['Run']) => objectsOf(l, 'RivalControl')
    .filter((r) => statuses.includes(r.status) && Math.abs(r.position[0] - x) < slack);
  /// A stroke a player would draw: down on lane `fromX` at `z`, across to just past lane `toX`,
  /// every step aimed again at where the camera shows those points now. True when it laid a line.
  async function stroke(fromX, toX, z) {
    const before = first(await state(page, fields), 'TouchOperate')?.lineSerial ?? 0;
    const side = Math.sign(toX - fromX);
    await press(page, await pageAt(page, [fromX, 0, z]));
    await gameFrames(page, 1);
    const steps = 8;
    for (let i = 1; i <= steps; ++i) {
      const to = await pageAt(page, [fromX + (toX + side * 0.3 - fromX) * (i / steps), -0.02, z]);
      await moveFinger(page, { x: to.x - finger.x, y: to.y - finger.y });
      await gameFrames(page, 1);
    }
    await lift(page);
    return await until(page, fields, (l) => (first(l, 'TouchOperate')?.lineSerial ?? 0) > before, 0.2) !== null;
  }
  let strokes = 0, lines = 0;
  const crossed = new Set();
  let raceEnd = null;
  const wallEnd = Date.now() + wallSeconds * 1000;
  for (const startTime = (await state(page, fields)).time; ;) {
    const l = await state(page, fields);
    for (const r of objectsOf(l, 'RivalControl')) if (Math.abs(Math.abs(r.position[0]) - 2) < 0.3) crossed.add(r.id);
    if (endPanel(l) || l.time - startTime > 90 || Date.now() > wallEnd) { raceEnd = endPanel(l) ? l : null; break; }
    let drew = false;
    for (const [fromX, toX] of saving) {
      const lead = onLane(l, fromX, 0.3).sort((p, q) => q.position[2] - p.position[2])[0];
      if (!lead) continue;
      const z = lead.position[2];
      const barrier = barriers.filter((b) => Math.abs(b.x - fromX) < 0.5 && b.z > z && !done.has(b))
        .sort((p, q) => p.z - q.z)[0];
      if (!barrier || barrier.z - z > 6) continue;
      const lineZ = z + 1.8;
      if (lineZ > barrier.z - barrier.halfZ - 0.6) continue;
      const reach = rivalTopSpeed * (lineLife + 0.5);
      if (onLane(l, toX, 1.9, ['Run', 'Slide']).some((r) => r.position[2] < lineZ + 1 && r.position[2] > lineZ - reach)) continue;
      ++strokes;
      if (await stroke(fromX, toX, lineZ)) {
        ++lines;
        done.add(barrier);
      }
      drew = true;
      break;
    }
    if (!drew) await nextBrowserFrame(page);
  }
  note(`runner002: ${lines} lines from ${strokes} strokes`);
  check(lines > 0, `runner002: fingers drawn from a rival's lane to the next lay lines (${lines} of ${strokes} strokes)`);
  check(crossed.size > 0, `runner002: the lines send rivals across lanes (${crossed.size} on the clear lanes)`);
  check(raceEnd !== null && panelName(raceEnd) === 'result' && starsOf(raceEnd) >= 1,
    `runner002 ends on its result panel with a star (${raceEnd ? `${panelName(raceEnd)}, ${first(raceEnd, 'RunnerCourse')?.count} home, ` +
      `${starsOf(raceEnd)} stars, after ${raceEnd.time.toFixed(1)} s` : 'no end panel within 90 s'})`);
}
// runner005: the thumb holds the floating joystick for the whole course and tilts it, as a player
// does, towards the thickest bunch of loose balls ahead (the runner's ropes gather them), around
// the crates and off the course's edges, then into the goal; past the goal line it rests.
{
  const fields = 'GameManager.IsReady,PlayerControl.position,BallControl.position,BallControl.layer,GoalBlock.position,' +
    'RunnerCourse.count,RunnerCourse.Stars,ResultControl.position,GameOverControl.position';
  await open(page, runnerQuery('runner005'));
  await tap(page, 360, 300);
  const started = await until(page, fields, (l) => first(l, 'GameManager')?.IsReady, 10);
  check(started !== null, 'runner005: a tap starts the course');
  const crates = await obstaclesOf(page);
  const goal = first(started ?? {}, 'GoalBlock')?.position ?? [0, 0, 99.4];
  // The stick's reach (its background is 240 game pixels across) and the free half-width of the course.
  const stickRadius = 120 * scale, edgeX = 4.6;
  // How far the runner and the ropes beside it must keep from a crate.
  const keepX = 0.9, keepZ = 0.6;
  const blocked = (x, z) => Math.abs(x) > edgeX ||
    crates.some((c) => Math.abs(x - c.x) < c.halfX + keepX && Math.abs(z - c.z) < c.halfZ + keepZ);
  const headings = Array.from({ length: 13 }, (_, i) => (i - 6) * 15);
  const way = (degrees) => [Math.sin((degrees * Math.PI) / 180), Math.cos((degrees * Math.PI) / 180)];
  /// Free distance from (x, z) along a heading, up to 8 units.
  const clearance = (x, z, degrees) => {
    const [dx, dz] = way(degrees);
    for (let d = 0.25; d <= 8; d += 0.25) if (blocked(x + dx * d, z + dz * d)) return d - 0.25;
    return 8;
  };
  /// Where to head: the loose ball ahead with the most balls around it for the way there, or the goal.
  const targetOf = ([x, , z], balls) => {
    let best = 0, at = null;
    for (const b of balls) {
      if (b[2] < z + 1 || b[2] > goal[2] - 2) continue;
      const bunch = balls.filter((o) => Math.hypot(o[0] - b[0], o[2] - b[2]) < 1.5).length;
      const worth = bunch / (1 + 0.15 * Math.hypot(b[0] - x, b[2] - z));
      if (worth > best) { best = worth; at = b; }
    }
    return at ? { x: at[0], z: at[2], pace: 0.6 } : { x: goal[0], z: goal[2] + 1, pace: 1 };
  };
  /// The heading nearest the wanted one whose way is clear for `needed` units (the clearest when none is).
  const headingFor = (x, z, wanted, needed) => {
    const clear = headings.filter((h) => clearance(x, z, h) >= needed);
    if (clearance(x, z, wanted) >= needed) return wanted;
    if (!clear.length) return headings.reduce((p, q) => (clearance(x, z, q) > clearance(x, z, p) ? q : p));
    return clear.reduce((p, q) => (Math.abs(q - wanted) < Math.abs(p - wanted) ? q : p));
  };
  const centre = toPage(360, 300);
  await press(page, centre);
  const startX = first(started ?? {}, 'PlayerControl')?.position[0] ?? 0;
  let widest = 0, end = null, carried = 0;
  const wallEnd = Date.now() + wallSeconds * 1000;
  for (const startTime = (await state(page, fields)).time; ;) {
    const l = await state(page, fields);
    if (endPanel(l) || l.time - startTime > 90 || Date.now() > wallEnd) { end = endPanel(l) ? l : null; break; }
    const runner = first(l, 'PlayerControl')?.position;
    if (!runner) { await nextBrowserFrame(page); continue; }
    widest = Math.max(widest, Math.abs(runner[0] - startX));
    const balls = objectsOf(l, 'BallControl');
    carried = Math.max(carried, balls.filter((b) => b.layer === 'BallHolding').length);
    let tilt = { x: 0, y: 0 };
    if (runner[2] < goal[2]) {
      const target = targetOf(runner, balls.filter((b) => b.layer === 'Ball' && b.position[1] > -1).map((b) => b.position));
      const distance = Math.hypot(target.x - runner[0], target.z - runner[2]);
      const wanted = Math.max(-90, Math.min(90, (Math.atan2(target.x - runner[0], target.z - runner[2]) * 180) / Math.PI));
      const [dx, dz] = way(headingFor(runner[0], runner[2], wanted, Math.min(3, distance)));
      // The world direction as the screen shows it, at the runner.
      const here = await pageAt(page, runner), there = await pageAt(page, [runner[0] + dx, runner[1], runner[2] + dz]);
      const length = Math.hypot(there.x - here.x, there.y - here.y) || 1;
      tilt = { x: ((there.x - here.x) / length) * target.pace * stickRadius, y: ((there.y - here.y) / length) * target.pace * stickRadius };
    }
    await moveFinger(page, { x: centre.x + tilt.x - finger.x, y: centre.y + tilt.y - finger.y });
    await nextBrowserFrame(page);
  }
  await lift(page);
  check(widest > 1, `runner005: the floating joystick moves the runner (up to ${widest.toFixed(1)} units aside)`);
  check(end !== null && panelName(end) === 'result' && starsOf(end) >= 1,
    `runner005 ends on its result panel with a star (${end ? `${panelName(end)}, ${first(end, 'RunnerCourse')?.count} balls in, ` +
      `up to ${carried} carried, ${starsOf(end)} stars, after ${end.time.toFixed(1)} s` : 'no end panel within 90 s'})`);
}

// ---- 5. The stress stage's frame cost, by the page's own timer around each frame ----

// Played as bench_stress plays it: five arrows a volley, the shortest cool-down,
// a volley every 24 frames landing short of the enemies (at Z 15), 900 frames
// of warm-up, then 900 measured. The bench runs its frames back to back, so the
// page does too for the comparison: at the display's pace the page's thread
// sleeps some 15 ms after each frame's 1-2 ms of work, other processes take
// its core meanwhile, and the next frame starts on cold caches, which costs
// more the more loaded the machine is. The machine's load still moves both
// figures, so the page and the native bench take turns, stressRuns times, and
// the medians of their runs are compared. One run at the display's pace comes
// first, for the record.
const warmupFrames = 900, measuredFrames = 900, volleyEvery = 24, stressRuns = 5, stressRatioTarget = 1.5;
/// Runs the native bench once; its figures, or null (said why).
async function runNativeBench() {
  // The figures come from its JSON file; what it says goes to the log only when they do not.
  const jsonFile = join(shots, 'bench_stress.json');
  rmSync(jsonFile, { force: true });
  let said = '';
  await new Promise((done) => {
    const child = spawn(nativeBench, [`--benchmark_out=${jsonFile}`, '--benchmark_out_format=json'],
      { stdio: ['ignore', 'ignore', 'pipe'] });
    child.stderr.on('data', (text) => { said += text; });
    child.on('error', (e) => { said += e.message; done(); });
    child.on('close', done);
  });
  try {
    const bench = JSON.parse(readFileSync(jsonFile, 'utf8')).benchmarks?.[0];
    if (bench?.frame_median_ms > 0) return { medianMs: bench.frame_median_ms, p99Ms: bench.frame_p99_ms };
  } catch { /* said below */ }
  note(`bench_stress: no figures; it said: ${said.trim().split('\n').slice(-5).join(' | ')}`);
  return null;
}
/// The page's side of one run, all within the page so that every run does the
/// same work: after each game frame (the runtime's hook after its main loop's
/// every turn) it takes that frame's time once the warm-up is over, presses at
/// `at` (page point) on every volleyEvery-th frame and lifts two frames later,
/// as the bench does, and every 10th frame counts the arrows in flight. The
/// game reads each touch in its next frame, whatever the machine's load.
/// `backToBack`: the frames run one after another instead of once per display
/// refresh (the runtime's main loop timing), until the run ends.
const playStressInPage = (tab, at, backToBack) => tab.evaluate((w, n, every, point, quick) => new Promise((done) => {
  const canvas = document.getElementById('canvas');
  const touch = (type) => {
    const t = new Touch({ identifier: 1, target: canvas, clientX: point.x, clientY: point.y,
      pageX: point.x, pageY: point.y, screenX: point.x, screenY: point.y });
    const down = type === 'touchend' ? [] : [t];
    canvas.dispatchEvent(new TouchEvent(type, { touches: down, targetTouches: down, changedTouches: [t],
      bubbles: true, cancelable: true }));
  };
  const arrowsInFlight = () => JSON.parse(Module.ccall('quiver_state', 'string', ['string'], ['ArrowControl.status']))
    .objects.filter((o) => o.active && o.status === 'Fly').length;
  // The runtime's own modes (emscripten's EM_TIMING_SETIMMEDIATE, and EM_TIMING_RAF every refresh).
  const [setImmediateTiming, refreshTiming] = [2, 1];
  const times = [];
  let played = 0, volleys = 0, maxFlying = 0;
  Module.postMainLoop = () => {
    ++played;
    if (played > w) times.push(Module.ccall('quiver_frame_ms', 'number', [], []));
    if (played % every === 0) {
      touch('touchstart');
      ++volleys;
    } else if (played % every === 2) {
      touch('touchend');
    }
    if (played % 10 === 0) maxFlying = Math.max(maxFlying, arrowsInFlight());
    if (times.length < n) return;
    Module.postMainLoop = undefined;
    if (quick) _emscripten_set_main_loop_timing(refreshTiming, 1);
    done({ times, volleys, maxArrowsInFlight: maxFlying });
  };
  if (quick) _emscripten_set_main_loop_timing(setImmediateTiming, 0);
}), warmupFrames, measuredFrames, volleyEvery, at, backToBack);
/// Loads the stress stage undrawn (?headless, like the bench: the page's timer
/// then measures the same work), puts the marker at Z 15 in front of the bow
/// and plays one run.
async function stressRun(tab, backToBack) {
  await open(tab, `?scene=stress&frame-dt=${frameDt}&headless`);
  await tap(tab, 360, 250);
  await until(tab, playFields, (l) => first(l, 'BowControl')?.IsReady, 10);
  await press(tab, toPage(360, 420));
  await until(tab, playFields, (l) => first(l, 'MarkerControl')?.isTouched, 3);
  for (let step = 0; step < 10; ++step) {
    const line = await state(tab, playFields);
    const marker = first(line, 'MarkerControl').position;
    const px = swipeFor(line, 0 - marker[0], 15 - marker[2]);
    const move = { x: Math.round(px.x * scale), y: Math.round(-px.y * scale) };
    if (move.x === 0 && move.y === 0) break;
    await moveFinger(tab, move);
    await gameFrames(tab, 2);
  }
  await lift(tab);
  await gameFrames(tab, 2);
  let timer = null;
  const played = await Promise.race([playStressInPage(tab, toPage(360, 420), backToBack),
    new Promise((done) => { timer = setTimeout(() => done(null), wallSeconds * 1000); })]);
  clearTimeout(timer);
  return played && { ...percentiles(played.times), ...played, times: undefined };
}
await page.evaluate(() => new Promise((done) => {
  const save = JSON.parse(FS.readFile('/data/dataz.json', { encoding: 'utf8' }));
  save.lvarrownum = { int: 5 };
  save.lvarrowintvl = { int: 5 };
  FS.writeFile('/data/dataz.json', JSON.stringify(save));
  FS.syncfs(false, () => done());
}));
check(await page.evaluate(() => crossOriginIsolated), 'the page is cross-origin isolated (its clock is fine enough to time a frame)');
const stressSummary = (run) => `page median ${run.medianMs.toFixed(2)} ms, p99 ${run.p99Ms.toFixed(2)} ms ` +
  `(${run.volleys} volleys, up to ${run.maxArrowsInFlight} arrows in flight)`;
const webPaced = await stressRun(page, false);
if (check(webPaced?.samples === measuredFrames, `stress stage at the display's pace: ${warmupFrames + measuredFrames} frames in the page`)) {
  note(`stress stage at the display's pace: ${stressSummary(webPaced)}; load average ${loadavg()[0].toFixed(1)}`);
}
const stressRunsDone = [];
for (let run = 0; run < stressRuns; ++run) {
  const web = await stressRun(page, true);
  if (!check(web?.samples === measuredFrames, `stress stage run ${run + 1}: ${warmupFrames + measuredFrames} frames back to back in the page`)) break;
  const native = nativeBench ? await runNativeBench() : null;
  if (nativeBench) check(native !== null, `bench_stress ran natively (${nativeBench})`);
  stressRunsDone.push({ web, native, load: loadavg()[0] });
  note(`stress stage run ${run + 1}: ${stressSummary(web)}` +
    (native ? `; native median ${native.medianMs.toFixed(2)} ms, p99 ${native.p99Ms.toFixed(2)} ms` : '') +
    `; load average ${loadavg()[0].toFixed(1)}`);
}
const middle = (values) => percentiles(values).medianMs;
const web = stressRunsDone.length ? {
  medianMs: middle(stressRunsDone.map((r) => r.web.medianMs)), p99Ms: middle(stressRunsDone.map((r) => r.web.p99Ms)),
  maxArrowsInFlight: Math.max(...stressRunsDone.map((r) => r.web.maxArrowsInFlight)), paced: webPaced,
} : {};
check(web.maxArrowsInFlight > 100, `the stress stage's volleys multiply in the page (${web.maxArrowsInFlight} arrows in flight)`);
await page.close();
const frames = await measureFrames({ browser, base, phone, userAgent, tapAt: tap, check, note, waitSeconds: wallSeconds });

// ---- 5b. The loading bar over a slow line; a browser without WebGL 2; a desktop browser ----

// A first visit at 9 Mbit/s and 60 ms a round trip, in a profile of its own (nothing cached).
const slowLine = await browser.createIncognitoBrowserContext();
const slow = await slowLine.newPage();
await slow.emulate({ viewport: phone, userAgent });
await slow.evaluateOnNewDocument(watchFirstStageFrame);
const slowCdp = await slow.target().createCDPSession();
await slowCdp.send('Network.emulateNetworkConditions',
  { offline: false, latency: 60, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8 });
await slow.goto(base + fixedStep, { waitUntil: 'domcontentloaded', timeout: wallSeconds * 1000 });
const barShare = () => slow.evaluate(() => parseFloat(document.getElementById('bar-fill').style.width) || 0);
const barWaitEnd = Date.now() + wallSeconds * 1000;
while ((await barShare()) < 30 && Date.now() < barWaitEnd) await new Promise((done) => setTimeout(done, 20));
const barAt = await barShare();
await slow.screenshot({ path: join(shots, 'loading.png') });
check(barAt >= 30 && barAt < 100 && await slow.evaluate(() => !document.getElementById('loading').hidden),
  `while the page loads, one bar shows its progress (${barAt} % in the screenshot)`);
await slow.waitForFunction(() => window.quiverFirstStageMs !== null, { timeout: wallSeconds * 1000, polling: 100 });
const slowFirstStageMs = await slow.evaluate(() => window.quiverFirstStageMs);
note(`first visit at 9 Mbit/s, 60 ms: the stage's first frame ${slowFirstStageMs.toFixed(0)} ms after the page began to load`);
await slowLine.close();
await cleanUp();

// Without WebGL 2: the page says what it needs instead of a black screen, and starts nothing.
const plainProfile = mkdtempSync(join(tmpdir(), 'quiver-chromium-'));
const plainServer = await serve(page_dir, 0, '127.0.0.1');
profiles.push(plainProfile);
servers.push(plainServer);
const plainBase = `http://127.0.0.1:${plainServer.address().port}/`;
browser = await launch(['--disable-webgl2'], plainProfile);
{
  const tab = await browser.newPage();
  await tab.emulate({ viewport: phone, userAgent });
  await tab.evaluateOnNewDocument(watchFirstStageFrame);
  await tab.goto(plainBase, { waitUntil: 'load', timeout: wallSeconds * 1000 });
  await gameless(tab);
  check(await tab.evaluate(() => !document.getElementById('no-webgl').hidden && typeof Module.calledRun === 'undefined'),
    'without WebGL 2 the page says what it needs and starts nothing');
  await tab.screenshot({ path: join(shots, 'no-webgl.png') });
  // A desktop browser (a fine pointer that hovers) keeps its window as it is, even at a touch.
  const desktop = await browser.newPage();
  await desktop.setViewport({ width: 1280, height: 800 });
  await desktop.evaluateOnNewDocument(watchFirstStageFrame);
  await desktop.goto(plainBase, { waitUntil: 'load', timeout: wallSeconds * 1000 });
  await desktop.touchscreen.tap(640, 400);
  await desktop.mouse.click(640, 400);
  await gameless(desktop);
  check(await desktop.evaluate(() => window.quiverFullscreenAsks) === 0, 'a desktop browser is never asked for fullscreen');
}
await cleanUp();

// ---- 6. The download, and the native figures in the same run ----

/// Bytes of the page's files as served, gzip -9 and brotli (best) compressed.
function downloadSize(dir) {
  const size = { files: 0, gzip9: 0, brotli: 0 };
  for (const name of readdirSync(dir)) {
    const body = readFileSync(join(dir, name));
    size.files += body.length;
    size.gzip9 += gzipSync(body, { level: 9 }).length;
    size.brotli += brotliCompressSync(body, { params: { [zlibConstants.BROTLI_PARAM_QUALITY]: 11 } }).length;
  }
  return size;
}
const download = downloadSize(page_dir);
const mb = (n) => (n / 1e6).toFixed(2);
note(`download: ${mb(download.files)} MB as built, ${mb(download.gzip9)} MB gzip -9, ${mb(download.brotli)} MB brotli`);
check(download.gzip9 < 8e6, 'the page downloads under 8 MB compressed');
const figures = { web, stage001Drawn: drawn, frames, download, load: loadavg(), firstStageMs: visit.firstStageMs,
  firstVisit: { sent: visit.sent, marks: visit.marks, firstStageMs: visit.firstStageMs },
  secondStart: { sent: secondStart.sent, marks: secondStart.marks, firstStageMs: secondStart.firstStageMs, load: secondStart.load },
  offline: { scene: offline.line.scene, firstStageMs: offline.firstStageMs }, slowFirstVisit: { firstStageMs: slowFirstStageMs } };
figures.stressRuns = stressRunsDone;
const natives = stressRunsDone.filter((r) => r.native);
if (natives.length) {
  figures.native = { medianMs: middle(natives.map((r) => r.native.medianMs)), p99Ms: middle(natives.map((r) => r.native.p99Ms)) };
  figures.ratio = { median: web.medianMs / figures.native.medianMs, p99: web.p99Ms / figures.native.p99Ms };
  check(figures.ratio.median <= stressRatioTarget,
    `stress stage over ${natives.length} runs each: page median ${web.medianMs.toFixed(2)} ms, native ${figures.native.medianMs.toFixed(2)} ms; ` +
    `page / native: median ${figures.ratio.median.toFixed(2)}x (${stressRatioTarget}x or less), p99 ${figures.ratio.p99.toFixed(2)}x`);
}
writeFileSync(join(shots, 'figures.json'), JSON.stringify(figures, null, 2));

if (failures.length) {
  for (const f of failures) console.error(`web test: ${f}`);
  process.exit(1);
}
console.log(`web test: passed (screenshots and figures in ${shots})`);
