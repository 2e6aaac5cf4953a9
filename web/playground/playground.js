// SPDX-License-Identifier: MIT
// The playground page: two photos, an effect picked by search, a position
// scrubbed or played, every frame drawn by the orvanta package in a worker
// (worker.js). The page itself draws nothing but the frames it is sent.
'use strict';

// Larger photos are scaled down to this many pixels a side: frames of
// bigger pictures take longer than a scrubbing hand waits.
const LARGEST_SIDE = 1280;
// Playing shows one frame of the plan per frame of a 25 fps video.
const FRAMES_PER_SECOND = 25;

const $ = (id) => document.getElementById(id);
const canvas = $('frame');
const context = canvas.getContext('2d');
const state = {
  effects: [],
  effect: null,
  pictures: null, // {width, height}
  names: {from: 'a.jpg', to: 'b.jpg'},
  sources: {from: null, to: null}, // what each picture was made from: a File or an image element
  fitting: 0, // how many times the pictures were fitted
  inFlight: false,
  wanted: null, // the frame asked for while another was being drawn
  playing: null,
};

function setStatus(text) {
  $('status').textContent = text;
}

// Workers start from a file only over http(s); a page opened from disk
// starts the same script from a blob, which worker.js, loaded on the page
// as a plain script, leaves as window.playgroundWorker.
function startWorker() {
  if (location.protocol !== 'file:') return Promise.resolve(new Worker('worker.js'));
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = 'worker.js';
    script.onload = () => {
      const source = `(${window.playgroundWorker})()`;
      resolve(new Worker(URL.createObjectURL(new Blob([source], {type: 'text/javascript'}))));
    };
    script.onerror = () => reject(new Error('worker.js cannot be loaded'));
    document.head.append(script);
  });
}

function planOptions() {
  const duration = Math.min(20, Math.max(0.2, Number($('duration').value) || 1));
  return {
    effect: state.effect.number,
    frames: Math.round(duration * FRAMES_PER_SECOND) + 1,
    easing: $('easing').value,
    seed: Math.min(4294967295, Math.max(0, Math.trunc(Number($('seed').value) || 0))),
  };
}

function position() {
  return Number($('position').value) / 1000;
}

// Asks the worker for the frame at the current position; while one is
// being drawn only the latest wish is kept, so scrubbing never queues up.
function requestFrame() {
  if (!state.pictures || !state.effect) return;
  const options = {...planOptions(), position: position()};
  if (state.inFlight) {
    state.wanted = options;
    return;
  }
  state.inFlight = true;
  worker.postMessage({draw: options});
}

function showFrame({width, height, data, options, milliseconds}) {
  state.inFlight = false;
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  context.putImageData(new ImageData(new Uint8ClampedArray(data), width, height), 0, 0);
  // What the canvas shows, for tests and for the curious.
  document.body.dataset.drawn = JSON.stringify(options);
  setStatus(`${width} x ${height}, frame drawn in ${milliseconds.toFixed(1)} ms by the orvanta package in a worker`);
  if (state.wanted) {
    const wanted = state.wanted;
    state.wanted = null;
    state.inFlight = true;
    worker.postMessage({draw: wanted});
  }
}

function shellWord(text) {
  return /^[\w.\/@%+=:,-]+$/.test(text) ? text : `'${text.replaceAll("'", "'\\''")}'`;
}

function updateCommand() {
  if (!state.effect) return;
  const options = planOptions();
  const size = state.pictures ? ` --size ${state.pictures.width}x${state.pictures.height}` : '';
  $('command').textContent =
    `orvanta-cli render --effect ${state.effect.slug} --from ${shellWord(state.names.from)} ` +
    `--to ${shellWord(state.names.to)}${size} --frames ${options.frames} --easing ${options.easing} ` +
    `--seed ${options.seed} --pattern-seed 0 --out ${state.effect.slug}.webp`;
  $('command-link').href = `#effect=${state.effect.slug}`;
}

function chooseEffect(effect) {
  state.effect = effect;
  for (const item of $('effect-list').children) item.classList.toggle('chosen', Number(item.dataset.number) === effect.number);
  $('effect-title').textContent = `${effect.number} ${effect.name} · ${effect.family}`;
  history.replaceState(null, '', `#effect=${effect.slug}`);
  updateCommand();
  requestFrame();
}

function visibleEffects(query) {
  const text = query.trim().toLowerCase();
  if (text === '') return state.effects;
  return state.effects.filter((effect) =>
    String(effect.number) === text || effect.name.toLowerCase().includes(text) || effect.slug.includes(text));
}

function filterEffects() {
  const shown = new Set(visibleEffects($('search').value).map((effect) => effect.number));
  for (const item of $('effect-list').children) item.hidden = !shown.has(Number(item.dataset.number));
}

function listEffects(effects) {
  state.effects = effects;
  const list = $('effect-list');
  for (const effect of effects) {
    const item = document.createElement('li');
    item.dataset.number = effect.number;
    item.title = `${effect.family}${effect.luma ? ' · luma wipe' : ''}`;
    const number = document.createElement('span');
    number.className = 'number';
    number.textContent = effect.number;
    item.append(number, effect.name);
    item.addEventListener('click', () => chooseEffect(effect));
    list.append(item);
  }
  const named = new URLSearchParams(location.hash.slice(1)).get('effect');
  chooseEffect(effects.find((effect) => String(effect.number) === named || effect.slug === named) ?? effects[83]);
}

// Both pictures at the size of the first (scaled down to LARGEST_SIDE),
// the second scaled to cover it and cropped to its middle.
async function fitPictures() {
  // A photo picked while the last ones were being read wins.
  const generation = ++state.fitting;
  const [from, to] = await Promise.all([state.sources.from, state.sources.to].map((source) =>
    source instanceof Blob ? createImageBitmap(source) : Promise.resolve(source)));
  const natural = (image) =>
    image instanceof HTMLImageElement ? [image.naturalWidth, image.naturalHeight] : [image.width, image.height];
  const [fromWidth, fromHeight] = natural(from);
  const scale = Math.min(1, LARGEST_SIDE / Math.max(fromWidth, fromHeight));
  const width = Math.max(1, Math.round(fromWidth * scale));
  const height = Math.max(1, Math.round(fromHeight * scale));
  const fit = (image) => {
    const [imageWidth, imageHeight] = natural(image);
    const cover = Math.max(width / imageWidth, height / imageHeight);
    const sourceWidth = width / cover;
    const sourceHeight = height / cover;
    const scratch = new OffscreenCanvas(width, height).getContext('2d');
    scratch.imageSmoothingQuality = 'high';
    scratch.drawImage(image, (imageWidth - sourceWidth) / 2, (imageHeight - sourceHeight) / 2, sourceWidth, sourceHeight,
      0, 0, width, height);
    return scratch.getImageData(0, 0, width, height);
  };
  if (generation !== state.fitting) return;
  const pictures = {from: fit(from), to: fit(to)};
  state.pictures = {width, height};
  worker.postMessage({pictures}, [pictures.from.data.buffer, pictures.to.data.buffer]);
  document.body.dataset.pictures = JSON.stringify({width, height, ...state.names});
  updateCommand();
  requestFrame();
}

function takePicture(role, file) {
  if (!file || !file.type.startsWith('image/')) return;
  state.sources[role] = file;
  state.names[role] = file.name;
  $(`${role}-name`).textContent = file.name;
  fitPictures().catch((error) => setStatus(`${file.name} cannot be read: ${error.message}`));
}

function play() {
  if (state.playing) {
    cancelAnimationFrame(state.playing);
    state.playing = null;
    $('play').textContent = 'Play';
    return;
  }
  const duration = planOptions().frames / FRAMES_PER_SECOND;
  const started = performance.now();
  $('play').textContent = 'Stop';
  const tick = (now) => {
    const time = Math.min(1, (now - started) / (duration * 1000));
    $('position').value = Math.round(time * 1000);
    $('position-value').textContent = time.toFixed(2);
    requestFrame();
    if (time < 1) {
      state.playing = requestAnimationFrame(tick);
    } else {
      state.playing = null;
      $('play').textContent = 'Play';
    }
  };
  state.playing = requestAnimationFrame(tick);
}

// The bundled photos come as data addresses (photos.js), which a canvas may
// read back also on a page opened from disk.
async function defaultPictures() {
  const load = async (address) => {
    const image = new Image();
    image.src = address;
    await image.decode();
    return image;
  };
  [state.sources.from, state.sources.to] = await Promise.all([load(window.playgroundPhotos.from), load(window.playgroundPhotos.to)]);
  await fitPictures();
}

let worker;
async function start() {
  $('largest-side').textContent = LARGEST_SIDE;
  worker = await startWorker();
  worker.onmessage = ({data}) => {
    if (data.effects) {
      listEffects(data.effects);
      setStatus(`${data.effects.length} effects`);
      defaultPictures().catch((error) => setStatus(`the bundled photos cannot be shown: ${error.message}`));
    } else if (data.frame) {
      showFrame(data.frame);
    } else if (data.error) {
      state.inFlight = false;
      setStatus(data.error);
    }
  };
  $('search').addEventListener('input', filterEffects);
  $('search').addEventListener('keydown', (event) => {
    if (event.key !== 'Enter') return;
    const first = visibleEffects($('search').value)[0];
    if (first) chooseEffect(first);
  });
  $('position').addEventListener('input', () => {
    $('position-value').textContent = position().toFixed(2);
    requestFrame();
  });
  for (const id of ['duration', 'easing', 'seed']) {
    $(id).addEventListener('change', () => {
      updateCommand();
      requestFrame();
    });
  }
  $('play').addEventListener('click', play);
  $('command-link').addEventListener('click', (event) => {
    event.preventDefault();
    $('command').hidden = !$('command').hidden;
  });
  for (const role of ['from', 'to']) {
    $(`${role}-file`).addEventListener('change', (event) => takePicture(role, event.target.files[0]));
    const drop = $(`${role}-drop`);
    drop.addEventListener('dragover', (event) => {
      event.preventDefault();
      drop.classList.add('over');
    });
    drop.addEventListener('dragleave', () => drop.classList.remove('over'));
    drop.addEventListener('drop', (event) => {
      event.preventDefault();
      drop.classList.remove('over');
      takePicture(role, event.dataTransfer.files[0]);
    });
  }
}

start().catch((error) => setStatus(`the playground cannot start: ${error.message}`));
