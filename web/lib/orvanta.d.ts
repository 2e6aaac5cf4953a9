// SPDX-License-Identifier: MIT

/** One of the 176 effects. */
export interface Effect {
  /** 1 to 176. */
  readonly number: number;
  /** The catalogue's name; several effects may share one. */
  readonly name: string;
  /** Unique, as the command line takes it: "elliptic-reveal-out-from-centre". */
  readonly slug: string;
  readonly family: string;
  /** True when one greyscale picture, its luma wipe, describes the effect whole. */
  readonly luma: boolean;
}

/** RGBA pixels, top row first, as ImageData holds them. */
export interface Picture {
  readonly width: number;
  readonly height: number;
  readonly data: Uint8ClampedArray | Uint8Array;
}

/** The options of a frame; every option but position and index goes to the library as it is. */
export interface FrameOptions {
  /** A number from 1 to 176 or a slug. */
  effect: number | string;
  /**
   * 0 to 1 on a timeline: 0 is `from` and 1 is `to` exactly, the effect's own frames spread over the time between
   * (the plan's positions k / (frames - 1), the nearest taken); below 0 shows `from`, above 1 `to`.
   */
  position?: number;
  /** A frame of the plan, 0 to frameCount(options) - 1. Give position or index. */
  index?: number;
  /** 2 to 10000 frames in the plan; without it the plan follows `step`. */
  frames?: number;
  /** Percent per frame (default 4), when `frames` is not given. */
  step?: number;
  /** CSS's curves, or `cubic-bezier(x1, y1, x2, y2)` with each number from 0 to 1. */
  easing?: 'linear' | 'ease' | 'ease-in' | 'ease-out' | 'ease-in-out' | `cubic-bezier(${string})`;
  /** Played backwards: position p is the forward frame at 1 - p with the pictures swapped. */
  reverse?: boolean;
  /** Where the effects' random generator starts (default 0). */
  seed?: number;
  /** What effects with a random pattern or a turning direction take from the new picture (default 0; `handle` before). */
  pattern_seed?: number;
  /** Fill the picture with a colour first: 0xRRGGBB or "RRGGBB"; without it the run starts from `from`. */
  clear?: number | string;
  /** The fourth byte is alpha and goes wherever the colour goes. */
  alpha?: boolean;
  /** For the luma effects: each pixel turns over this share of the transition, 0 (default) to 1. */
  softness?: number;
  /** For the luma effects: edge pixels show the share of `to` their edge covers. */
  smooth?: boolean;
  /** For the luma effects: the wipe read the other way round. */
  invert?: boolean;
  /** Options of later versions of the library. */
  [option: string]: number | string | boolean | undefined;
}

export type PlanOptions = Omit<FrameOptions, 'position' | 'index'>;

export interface LumaOptions {
  /** The linear plan the wipe is sampled on, 2 to 10000 frames (default 256). */
  frames?: number;
  seed?: number;
  pattern_seed?: number;
}

/** A luma wipe: for each pixel, top row first, round(65535 * i / (frames - 1)) for the first frame i that shows the new picture there. */
export interface LumaWipe {
  readonly width: number;
  readonly height: number;
  readonly data: Uint16Array;
}

export interface Orvanta {
  /** All 176 effects in number order. */
  effects(): Effect[];
  /** The number of frames of the options' plan. */
  frameCount(options: PlanOptions): number;
  /**
   * Draws the frame at `options.position` (or `options.index`) of the transition from `from` to `to` into `out`,
   * or into a new picture of from's size (ImageData where the platform has it), and returns it. Throws an Error
   * with the library's message when the pictures or options are refused.
   */
  drawFrame<Out extends Picture>(from: Picture, to: Picture, options: FrameOptions, out: Out): Out;
  drawFrame(from: Picture, to: Picture, options: FrameOptions): Picture;
  /** The luma wipe of a luma effect at width x height (1 to 8192 a side). */
  luma(effect: number | string, width: number, height: number, options?: LumaOptions): LumaWipe;
  /** The bytes the module's allocator has handed out: steady from call to call. */
  memoryInUse(): number;
}

/** The package over a module of one's own bytes (orvanta-core.wasm), for builds that load it themselves. */
export function createOrvanta(wasmBinary: ArrayBuffer | Uint8Array): Promise<Orvanta>;
