// Plays the browser build in headless Chromium emulating a phone: taps through
// the start panel, aims by swiping and shoots by lifting the finger until the
// first stage clears, then reloads the page and checks the save survived.
// Also measures the stress stage's frame cost in the page.
//
//   node tests/web/play.mjs [--out DIR]     (out/web/ must hold a build: make web)
// Exit status 0 when everything held; one line per failure otherwise.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import puppeteer from 'puppeteer-core';
import { serve } from '../../scripts/web-serve.mjs';

const outArg = process.argv.indexOf('--out');
const shots = resolve(outArg > 0 ? process.argv[outArg + 1] : 'out/web-test');
mkdirSync(shots, { recursive: true });
const failures = [];
const check = (ok, what) => { if (!ok) failures.push(what); console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`); };

function findChromium() {
  if (process.env.CHROMIUM && existsSync(process.env.CHROMIUM)) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try { return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim(); } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (set CHROMIUM)');
}

// The phone: 390 x 844 CSS pixels at 3 device pixels each, touch only.
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// The game's 720 x 1280 image letterboxed into the phone's page.
const scale = Math.min(phone.width / 720, phone.height / 1280);
const left = (phone.width - 720 * scale) / 2, top = (phone.height - 1280 * scale) / 2;
const toPage = (gx, gy) => ({ x: left + gx * scale, y: top + (1280 - gy) * scale });  // game y is up

const server = await serve(0, '127.0.0.1');
const base = `http://127.0.0.1:${server.address().port}/`;
const profile = mkdtempSync(join(tmpdir(), 'quiver-chromium-'));
const flags = ['--headless=new', '--disable-gpu-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--ignore-gpu-blocklist', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required'];
if (process.getuid?.() === 0) flags.push('--no-sandbox');  // Chromium refuses to start as root otherwise
const browser = await puppeteer.launch({ executablePath: findChromium(), args: flags, userDataDir: profile,
  headless: 'new', defaultViewport: phone });

async function openPage(query = '') {
  const page = await browser.newPage();
  await page.emulate({ viewport: phone, userAgent:
    'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120 Mobile Safari/537.36' });
  page.on('pageerror', (e) => failures.push(`page error: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') console.log(`  console: ${m.text()}`); });
  const started = Date.now();
  await page.goto(base + query, { waitUntil: 'load' });
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun, { timeout: 60000 });
  return { page, started };
}

/// The trace line of the page's last frame for these fields.
async function state(page, fields) {
  return JSON.parse(await page.evaluate((f) => Module.ccall('quiver_state', 'string', ['string'], [f]), fields));
}
const objectsOf = (line, type) => (line.objects || []).filter((o) => o.type === type && o.active);
const frames = (page, n) => page.evaluate((k) => new Promise((done) => {
  const step = () => (k-- <= 0 ? done() : requestAnimationFrame(step));
  requestAnimationFrame(step);
}), n);

async function waitFor(page, fields, test, timeoutMs) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const line = await state(page, fields);
    if (test(line)) return line;
    if (Date.now() > end) return null;
    await frames(page, 5);
  }
}

async function swipe(page, from, dxGame, dyGame) {
  const a = toPage(from.x, from.y), b = toPage(from.x + dxGame, from.y + dyGame);
  const steps = 1;
  await page.touchscreen.touchStart(a.x, a.y);
  await frames(page, 1);  // the finger is down for a frame before it moves
  for (let i = 1; i <= steps; ++i) {
    await page.touchscreen.touchMove(a.x + ((b.x - a.x) * i) / steps, a.y + ((b.y - a.y) * i) / steps);
    await frames(page, 1);
  }
  await frames(page, 1);
  await page.touchscreen.touchEnd();
}

// Every browser frame steps 1/60 s of game time, so the aiming below keeps up
// however slowly a loaded machine draws the frames.
const fixedStep = '?frame-dt=0.0166667';

// 1. A fresh visit boots into level 1; a tap starts play.
const fields = 'GameManager.IsReady,GameManager.IsClear,MarkerControl.position,TarEnemy.position,' +
  'ArrowControl.position,ResultControl.layer,GameOverControl.layer';
let { page, started } = await openPage(fixedStep);
const ready = await waitFor(page, fields, (l) => objectsOf(l, 'GameManager').length > 0 && l.scene === 'stage001', 60000);
check(ready !== null, 'a fresh visit opens stage001');
console.log(`  first frame of stage001 ${Date.now() - started} ms after the page was asked for`);
await frames(page, 60);
await page.screenshot({ path: join(shots, 'start-panel.png') });
const startAt = toPage(360, 250);
await page.touchscreen.tap(startAt.x, startAt.y);
check(await waitFor(page, fields, (l) => objectsOf(l, 'GameManager')[0]?.IsReady, 10000) !== null,
  'a tap outside the panel starts play');

// 2. Aim at the nearest enemy by swiping the marker onto it, lift to shoot, until the stage clears.
// The marker slides 0.05 units per swiped game pixel, turned by the camera's heading, which the
// loop learns from how the marker answered the last swipe.
let sawArrow = false, heading = 0;
for (let shot = 0; shot < 80; ++shot) {
  const line = await state(page, fields);
  if (objectsOf(line, 'GameManager')[0]?.IsClear) break;
  sawArrow ||= objectsOf(line, 'ArrowControl').length > 0;
  const marker = objectsOf(line, 'MarkerControl')[0]?.position;
  const enemies = objectsOf(line, 'TarEnemy').map((e) => e.position).sort((p, q) => p[2] - q[2]);
  if (!marker || enemies.length === 0) { await frames(page, 10); continue; }
  const target = enemies[0];
  if (process.env.QUIVER_WEB_VERBOSE) console.log(`  shot ${shot} frame ${line.frame}: marker ${marker} target ${target}`);
  // Lead the walkers by where they will be when the arrow lands; swipe the wanted move turned back by the heading.
  const wx = (target[0] - marker[0]) / 0.05, wz = (target[2] - 1.2 - marker[2]) / 0.05;
  const c = Math.cos(heading), s = Math.sin(heading);
  const clamp = (v) => Math.max(-300, Math.min(300, v));
  const sx = clamp(c * wx - s * wz), sy = clamp(s * wx + c * wz);
  await swipe(page, { x: 360, y: 400 }, sx, sy);
  const after = objectsOf(await state(page, fields), 'MarkerControl')[0]?.position;
  const mx = after[0] - marker[0], mz = after[2] - marker[2];
  if (Math.hypot(mx, mz) > 0.5) heading = Math.atan2(mx, mz) - Math.atan2(sx, sy);
  if (shot === 2) await page.screenshot({ path: join(shots, 'aiming.png') });
  await frames(page, 45);  // the bow's cool-down
}
const end = await waitFor(page, fields, (l) => objectsOf(l, 'ResultControl').length + objectsOf(l, 'GameOverControl').length > 0, 30000);
check(sawArrow, 'arrows fly after a swipe');
check(end !== null && objectsOf(end, 'ResultControl').length > 0, 'stage001 clears by touch (the result panel shows)');
await frames(page, 150);
await page.screenshot({ path: join(shots, 'cleared.png') });

// 3. The clear was saved: a reload boots straight into level 2.
await page.close();
({ page } = await openPage(fixedStep));
const next = await waitFor(page, fields, (l) => objectsOf(l, 'GameManager').length > 0, 60000);
check(next?.scene === 'stage002', `after a reload the saved progress opens stage002 (opened ${next?.scene})`);
await page.close();

// 4. The stress stage's frame cost, measured by the page's own timer around each browser frame.
({ page } = await openPage('?scene=stress'));
await waitFor(page, 'GameManager.IsReady', (l) => objectsOf(l, 'GameManager').length > 0, 60000);
const tapStress = toPage(360, 250);
await page.touchscreen.tap(tapStress.x, tapStress.y);
await frames(page, 120);
const cost = await page.evaluate(() => new Promise((done) => {
  const times = [];
  const sample = () => {
    times.push(Module.ccall('quiver_frame_ms', 'number', [], []));
    if (times.length < 300) requestAnimationFrame(sample); else done(times);
  };
  requestAnimationFrame(sample);
}));
cost.sort((a, b) => a - b);
const median = cost[Math.floor(cost.length / 2)], p99 = cost[Math.floor(cost.length * 0.99)];
console.log(`  stress stage in the page: CPU time per frame median ${median.toFixed(2)} ms, p99 ${p99.toFixed(2)} ms`);
writeFileSync(join(shots, 'stress-frames.json'), JSON.stringify({ median, p99, samples: cost.length }));
await page.close();

await browser.close();
server.close();
rmSync(profile, { recursive: true, force: true });
if (failures.length) {
  for (const f of failures) console.error(`web test: ${f}`);
  process.exit(1);
}
console.log(`web test: passed (screenshots in ${shots})`);
