// SPDX-License-Identifier: MIT
// How a TypeScript program uses the package; types.test.mjs compiles it
// strictly. Each @ts-expect-error line is a misuse the types must refuse.
import {drawFrame, effects, frameCount, luma, memoryInUse, type Effect, type Picture} from 'orvanta';
import {createOrvanta} from 'orvanta/create';

const picture: Picture = {width: 2, height: 1, data: new Uint8ClampedArray(8)};
const first: Effect = effects()[0];
const slug: string = first.slug;
const frame: Picture = drawFrame(picture, picture, {effect: first.number, position: 0.5, easing: 'ease-in', seed: 3});
const mine = {width: 2, height: 1, data: new Uint8ClampedArray(8), label: 'mine'};
const label: string = drawFrame(picture, picture, {effect: 'fade', index: 0, clear: '102030'}, mine).label;
const later = drawFrame(picture, picture, {effect: 84, position: 1, softness: 0.25});
const curved = drawFrame(picture, picture, {effect: 120, position: 0.3, easing: 'cubic-bezier(0.2, 0, 0.4, 1)', reverse: true});
const wipe: Uint16Array = luma(84, 2, 1, {frames: 16}).data;
const count: number = frameCount({effect: 84, frames: 10});
const bytes: number = memoryInUse();
const made: Promise<{effects(): Effect[]}> = createOrvanta(new Uint8Array(0));

// @ts-expect-error an easing the library does not know
drawFrame(picture, picture, {effect: 1, position: 0, easing: 'bounce'});
// @ts-expect-error the effect is required
drawFrame(picture, picture, {position: 0});
// @ts-expect-error effects are read-only
first.number = 2;
// @ts-expect-error a picture needs its pixels
drawFrame({width: 2, height: 1}, picture, {effect: 1, position: 0});

export {slug, frame, label, later, curved, wipe, count, bytes, made};
