// SPDX-License-Identifier: MIT
// Every effect's frames from the package equal the native library's, byte
// for byte: two sizes (one odd in both sides), three positions each, one
// size with the default plan and one with a frame count, easing, seed and
// pattern seed of its own. And every luma wipe.

import assert from 'node:assert/strict';
import {test} from 'node:test';

import {difference, frameRequest, nativeEffectCount, orvanta, referenceAnswers, testPicture} from './support.mjs';

const cases = [
  {width: 48, height: 30, plan: {}},
  {width: 37, height: 19, plan: {frames: 21, easing: 'ease-in-out', seed: 7, pattern_seed: 3}},
];
const positions = [0.2, 0.55, 1];

for (const {width, height, plan} of cases) {
  test(`every effect at ${width} x ${height} ${JSON.stringify(plan)} equals the native frames`, () => {
    const from = testPicture(width, height, 1);
    const to = testPicture(width, height, 2);
    const requests = [];
    for (const {number} of orvanta.effects()) {
      for (const position of positions) requests.push({effect: number, position, ...plan});
    }
    const expected = referenceAnswers(from, to, requests.map(frameRequest), width * height * 4);
    const out = {width, height, data: new Uint8ClampedArray(width * height * 4)};
    const mismatches = [];
    requests.forEach((options, i) => {
      orvanta.drawFrame(from, to, options, out);
      const {count, first} = difference(out.data, expected[i]);
      if (count > 0) mismatches.push(`effect ${options.effect} at ${options.position}: ${count} bytes, first at pixel ${first}`);
    });
    assert.equal(requests.length, nativeEffectCount * positions.length);
    assert.deepEqual(mismatches, []);
  });
}

test('positions 0 and 1 are the two pictures, an index the plan\'s own frame, and a new picture is made without out', () => {
  const from = testPicture(20, 10, 1);
  const to = testPicture(20, 10, 2);
  const byIndex = orvanta.drawFrame(from, to, {effect: 'elliptic-reveal-out-from-centre', frames: 11, index: 4});
  assert.equal(byIndex.width, 20);
  assert.equal(byIndex.height, 10);
  assert.ok(byIndex.data instanceof Uint8ClampedArray);
  for (const [position, picture] of [[0, from], [1, to]]) {
    const reversed = orvanta.drawFrame(from, to, {effect: 120, position, reverse: true, easing: 'cubic-bezier(0.3, 0, 0.2, 1)'});
    assert.deepEqual(reversed.data, new Uint8ClampedArray(picture.data));
  }
  assert.equal(orvanta.frameCount({effect: 84, frames: 11}), 11);
  // Values reach the library typed as JavaScript gave them: a colour as a
  // number or as the command line's text.
  const cleared = orvanta.drawFrame(from, to, {effect: 84, frames: 11, index: 4, clear: 0x2040ff});
  assert.deepEqual(orvanta.drawFrame(from, to, {effect: 84, frames: 11, index: 4, clear: '2040FF'}).data, cleared.data);
  assert.notDeepEqual(cleared.data, byIndex.data);
  assert.equal(orvanta.frameCount({effect: 84}), 26);
});

test('every luma wipe equals the native one', () => {
  const width = 40;
  const height = 24;
  const options = {frames: 64, seed: 5, pattern_seed: 2};
  const lumaEffects = orvanta.effects().filter((effect) => effect.luma);
  const picture = testPicture(width, height, 1);
  const expected = referenceAnswers(
    picture, picture,
    lumaEffects.map(({number}) => `luma ${number} ${options.frames} ${options.seed} ${options.pattern_seed}`),
    width * height * 2,
  );
  const mismatches = [];
  lumaEffects.forEach(({number, slug}, i) => {
    const wipe = orvanta.luma(i % 2 === 0 ? number : slug, width, height, options);
    const native = new Uint16Array(expected[i].buffer.slice(expected[i].byteOffset, expected[i].byteOffset + expected[i].length));
    if (wipe.width !== width || wipe.height !== height || difference(wipe.data, native).count > 0) mismatches.push(number);
  });
  assert.equal(lumaEffects.length, 115);
  assert.deepEqual(mismatches, []);
});
