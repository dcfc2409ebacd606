// The page and the native headless program given the same random but
// plausible input: keys, pointer moves and clicks, the maker's shortcuts,
// on several adapters.  Every few steps the screens must be the same pixels,
// and at the end every file of drive C: the same bytes.  A divergence names
// its seed and the script up to the first screen that differs.
//
//   node differential_test.mjs WEB-FOLDER NATIVE-BUILD-FOLDER [SEEDS]
//
// The seeds are fixed, so a run is repeatable; the deal is the same through
// the fixed start time.
import fs from 'node:fs';
import path from 'node:path';

import { runCases, runNative, startTime } from './harness.mjs';

// A small, good enough generator: the same numbers for a seed everywhere.
function generator(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6D2B79F5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const sizes = { cga: [320, 200], vga: [320, 200], hercules: [720, 348], ega: [320, 200] };
const playerKeys = ['Up', 'Down', 'Left', 'Right', 'Enter', 'Enter', 'Space', 'Home', 'End',
                    'PgUp', 'PgDn', 'Tab', 'F10', 'm', 'k', 'Esc'];
const makerKeys = ['Up', 'Down', 'Left', 'Right', 'Enter', 'Enter', 'Tab', 'Esc', 'Ctrl+g',
                   'Ctrl+i', 'Ctrl+x', 'Ctrl+a', 'Ctrl+l', 'Ctrl+s', 'F1'];

// Steps of a script: one input command each.
function randomSteps(program, adapter, seed, count) {
  const random = generator(seed);
  const pick = (list) => list[Math.floor(random() * list.length)];
  const [width, height] = sizes[adapter];
  const steps = program === 'tessforge' ? ['key Esc', 'key Esc'] : [];
  while (steps.length < count) {
    const roll = random();
    if (roll < 0.7) {
      steps.push('key ' + pick(program === 'tessforge' ? makerKeys : playerKeys));
    } else if (roll < 0.8) {
      steps.push(`mouse ${Math.floor(random() * width)} ${Math.floor(random() * height)}`);
    } else if (roll < 0.95) {
      const button = random() < 0.8 ? '' : ' right';
      steps.push(`click ${Math.floor(random() * width)} ${Math.floor(random() * height)}${button}`);
    } else {
      steps.push('type ' + pick(['a', 'ab', 'pic', 'x1']));
    }
  }
  return steps;
}

// The script with a shot every few steps and one at the end.
function scriptOf(steps, every) {
  let script = '';
  steps.forEach((step, i) => {
    script += step + '\n';
    if ((i + 1) % every === 0 || i + 1 === steps.length) script += `shot s${i + 1}.png\n`;
  });
  return script;
}

// A step that ends the program (Esc at its menu, say) would leave nothing
// to compare past it: such steps are left out, one at a time, until the
// program is still running when the steps are used up (exit code 3).
function stepsThatKeepItRunning(program, adapter, steps) {
  const runs = (list) => {
    const native = runNative(program, scriptOf(list, list.length), {}, ['--adapter', adapter]);
    fs.rmSync(native.dir, { recursive: true, force: true });
    return native.code === 3;
  };
  // A program that ends at once (an adapter it cannot use) is compared by its end alone.
  if (!runs([])) return [];
  let kept = steps;
  while (!runs(kept)) {
    // The shortest beginning that ends the program ends with the step.
    let low = 0, high = kept.length; // the first `low` steps keep it running, `high` do not
    while (high - low > 1) {
      const middle = (low + high) >> 1;
      if (runs(kept.slice(0, middle))) low = middle;
      else high = middle;
    }
    kept = kept.slice(0, high - 1).concat(kept.slice(high));
  }
  return kept;
}

function filesOf(folder) {
  const files = {};
  for (const name of fs.readdirSync(folder).sort()) {
    const file = path.join(folder, name);
    if (fs.statSync(file).isFile()) files[name.toUpperCase()] = fs.readFileSync(file).toString('base64');
  }
  return files;
}

// TESS_DIFF_RUNS=program:adapter:seed,... picks other runs.  The default
// runs: both programs on every adapter they run on, about two minutes in all.
const defaultRuns = ['tessellon:cga:1', 'tessellon:cga:2', 'tessellon:cga:3', 'tessellon:vga:1',
                     'tessellon:vga:2', 'tessellon:vga:3', 'tessellon:ega:1', 'tessellon:ega:2',
                     'tessellon:ega:3',
                     'tessellon:hercules:1', 'tessellon:hercules:101',
                     'tessforge:cga:1', 'tessforge:cga:2', 'tessforge:cga:3', 'tessforge:vga:1',
                     'tessforge:vga:2', 'tessforge:vga:3', 'tessforge:ega:1', 'tessforge:ega:2',
                     'tessforge:ega:102'].join(',');
const runs = (process.env.TESS_DIFF_RUNS || defaultRuns).split(',').map((run) => {
  const [program, adapter, seed] = run.split(':');
  return [program, adapter, Number(seed)];
});

const cases = runs.map(([program, adapter, seed]) => [
  `${program} on ${adapter}, seed ${seed}: the page's screens and files are the native ones`,
  async (open) => {
    const steps = stepsThatKeepItRunning(program, adapter, randomSteps(program, adapter, seed, 40));
    const script = scriptOf(steps, 5);
    const native = runNative(program, script, {}, ['--adapter', adapter]);
    const page = await open(`?program=${program}&adapter=${adapter}&time=${startTime}`);
    try {
      await page.play(script, native);
      await page.stored();
      const inPage = await page.tess(() => {
        const files = {};
        const folder = '/store/C';
        for (const name of FS.readdir(folder).sort()) {
          const stat = FS.stat(folder + '/' + name);
          if (!FS.isDir(stat.mode)) {
            let text = '';
            FS.readFile(folder + '/' + name).forEach((b) => { text += String.fromCharCode(b); });
            files[name.toUpperCase()] = btoa(text);
          }
        }
        return files;
      });
      const want = filesOf(native.drive);
      for (const name of new Set([...Object.keys(want), ...Object.keys(inPage)])) {
        if (want[name] !== inPage[name]) throw new Error(`C:\\${name} differs from the native file`);
      }
    } catch (error) {
      const failing = /^(s\d+)\.png/.exec(error.message);
      const upTo = failing ? script.slice(0, script.indexOf(`shot ${failing[1]}.png`)) : script;
      throw new Error(`${error.message}\n     seed ${seed}; to reproduce, this script:\n` +
                      upTo.split('\n').filter(Boolean).map((l) => '       ' + l).join('\n'));
    }
  },
]);

await runCases(cases);
