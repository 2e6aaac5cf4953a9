// SPDX-License-Identifier: MIT
// import {effects, drawFrame, luma} from 'orvanta': the module is loaded
// once, when the package is imported, in Node, browsers and workers alike.

import {createOrvanta} from './lib/orvanta.js';

const moduleUrl = new URL('./dist/orvanta-core.wasm', import.meta.url);

async function moduleBytes() {
  if (moduleUrl.protocol === 'file:' && typeof process === 'object' && process.versions?.node) {
    const {readFile} = await import('node:fs/promises');
    return readFile(moduleUrl);
  }
  const response = await fetch(moduleUrl);
  if (!response.ok) throw new Error(`cannot load ${moduleUrl}: ${response.status} ${response.statusText}`);
  return new Uint8Array(await response.arrayBuffer());
}

const orvanta = await createOrvanta(await moduleBytes());

export const {effects, frameCount, drawFrame, luma, memoryInUse} = orvanta;
