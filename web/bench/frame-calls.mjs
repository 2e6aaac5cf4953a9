// SPDX-License-Identifier: MIT
// The web package's side of bench/vs-web: one frame at position 0.5 of the
// default plan, effect by effect, drawn by drawFrame in Node from the same
// pictures as bench/bench_frame_calls.cpp.
//
//   node web/bench/frame-calls.mjs PACKAGE_DIR [WIDTH HEIGHT] [RUNS]
//
// Prints one line per effect: number and the median milliseconds of RUNS
// calls after one that is not timed.
import path from 'node:path';
import {pathToFileURL} from 'node:url';

const [packageDir, widthText = '1920', heightText = '1080', runsText = '5'] = process.argv.slice(2);
const {effects, drawFrame} = await import(pathToFileURL(path.resolve(packageDir, 'index.js')).href);
const width = Number(widthText);
const height = Number(heightText);
const runs = Number(runsText);

function picture(second) {
  const data = new Uint8ClampedArray(width * height * 4);
  for (let y = 0; y < height; y += 1) {
    for (let x = 0; x < width; x += 1) {
      const at = (y * width + x) * 4;
      const across = Math.trunc((x * 255) / width);
      const down = Math.trunc((y * 255) / height);
      const pattern = (x ^ y) & 255;
      data[at] = second ? down : across;
      data[at + 1] = second ? pattern : down;
      data[at + 2] = second ? across : pattern;
      data[at + 3] = 255;
    }
  }
  return {width, height, data};
}

const from = picture(false);
const to = picture(true);
const out = {width, height, data: new Uint8ClampedArray(width * height * 4)};
for (const {number} of effects()) {
  const options = {effect: number, position: 0.5};
  drawFrame(from, to, options, out);
  const times = [];
  for (let run = 0; run < runs; run += 1) {
    const started = process.hrtime.bigint();
    drawFrame(from, to, options, out);
    times.push(Number(process.hrtime.bigint() - started) / 1e6);
  }
  times.sort((a, b) => a - b);
  console.log(`${number} ${times[Math.floor(runs / 2)].toFixed(3)}`);
}
