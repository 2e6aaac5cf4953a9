// SPDX-License-Identifier: MIT
// Bad input is thrown as an Error with the library's message (or, for what
// is not a picture or an options object at all, a TypeError or RangeError
// that names it), and the package goes on drawing after it.

import assert from 'node:assert/strict';
import {test} from 'node:test';

import {orvanta, testPicture} from './support.mjs';

const from = testPicture(8, 6, 1);
const to = testPicture(8, 6, 2);
const picture = (width, height) => ({width, height, data: new Uint8ClampedArray(width * height * 4)});
const effectCount = orvanta.effects().length;

test('drawFrame refuses bad pictures and options with a message that says why', () => {
  const effectRange = `effect must be an effect's number from 1 to ${effectCount} or its slug (orvanta-cli list names them)`;
  const cases = [
    // The library's table of options, through which every option goes.
    [{effect: 0, position: 0.5}, `${effectRange}, not 0`],
    [{effect: 'no-such-effect', position: 0.5}, `${effectRange}, not no-such-effect`],
    [{effect: 84, frames: 1, position: 0.5}, 'frames must be a whole number from 2 to 10000, not 1'],
    [{effect: 84, frames: 2.5, position: 0.5}, 'frames must be a whole number from 2 to 10000, not 2.5'],
    [{effect: 84, step: 0, position: 0.5}, /^step must be a whole number from 1 to \d+, not 0$/],
    [{effect: 84, position: 0.5, sharpness: 0.5}, 'there is no option sharpness'],
    [{effect: 84, position: 0.5, easing: 'bounce'}, 'easing must be linear, ease-in, ease-out, ease-in-out, ease or cubic-bezier(x1, y1, x2, y2) with each number from 0 to 1, not bounce'],
    [{effect: 84, position: 0.5, seed: -1}, 'seed must be a whole number from 0 to 4294967295, not -1'],
    [{effect: 84, position: 0.5, alpha: 'maybe'}, /^alpha must be .*, not maybe$/],
    [{effect: 84, position: 0.5, clear: 0x1000000}, 'clear must be six hexadecimal digits RRGGBB, not 1000000'],
    // The library's refusals of the frame and the pictures.
    [{effect: 84, frames: 10, index: 10}, 'frame 10 is not from 0 to 9'],
    [{effect: 84, position: NaN}, 'the position is not a number'],
    [{effect: 84, position: 0.5}, 'from is 8 x 6 but to is 4 x 4', {to: picture(4, 4)}],
    [{effect: 84, position: 0.5}, 'from is 8 x 6 but out is 8 x 5', {out: picture(8, 5)}],
    [{effect: 84, position: 0.5}, 'an image must be at least 1 x 1 pixels, not 0 x 0', {from: picture(0, 0), to: picture(0, 0), out: picture(0, 0)}],
  ];
  for (const [options, message, pictures = {}] of cases) {
    const call = () => orvanta.drawFrame(pictures.from ?? from, pictures.to ?? to, options, pictures.out);
    assert.throws(call, (error) => error instanceof Error && (typeof message === 'string' ? error.message === message : message.test(error.message)),
      `${JSON.stringify(options)} ${JSON.stringify(Object.keys(pictures))}`);
  }
});

test('what is not a picture or an options object is a TypeError or RangeError naming it', () => {
  const cases = [
    [() => orvanta.drawFrame(null, to, {effect: 1, position: 0}), TypeError, /^from must be an ImageData/],
    [() => orvanta.drawFrame(from, {width: 8, height: 6, data: [1, 2]}, {effect: 1, position: 0}), TypeError, /^to\.data must be a Uint8ClampedArray/],
    [() => orvanta.drawFrame(from, {width: 8, height: 6, data: new Uint8ClampedArray(10)}, {effect: 1, position: 0}), RangeError, 'to.data must hold 8 x 6 x 4 = 192 bytes, not 10'],
    [() => orvanta.drawFrame(from, {width: 8.5, height: 6, data: to.data}, {effect: 1, position: 0}), TypeError, /^to\.width and to\.height must be whole numbers/],
    [() => orvanta.drawFrame(from, to, 84), TypeError, /^options must be an object/],
    [() => orvanta.drawFrame(from, to, {effect: 1}), TypeError, /^give the frame as position/],
    [() => orvanta.drawFrame(from, to, {effect: 1, position: 0.5, index: 2}), TypeError, /^give the frame as position/],
    [() => orvanta.drawFrame(from, to, {effect: 1, index: 1.5}), RangeError, /^index must be a whole number/],
    [() => orvanta.drawFrame(from, to, {effect: 1, position: '0.5'}), TypeError, /^position must be a number/],
    [() => orvanta.drawFrame(from, to, {effect: 1, position: 0.5, seed: {}}), TypeError, /^option seed must be a number, a string or a boolean/],
    [() => orvanta.drawFrame(from, to, {effect: 1, position: 0.5, seed: Infinity}), RangeError, 'option seed must be finite, not Infinity'],
    [() => orvanta.drawFrame(from, to, {effect: 1, position: 0.5, easing: 'linear\nseed=3'}), RangeError, /cannot be passed on/],
  ];
  for (const [call, type, message] of cases) {
    assert.throws(call, (error) => error instanceof type && (typeof message === 'string' ? error.message === message : message.test(error.message)),
      String(call));
  }
});

test('luma and frameCount refuse what the library refuses', () => {
  assert.throws(() => orvanta.luma('fade', 4, 4), {message: 'effect 119 (Fade) moves, stretches or blends pixels, so no luma wipe describes it'});
  assert.throws(() => orvanta.luma(84, 0, 4), {message: 'a luma wipe is 1 to 8192 pixels a side, not 0 x 4'});
  assert.throws(() => orvanta.luma(84, 4, 4, {frames: 1}), {message: 'frames must be a whole number from 2 to 10000, not 1'});
  assert.throws(() => orvanta.luma(effectCount + 1, 4, 4),
    {message: `effect must be an effect's number from 1 to ${effectCount} or its slug (orvanta-cli list names them), not ${effectCount + 1}`});
  assert.throws(() => orvanta.luma(84, 4, 4, {size: 3}), {message: 'there is no option size'});
  assert.throws(() => orvanta.frameCount({effect: 84, frames: 10001}), {message: 'frames must be a whole number from 2 to 10000, not 10001'});
});

test('after refusals the package draws as before', () => {
  const before = orvanta.drawFrame(from, to, {effect: 'fade', position: 0.5});
  for (let i = 0; i < 3; i += 1) assert.throws(() => orvanta.drawFrame(from, to, {effect: 0, position: 0.5}));
  assert.deepEqual(orvanta.drawFrame(from, to, {effect: 'fade', position: 0.5}).data, before.data);
});
