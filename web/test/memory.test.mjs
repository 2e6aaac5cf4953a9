// SPDX-License-Identifier: MIT
// 10,000 calls leave the module's allocator holding what it held after the
// first few: frames, refusals and luma wipes give back all they take.

import assert from 'node:assert/strict';
import {test} from 'node:test';

import {orvanta, testPicture} from './support.mjs';

test('no memory growth over 10,000 calls', () => {
  const from = testPicture(32, 20, 1);
  const to = testPicture(32, 20, 2);
  const out = testPicture(32, 20, 3);
  const effects = [1, 54, 84, 119, 152, 169, 176];
  const call = (i) => {
    const effect = effects[i % effects.length];
    switch (i % 5) {
      case 0: return orvanta.drawFrame(from, to, {effect, position: (i % 11) / 10});
      case 1: return orvanta.drawFrame(from, to, {effect, frames: 12, index: i % 12, easing: 'ease-out', seed: i}, out);
      case 2: return orvanta.drawFrame(from, to, {effect, position: 0.5, softness: 1}, out);  // refused
      case 3: return orvanta.luma(84, 32, 20, {frames: 16});
      default: return orvanta.drawFrame(from, testPicture(4, 4, 2), {effect, position: 0.5});  // refused
    }
  };
  const attempt = (i) => {
    try {
      call(i);
    } catch (error) {
      if (!(error instanceof Error)) throw error;
    }
  };
  for (let i = 0; i < 50; i += 1) attempt(i);
  const settled = orvanta.memoryInUse();
  for (let i = 0; i < 10000; i += 1) attempt(i);
  assert.equal(orvanta.memoryInUse(), settled);
});
