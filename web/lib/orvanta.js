// SPDX-License-Identifier: MIT
// The package over the WebAssembly module: pictures in and out as
// ImageData-shaped objects, options as a plain object, failures as Errors
// with the library's message. createOrvanta is the one place that talks to
// the module; index.js gives it the module's bytes.

import createOrvantaCore from '../dist/orvanta-core.js';

const BYTES_PER_PIXEL = 4;
// A frame index is a 32-bit signed number in the library.
const LARGEST_INDEX = 2 ** 31 - 1;

function describe(value) {
  if (value === null) return 'null';
  if (Array.isArray(value)) return 'an array';
  return typeof value === 'object' ? `a ${value.constructor?.name ?? 'object'}` : `${typeof value} ${String(value)}`;
}

// Checks that `picture` is shaped as ImageData: whole-number sides and
// width x height x 4 bytes of RGBA.
function checkPicture(picture, role) {
  if (picture === null || typeof picture !== 'object') {
    throw new TypeError(`${role} must be an ImageData or {width, height, data}, not ${describe(picture)}`);
  }
  const {width, height, data} = picture;
  if (!Number.isInteger(width) || !Number.isInteger(height) || width < 0 || height < 0) {
    throw new TypeError(`${role}.width and ${role}.height must be whole numbers, not ${width} and ${height}`);
  }
  if (!(data instanceof Uint8ClampedArray || data instanceof Uint8Array)) {
    throw new TypeError(`${role}.data must be a Uint8ClampedArray (or a Uint8Array), not ${describe(data)}`);
  }
  const bytes = width * height * BYTES_PER_PIXEL;
  if (data.length !== bytes) {
    throw new RangeError(`${role}.data must hold ${width} x ${height} x 4 = ${bytes} bytes, not ${data.length}`);
  }
  return bytes;
}

// The options as the module reads them (web/src/option_text.h): one line
// each, its value's type (s, n or b), name=value. Every option goes to the
// library's table of options as it is, so that an option the library learns
// needs nothing here.
const TYPE_TAGS = {string: 's', number: 'n', boolean: 'b'};
function optionText(options) {
  const lines = [];
  for (const [name, value] of Object.entries(options)) {
    if (value === undefined) continue;
    const type = typeof value;
    if (type !== 'number' && type !== 'string' && type !== 'boolean') {
      throw new TypeError(`option ${name} must be a number, a string or a boolean, not ${describe(value)}`);
    }
    if (type === 'number' && !Number.isFinite(value)) throw new RangeError(`option ${name} must be finite, not ${value}`);
    const text = String(value);
    if (/[=\n]/.test(name) || text.includes('\n')) throw new RangeError(`option ${JSON.stringify(name)} cannot be passed on`);
    lines.push(`${TYPE_TAGS[type]}${name}=${text}`);
  }
  return lines.join('\n');
}

function newPicture(width, height) {
  if (typeof ImageData === 'function' && width > 0 && height > 0) return new ImageData(width, height);
  return {width, height, data: new Uint8ClampedArray(width * height * BYTES_PER_PIXEL)};
}

export async function createOrvanta(wasmBinary) {
  // The module's bytes come from the caller, so the glue need not find
  // its file (nor resolve a name against import.meta.url, which bundles lack).
  const core = await createOrvantaCore({wasmBinary, locateFile: (name) => name});
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();

  const text = (pointer) => {
    const bytes = core.HEAPU8;
    let end = pointer;
    while (bytes[end] !== 0) end += 1;
    return decoder.decode(bytes.subarray(pointer, end));
  };
  const failure = () => new Error(text(core._orvanta_web_message()));

  // One block of module memory for the pictures of a call, kept while calls
  // need no more than it holds: most callers draw many frames of one size.
  let block = 0;
  let blockBytes = 0;
  const reserve = (bytes) => {
    if (block !== 0 && bytes <= blockBytes && bytes * 2 >= blockBytes) return block;
    if (block !== 0) core._free(block);
    block = core._malloc(Math.max(bytes, 1));
    blockBytes = block === 0 ? 0 : bytes;
    if (block === 0) throw new Error(`not enough memory for pictures of ${bytes} bytes`);
    return block;
  };

  // Calls `use` with the options' text as a C string in module memory.
  const withText = (value, use) => {
    const encoded = encoder.encode(value);
    const pointer = core._malloc(encoded.length + 1);
    if (pointer === 0) throw new Error('not enough memory for the options');
    try {
      core.HEAPU8.set(encoded, pointer);
      core.HEAPU8[pointer + encoded.length] = 0;
      return use(pointer);
    } finally {
      core._free(pointer);
    }
  };

  const catalogue = Object.freeze(JSON.parse(text(core._orvanta_web_effects())).map((effect) => Object.freeze(effect)));

  function effects() {
    return [...catalogue];
  }

  function frameCount(options = {}) {
    if (options === null || typeof options !== 'object') throw new TypeError(`options must be an object, not ${describe(options)}`);
    const {position, index, ...plan} = options;
    const count = withText(optionText(plan), (pointer) => core._orvanta_web_plan_frame_count(pointer));
    if (count < 0) throw failure();
    return count;
  }

  function drawFrame(from, to, options, out) {
    const fromBytes = checkPicture(from, 'from');
    const toBytes = checkPicture(to, 'to');
    if (options === null || typeof options !== 'object') {
      throw new TypeError(`options must be an object such as {effect, position}, not ${describe(options)}`);
    }
    const {position, index, ...rest} = options;
    if ((position === undefined) === (index === undefined)) {
      throw new TypeError('give the frame as position (0 to 1) or as index (0 to the frame count less one), not both');
    }
    if (position !== undefined && typeof position !== 'number') {
      throw new TypeError(`position must be a number, not ${describe(position)}`);
    }
    if (index !== undefined && !(Number.isInteger(index) && index >= 0 && index <= LARGEST_INDEX)) {
      throw new RangeError(`index must be a whole number from 0, not ${describe(index)}`);
    }
    const target = out ?? newPicture(from.width, from.height);
    const outBytes = checkPicture(target, 'out');
    const optionsText = optionText(rest);
    const pointer = reserve(fromBytes + toBytes + outBytes);
    const toPointer = pointer + fromBytes;
    const outPointer = toPointer + toBytes;
    core.HEAPU8.set(from.data, pointer);
    core.HEAPU8.set(to.data, toPointer);
    const status = withText(optionsText, (textPointer) =>
      core._orvanta_web_draw_frame(pointer, from.width, from.height, toPointer, to.width, to.height, outPointer,
        target.width, target.height, textPointer, position !== undefined ? 1 : 0, position ?? index));
    if (status < 0) throw failure();
    target.data.set(core.HEAPU8.subarray(outPointer, outPointer + outBytes));
    return target;
  }

  function luma(effect, width, height, options = {}) {
    if (options === null || typeof options !== 'object') throw new TypeError(`options must be an object, not ${describe(options)}`);
    if (!Number.isInteger(width) || !Number.isInteger(height)) {
      throw new TypeError(`width and height must be whole numbers, not ${width} and ${height}`);
    }
    const values = withText(optionText({...options, effect}), (pointer) => {
      const wipe = core._orvanta_web_luma(width, height, pointer);
      if (wipe === 0) throw failure();
      return new Uint16Array(core.HEAPU8.buffer, wipe, width * height).slice();
    });
    return {width, height, data: values};
  }

  // The bytes the module's allocator has handed out: for checking that
  // calls give back what they take.
  const memoryInUse = () => core._orvanta_web_heap_in_use();

  return {effects, frameCount, drawFrame, luma, memoryInUse};
}
