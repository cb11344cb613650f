// The page's home-screen icons, drawn from the title screen's colours: a yellow
// bow with an orange arrow on the title's blue. Drawn here rather than kept as
// image files so that they follow the title's colours and need no art tools.
//
//   import { drawIcon } from './web-icons.mjs';  drawIcon(192) -> PNG bytes
//   node scripts/web-icons.mjs SIZE OUT.png       (to look at one)
import { writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { deflateSync } from 'node:zlib';

// assets/scenes/Title.json: the backdrop, the "QUIVER" title and the start button.
export const titleBlue = [0.16, 0.33, 0.62];
export const titleYellow = [1, 0.86, 0.25];
export const buttonOrange = [1.0, 0.6, 0.15];
const white = [1, 1, 1];

const hex = (rgb) => '#' + rgb.map((c) => Math.round(c * 255).toString(16).padStart(2, '0')).join('');
export const colours = { blue: hex(titleBlue), yellow: hex(titleYellow), orange: hex(buttonOrange) };

/// Distance from point p to the segment a-b (all [x, y]).
function segment(p, a, b) {
  const [dx, dy] = [b[0] - a[0], b[1] - a[1]];
  const t = Math.max(0, Math.min(1, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / (dx * dx + dy * dy)));
  return Math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy);
}

// The drawing in unit coordinates (y down), before it is turned to point up and right.
// Everything stays inside the middle 80 % circle, so a round or squircle mask keeps it whole.
const bowCentre = [0.66, 0.5], bowRadius = 0.3, bowHalfAngle = (55 * Math.PI) / 180;
const bowTip = (side) => [bowCentre[0] - bowRadius * Math.cos(bowHalfAngle), 0.5 + side * bowRadius * Math.sin(bowHalfAngle)];
const head = [[0.2, 0.5], [0.3, 0.44], [0.3, 0.56]];

/// The colour of the drawing at unit point p, or null for the background.
function ink([x, y]) {
  const tail = [0.7, 0.5];
  // The fletching at the tail, then the shaft and the head.
  for (const side of [-1, 1]) if (segment([x, y], [0.62, 0.5], [0.7, 0.5 + side * 0.06]) < 0.022) return buttonOrange;
  if (segment([x, y], [0.3, 0.5], tail) < 0.018) return buttonOrange;
  const [a, b, c] = head;
  const sideOf = (p, q) => (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0]);
  const sides = [sideOf(a, b), sideOf(b, c), sideOf(c, a)];
  if (sides.every((s) => s <= 0) || sides.every((s) => s >= 0)) return buttonOrange;
  // The bow: an arc of a circle, its string across the tips.
  const angle = Math.atan2(y - bowCentre[1], bowCentre[0] - x);
  if (Math.abs(angle) <= bowHalfAngle && Math.abs(Math.hypot(x - bowCentre[0], y - bowCentre[1]) - bowRadius) < 0.035) {
    return titleYellow;
  }
  if (segment([x, y], bowTip(-1), bowTip(1)) < 0.008) return white;
  return null;
}

/// An RGBA image of `size` x `size` pixels, 4 x 4 samples a pixel.
function pixels(size) {
  const out = Buffer.alloc(size * size * 4);
  const turn = (-135 * Math.PI) / 180, cos = Math.cos(turn), sin = Math.sin(turn);
  const samples = 4;
  for (let py = 0; py < size; ++py) {
    for (let px = 0; px < size; ++px) {
      const sum = [0, 0, 0];
      for (let sy = 0; sy < samples; ++sy) {
        for (let sx = 0; sx < samples; ++sx) {
          // 0.8: the drawing fills most of the middle circle.
          const ux = 0.8 * ((px + (sx + 0.5) / samples) / size - 0.5), uy = 0.8 * ((py + (sy + 0.5) / samples) / size - 0.5);
          const colour = ink([0.5 + cos * ux - sin * uy, 0.5 + sin * ux + cos * uy]) || titleBlue;
          for (let i = 0; i < 3; ++i) sum[i] += colour[i];
        }
      }
      const at = (py * size + px) * 4;
      for (let i = 0; i < 3; ++i) out[at + i] = Math.round((sum[i] / (samples * samples)) * 255);
      out[at + 3] = 255;
    }
  }
  return out;
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const length = Buffer.alloc(4), crc = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

/// The icon as PNG bytes, `size` pixels square.
export function drawIcon(size) {
  const rgba = pixels(size);
  const rows = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; ++y) rgba.copy(rows, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 6, 0, 0, 0], 8);  // 8 bits a channel, RGBA, no interlace
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
    chunk('IDAT', deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

if (import.meta.url === pathToFileURL(resolve(process.argv[1])).href) {
  const [size, file] = process.argv.slice(2);
  writeFileSync(file, drawIcon(Number(size)));
}
