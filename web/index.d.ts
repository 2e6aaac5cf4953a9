// SPDX-License-Identifier: MIT
import type {Orvanta} from './lib/orvanta.js';

export type {Effect, FrameOptions, LumaOptions, LumaWipe, Orvanta, Picture, PlanOptions} from './lib/orvanta.js';

export declare const effects: Orvanta['effects'];
export declare const frameCount: Orvanta['frameCount'];
export declare const drawFrame: Orvanta['drawFrame'];
export declare const luma: Orvanta['luma'];
export declare const memoryInUse: Orvanta['memoryInUse'];
