// SPDX-License-Identifier: MIT
// What the web tests share: the package under test, two pictures that
// differ everywhere, and the native library's frames of them.

import {execFileSync} from 'node:child_process';
import zlib from 'node:zlib';
import {mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const repository = path.resolve(here, '../..');

// ctest names the build's package and reference program; by hand, those of
// the default preset.
export const packageDir = process.env.ORVANTA_WEB_PACKAGE ?? path.join(repository, 'build/default/web/package');
export const playgroundDir = process.env.ORVANTA_WEB_PLAYGROUND ?? path.join(repository, 'build/default/web/playground');
export const artefactsDir = process.env.ORVANTA_TEST_ARTEFACTS ?? path.join(repository, 'build/default/tests/web/artefacts');
const referenceProgram =
  process.env.ORVANTA_REFERENCE_FRAMES ?? path.join(repository, 'build/default/tests/web/reference_frames');

export const orvanta = await import(pathToFileURL(path.join(packageDir, 'index.js')).href);

// How many effects the native catalogue holds, which the package must list
// all of.
export const nativeEffectCount = Number(execFileSync(referenceProgram, ['--effect-count']));

export const EASINGS = ['linear', 'ease-in', 'ease-out', 'ease-in-out'];

// RGBA with smooth gradients (which stretches and blends keep recognisable)
// under a fixed noise (which tells every pixel from its neighbours), a
// different fourth byte in each pixel, and `seed` making the two pictures of
// a test differ in every byte.
export function testPicture(width, height, seed) {
  const data = new Uint8ClampedArray(width * height * 4);
  let state = seed * 2654435761 + 1;
  for (let y = 0; y < height; y += 1) {
    for (let x = 0; x < width; x += 1) {
      state ^= state << 13;
      state ^= state >>> 17;
      state ^= state << 5;
      const noise = state & 0x3f;
      const at = (y * width + x) * 4;
      data[at] = (x * 255) / Math.max(1, width - 1) * 0.7 + noise + seed * 40;
      data[at + 1] = (y * 255) / Math.max(1, height - 1) * 0.7 + noise;
      data[at + 2] = 255 - seed * 90 - noise;
      data[at + 3] = (x * 7 + y * 13 + seed * 101) & 0xff;
    }
  }
  return {width, height, data};
}

// Runs the native reference program over `requests` (its lines, see
// tests/web/reference_frames.cpp) and returns its answers, one Buffer each
// of `bytesEach` bytes.
export function referenceAnswers(from, to, requests, bytesEach) {
  const work = mkdtempSync(path.join(tmpdir(), 'orvanta-web-'));
  try {
    writeFileSync(path.join(work, 'from.rgba'), from.data);
    writeFileSync(path.join(work, 'to.rgba'), to.data);
    const output = execFileSync(
      referenceProgram,
      [String(from.width), String(from.height), path.join(work, 'from.rgba'), path.join(work, 'to.rgba')],
      {input: requests.join('\n') + '\n', maxBuffer: 1 << 30},
    );
    if (output.length !== bytesEach * requests.length) {
      throw new Error(`the reference program wrote ${output.length} bytes for ${requests.length} answers`);
    }
    return requests.map((_, i) => output.subarray(i * bytesEach, (i + 1) * bytesEach));
  } finally {
    rmSync(work, {recursive: true, force: true});
  }
}

// The native frame for drawFrame's options (position, frames, easing, seed,
// pattern_seed; the rest at their defaults).
export function frameRequest({effect, position, frames = 0, easing = 'linear', seed = 0, pattern_seed = 0}) {
  return `frame ${effect} ${position} ${frames} ${EASINGS.indexOf(easing)} ${seed} ${pattern_seed}`;
}

// How many bytes two frames differ in, and the first pixel that does.
export function difference(actual, expected) {
  let count = 0;
  let first = -1;
  for (let i = 0; i < expected.length; i += 1) {
    if (actual[i] !== expected[i]) {
      count += 1;
      if (first < 0) first = i >> 2;
    }
  }
  return {count, first};
}

const crcTable = Array.from({length: 256}, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// An 8-bit RGBA PNG of the picture, with no colour chunks, which browsers
// decode to exactly its bytes.
export function pngOf({width, height, data}) {
  const chunk = (type, body) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(body.length, 0);
    head.write(type, 4, 'latin1');
    const tail = Buffer.alloc(4);
    tail.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
    return Buffer.concat([head, body, tail]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const rows = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; y += 1) rows.set(data.subarray(y * width * 4, (y + 1) * width * 4), y * (width * 4 + 1) + 1);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(rows)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}
