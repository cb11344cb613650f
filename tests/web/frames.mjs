// Frame rate in the page: how often the browser shows a frame, measured by the
// interval between requestAnimationFrame callbacks over a fixed stretch of wall
// time, for three pages in the same browser one after the other:
//   - a trivial full-screen WebGL 2 page (one clear a frame): what this browser
//     and rasteriser reach at best, so a slow machine shows as a slow baseline;
//   - stage001 while playing, and a runner course while it runs (each start
//     panel tapped away).
// The game's pages run in real time (no ?frame-dt), as a player sees them.
//
//   const frames = await measureFrames({ browser, base, phone, userAgent, tapAt, check, note });
//
// Returns { trivial, stage001, runner } each with { medianMs, p99Ms, samples,
// fps } (null for a page that did not get going), and `targetsMet`, whether
// both game pages held the targets below. A page that does not get going is a
// failed check: its figures would otherwise go missing without a word.

/// Wall time each page is measured for, after it has settled.
export const measureSeconds = 10;
const settleSeconds = 2;
/// A phone's 60 Hz display: a frame interval median at one refresh (with room
/// for timer jitter) and a 99th percentile of at most one frame dropped twice.
export const targets = { medianMs: 17.5, p99Ms: 33 };

/// Runs in the page: collects requestAnimationFrame intervals for `seconds`
/// after `settle` seconds, and returns them in milliseconds.
function collectIntervals(settle, seconds) {
  return new Promise((done) => {
    const intervals = [];
    let last = null, begin = null;
    const step = (now) => {
      begin ??= now + settle * 1000;
      if (now >= begin) {
        if (last !== null) intervals.push(now - last);
        last = now;
      }
      if (now - begin < seconds * 1000) requestAnimationFrame(step); else done(intervals);
    };
    requestAnimationFrame(step);
  });
}

/// Median and 99th percentile of a list of times, as every figure of the browser test gives them.
export const percentiles = (times) => {
  const sorted = [...times].sort((a, b) => a - b);
  const at = (p) => sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
  return { medianMs: at(0.5), p99Ms: at(0.99), samples: sorted.length };
};

const summary = (intervals) => {
  if (intervals.length < 2) return null;
  const total = intervals.reduce((sum, t) => sum + t, 0);
  return { ...percentiles(intervals), fps: (1000 * intervals.length) / total };
};

/// A canvas the size of the screen in device pixels, cleared to a new colour
/// every frame through WebGL 2.
const trivialPage = `<!doctype html><html><head><meta name="viewport" content="width=device-width, initial-scale=1">
<style>html, body { margin: 0; height: 100%; overflow: hidden; background: #000 }
canvas { position: fixed; left: 0; top: 0; width: 100vw; height: 100vh; display: block }</style></head>
<body><canvas id="c"></canvas><script>
const canvas = document.getElementById('c');
canvas.width = Math.round(innerWidth * devicePixelRatio);
canvas.height = Math.round(innerHeight * devicePixelRatio);
const gl = canvas.getContext('webgl2');
window.frameDrawn = 0;
const draw = (now) => {
  gl.clearColor(0.5 + 0.5 * Math.sin(now / 500), 0.3, 0.6, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  ++window.frameDrawn;
  requestAnimationFrame(draw);
};
requestAnimationFrame(draw);
</script></body></html>`;

/// The game's state line for `fields`, or null before the game runs.
const gameState = (page, fields) => page.evaluate((f) => (typeof Module !== 'undefined' && Module.calledRun
  ? JSON.parse(Module.ccall('quiver_state', 'string', ['string'], [f])) : null), fields);

/// Polls until `test(line)` holds on the game's GameManager, at most `seconds` of wall time.
async function waitForGame(page, test, seconds) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    const line = await gameState(page, 'GameManager.IsReady');
    if (line && !line.error && test(line)) return line;
    await new Promise((done) => setTimeout(done, 100));
  }
  return null;
}
const managerOf = (line) => (line.objects || []).find((o) => o.type === 'GameManager' && o.active);

/// Opens a game page, waits for its first stage frame and calls `start`;
/// resolves to whether play had begun.
async function openGame(page, url, start, waitSeconds) {
  await page.goto(url, { waitUntil: 'load', timeout: waitSeconds * 1000 });
  if (!await waitForGame(page, (l) => managerOf(l), waitSeconds)) return false;
  await start(page);
  return (await waitForGame(page, (l) => managerOf(l)?.IsReady, 10)) !== null;
}

/// Measures the three pages; `tapAt(page, gx, gy)` taps a point of the game's
/// 720 x 1280 screen. Each line it notes names a page and its figures.
export async function measureFrames({ browser, base, phone, userAgent, tapAt, check, note, waitSeconds = 300 }) {
  const result = {};
  const measure = async (name, open) => {
    const page = await browser.newPage();
    try {
      await page.emulate({ viewport: phone, userAgent });
      await page.bringToFront();
      if (!check(await open(page), `frames: the ${name} page runs for its frame-rate measurement`)) {
        result[name] = null;
        return;
      }
      const figures = summary(await page.evaluate(collectIntervals, settleSeconds, measureSeconds));
      const playing = name === 'trivial' || managerOf(await gameState(page, 'GameManager.IsReady') || {})?.IsReady;
      result[name] = figures && { ...figures, playedThrough: Boolean(playing) };
      note(`frames: ${name}: ` + (figures
        ? `median ${figures.medianMs.toFixed(1)} ms, p99 ${figures.p99Ms.toFixed(1)} ms, ` +
          `${figures.fps.toFixed(1)} fps over ${measureSeconds} s (${figures.samples} frames)` +
          (playing ? '' : '; play had ended before the measurement did')
        : 'no frames'));
    } finally {
      await page.close();
    }
  };
  await measure('trivial', async (page) => {
    await page.setContent(trivialPage, { waitUntil: 'load' });
    return page.waitForFunction(() => window.frameDrawn > 0, { timeout: waitSeconds * 1000 }).then(() => true, () => false);
  });
  // A tap on the start panel (between its buttons) begins play, as in the play test.
  const start = (page) => tapAt(page, 360, 250);
  await measure('stage001', (page) => openGame(page, `${base}?scene=stage001`, start, waitSeconds));
  await measure('runner', (page) => openGame(page, `${base}?scene=runner004`, start, waitSeconds));
  const held = (f) => f && f.medianMs <= targets.medianMs && f.p99Ms <= targets.p99Ms;
  result.targetsMet = held(result.stage001) && held(result.runner);
  note(`frames: targets (median <= ${targets.medianMs} ms, p99 <= ${targets.p99Ms} ms on both game pages) ` +
    `${result.targetsMet ? 'held' : 'not held'}`);
  return result;
}
