// SPDX-License-Identifier: MIT
// The package's TypeScript declarations compile under strict settings with
// what a program does with them, and refuse what it must not do
// (types-usage.ts).

import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {packageDir} from './support.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const compiler = createRequire(import.meta.url).resolve('typescript/bin/tsc');

test('the declarations serve a strict TypeScript program and refuse misuse', () => {
  const work = mkdtempSync(path.join(tmpdir(), 'orvanta-types-'));
  try {
    writeFileSync(path.join(work, 'tsconfig.json'), JSON.stringify({
      compilerOptions: {
        strict: true, noEmit: true, target: 'es2022', module: 'es2022', moduleResolution: 'bundler',
        lib: ['es2022', 'dom'], skipLibCheck: false,
        paths: {
          'orvanta': [path.join(packageDir, 'index.d.ts')],
          'orvanta/create': [path.join(packageDir, 'lib/orvanta.d.ts')],
        },
      },
      files: [path.join(here, 'types-usage.ts')],
    }));
    let output = '';
    try {
      execFileSync(process.execPath, [compiler, '-p', work], {encoding: 'utf8'});
    } catch (error) {
      output = error.stdout;
    }
    assert.equal(output, '');
  } finally {
    rmSync(work, {recursive: true, force: true});
  }
});
