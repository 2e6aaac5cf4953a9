// SPDX-License-Identifier: MIT
// The playground in headless Chromium: two test pictures picked, three
// effects found by search, three positions scrubbed to, and the canvas
// equal to the native library's frames; a screenshot is kept beside the
// test's output. Then the same page opened from disk still draws.

import assert from 'node:assert/strict';
import {accessSync, constants, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import http from 'node:http';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {pathToFileURL} from 'node:url';

import {chromium} from 'playwright-core';

import {
  artefactsDir, difference, frameRequest, nativeEffectCount, orvanta, packageDir, playgroundDir, pngOf, referenceAnswers, testPicture,
} from './support.mjs';

// Users' browsers live in many places: CHROMIUM names one, else the first
// chromium on PATH.
function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const folder of (process.env.PATH ?? '').split(path.delimiter)) {
    const candidate = path.join(folder, 'chromium');
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {}
  }
  throw new Error('no chromium on PATH (scripts/setup installs it)');
}

const TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm'};

// Serves the playground, and the package under /package/.
function serve(folder) {
  const server = http.createServer((request, response) => {
    const address = path.normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = address.startsWith('/package/')
      ? path.join(packageDir, address.slice('/package/'.length))
      : path.join(folder, address);
    try {
      const body = readFileSync(file);
      response.writeHead(200, {'content-type': TYPES[path.extname(file)] ?? 'application/octet-stream'});
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Opaque, as photos are: a canvas keeps such pixels exactly.
function opaquePicture(width, height, seed) {
  const picture = testPicture(width, height, seed);
  for (let i = 3; i < picture.data.length; i += 4) picture.data[i] = 255;
  return picture;
}

let browser;
let server;
let work;
before(async () => {
  work = mkdtempSync(path.join(tmpdir(), 'orvanta-playground-'));
  server = await serve(playgroundDir);
  browser = await chromium.launch({
    executablePath: chromiumPath(),
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
});
after(async () => {
  await browser?.close();
  server?.close();
  rmSync(work, {recursive: true, force: true});
});

async function openPage(address) {
  const page = await browser.newPage({viewport: {width: 1280, height: 860}});
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
  await page.goto(address);
  await page.waitForFunction(() => document.body.dataset.drawn);
  return {page, errors};
}

test('the canvas shows the native frames of three effects found by search, at three positions', async () => {
  const width = 160;
  const height = 100;
  const from = opaquePicture(width, height, 1);
  const to = opaquePicture(width, height, 2);
  writeFileSync(path.join(work, 'from.png'), pngOf(from));
  writeFileSync(path.join(work, 'to.png'), pngOf(to));
  const {page, errors} = await openPage(`http://127.0.0.1:${server.address().port}/index.html`);
  await page.setInputFiles('#from-file', path.join(work, 'from.png'));
  await page.setInputFiles('#to-file', path.join(work, 'to.png'));
  await page.waitForFunction(() => document.body.dataset.pictures?.includes('"to":"to.png"'));
  assert.deepEqual(JSON.parse(await page.evaluate(() => document.body.dataset.pictures)),
    {width, height, from: 'from.png', to: 'to.png'});

  const searches = [['elliptic reveal out', 84], ['169', 169], ['push left', 130]];
  const positions = [0.25, 0.5, 0.9];
  const wanted = [];
  const shown = [];
  for (const [query, effect] of searches) {
    await page.fill('#search', query);
    await page.press('#search', 'Enter');
    const title = await page.textContent('#effect-title');
    assert.ok(title.startsWith(`${effect} `), `"${query}" chose ${title}`);
    for (const position of positions) {
      await page.locator('#position').fill(String(position * 1000));
      await page.waitForFunction(([number, at]) => {
        const drawn = JSON.parse(document.body.dataset.drawn ?? '{}');
        return drawn.effect === number && drawn.position === at;
      }, [effect, position]);
      const options = JSON.parse(await page.evaluate(() => document.body.dataset.drawn));
      assert.deepEqual(options, {effect, frames: 26, easing: 'linear', seed: 0, position});
      wanted.push(frameRequest(options));
      shown.push(await page.evaluate(() => {
        const canvas = document.getElementById('frame');
        return [...canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data];
      }));
    }
  }
  const expected = referenceAnswers(from, to, wanted, width * height * 4);
  const mismatches = wanted.filter((request, i) => difference(shown[i], expected[i]).count > 0);
  assert.deepEqual(mismatches, []);

  await page.click('#command-link');
  assert.equal(await page.textContent('#command'),
    'orvanta-cli render --effect push-left --from from.png --to to.png --size 160x100 --frames 26 ' +
    '--easing linear --seed 0 --pattern-seed 0 --out push-left.webp');
  mkdirSync(artefactsDir, {recursive: true});
  await page.screenshot({path: path.join(artefactsDir, 'playground.png')});
  assert.deepEqual(errors, []);
  await page.close();
});

test('opened from disk, the page starts its worker and draws the bundled photos', async () => {
  const {page, errors} = await openPage(`${pathToFileURL(path.join(playgroundDir, 'index.html')).href}#effect=fade`);
  assert.equal(await page.locator('#effect-list li').count(), nativeEffectCount);
  assert.match(await page.textContent('#effect-title'), /^119 Fade/);
  assert.deepEqual(JSON.parse(await page.evaluate(() => document.body.dataset.pictures)),
    {width: 420, height: 275, from: 'a.jpg', to: 'b.jpg'});
  assert.deepEqual(errors, []);
  await page.close();
});

test('the package itself, imported as a module by a page and by a module worker, draws what it draws in Node', async () => {
  const {page, errors} = await openPage(`http://127.0.0.1:${server.address().port}/index.html`);
  const options = {effect: 'dissolve', frames: 9, index: 5, pattern_seed: 4};
  const from = testPicture(24, 16, 1);
  const to = testPicture(24, 16, 2);
  const drawn = await page.evaluate(async ([fromBytes, toBytes, frameOptions]) => {
    const picture = (bytes) => ({width: 24, height: 16, data: new Uint8ClampedArray(bytes)});
    const {drawFrame} = await import('/package/index.js');
    const inPage = drawFrame(picture(fromBytes), picture(toBytes), frameOptions);
    // The worker says when the package is loaded: a message sent before
    // its module has run would find no handler.
    const source = `import {drawFrame} from '${location.origin}/package/index.js';
      self.onmessage = ({data}) => self.postMessage(drawFrame(data.from, data.to, data.options).data);
      self.postMessage('ready');`;
    const worker = new Worker(URL.createObjectURL(new Blob([source], {type: 'text/javascript'})), {type: 'module'});
    const inWorker = await new Promise((resolve, reject) => {
      worker.onmessage = ({data}) => {
        if (data === 'ready') worker.postMessage({from: picture(fromBytes), to: picture(toBytes), options: frameOptions});
        else resolve(data);
      };
      worker.onerror = (event) => reject(new Error(event.message ?? 'the worker failed'));
    });
    return {isImageData: inPage instanceof ImageData, page: [...inPage.data], worker: [...inWorker]};
  }, [[...from.data], [...to.data], options]);
  const inNode = [...orvanta.drawFrame(from, to, options).data];
  assert.ok(drawn.isImageData);
  assert.deepEqual(drawn.page, inNode);
  assert.deepEqual(drawn.worker, inNode);
  assert.deepEqual(errors, []);
  await page.close();
});
