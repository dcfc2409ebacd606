// The browser edition in a real browser: the system's Chromium driven by
// playwright-core.  Each case plays a headless script in the page and checks
// it against the native programs running the same script headless: every
// `shot` must be the same pixels on the canvas, every file the same bytes.
//
//   node browser_test.mjs WEB-FOLDER NATIVE-BUILD-FOLDER
//
// Prints one line a case and "N passed, N failed" last; exit code 1 on a
// failure.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { copyFolder, nativeBuild, runCases, runNative, samples, startTime } from './harness.mjs';

// ---- the cases -----------------------------------------------------------------------

const makerStart = 'wait 100\nkey Esc\nkey Esc\n';
const repeat = (key, n) => (n > 0 ? `key ${key} x${n}\n` : '');
const menuMoves = (from, to) => {
  let keys = '';
  for (let i = from; i !== to; i = (i % 6) + 1) keys += 'key Down\n';
  return keys;
};
// The maker's road from the bar to a saved picture: the first library,
// graphic 1, size 2x2, colours 2 on 1, moved three steps down and three
// right by taps (one step each, as headless) and stamped, saved as PARTY.
const makerRoad = makerStart + 'key Ctrl+g\nkey Enter\nkey Right\nkey Enter\n' +
  repeat('Right', 4) + 'key Enter\n' + repeat('Down', 2) + 'key Enter\n' + repeat('Down', 3) +
  'key Enter\n' + repeat('Down', 3) + 'key Enter\n' + repeat('Down', 3) + repeat('Right', 3) +
  'key Enter\n' + 'key Ctrl+s\nkey Right\n' + repeat('Down', 5) + 'key Enter\ntype party\nkey Enter\n' +
  'shot saved.png\n';
// The player deals a sample, gives up and saves the game as DEAL.QMS.
const playerDeal = menuMoves(1, 2) + 'key Enter\nkey Enter\n' + menuMoves(2, 3) +
  'key Enter\nshot view.png\nkey Space\nshot dealt.png\nkey Esc\nshot giveup.png\nkey Space\n' +
  menuMoves(3, 4) + 'key Enter\nkey Down\nkey Enter\ntype deal\nkey Enter\nshot saved.png\n';
// After a reload: Load Unfinished Puzzle, the saved game (DEAL.QMS is
// listed before SAMPLE.QMS), Solve Puzzle.
const playerLoad = menuMoves(1, 5) + 'key Enter\nkey Enter\nkey Up\nkey Up\nkey Enter\nkey Space\n' +
  'shot loaded.png\n';

// Swaps that put every piece home, cell by cell, with the cursor keys
// (the board of a saved game: its arrangement and columns).
function solveBySwaps(saved) {
  const count = saved[1151], columns = saved[1152];
  const board = Array.from(saved.subarray(990, 990 + count));
  const moves = (from, to) => {
    const dx = (to % columns) - (from % columns), dy = Math.floor(to / columns) - Math.floor(from / columns);
    return repeat(dx > 0 ? 'Right' : 'Left', Math.abs(dx)) + repeat(dy > 0 ? 'Down' : 'Up', Math.abs(dy));
  };
  let script = '', cursor = 0, swaps = 0;
  for (let cell = 0; cell < count; ++cell) {
    if (board[cell] === cell) continue;
    const from = board.indexOf(cell);
    script += moves(cursor, from) + 'key Enter\n' + moves(from, cell) + 'key Enter\n';
    [board[from], board[cell]] = [board[cell], board[from]];
    cursor = cell;
    ++swaps;
  }
  return { script, swaps };
}

// The tones a run sounded, by frequency (the browser's lengths are real time).
const tonesOf = (trace) => trace.split('\n').map((line) => line.match(/tone (\d+)/)).filter(Boolean).map((m) => m[1]);

const cases = [
  ['the player\'s menu is pixel-identical to the native capture', async (open) => {
    const native = runNative('tessellon', 'shot menu.png\n');
    const page = await open('?program=tessellon');
    await page.play('shot menu.png\n', native);
  }],
  ['keys move the menu\'s highlight', async (open) => {
    const script = 'key Down\nshot one.png\nkey Down\nshot two.png\nkey Up\nkey Up\nshot menu.png\n';
    const native = runNative('tessellon', script);
    const page = await open('?program=tessellon');
    await page.play(script, native);
  }],
  ['a chosen pull-down item blinks on the canvas before its command runs', async (open) => {
    // Six inversions paced by the retrace: each is a frame of its own.
    const page = await open('?program=tessforge');
    await page.play(makerStart + 'key Enter\n', null);
    const before = await page.tess(() => Module.tess.frames);
    await page.play('key Enter\n', null);
    const shown = (await page.tess(() => Module.tess.frames)) - before;
    if (shown < 7) throw new Error(`only ${shown} frames between the choice and the command`);
  }],
  ['on Hercules the pointer lands on the line under it, at a scale that is not whole', async (open) => {
    const script = 'key m\nmouse 313 312\nshot pointer.png\n';
    const native = runNative('tessellon', script, {}, ['--adapter', 'hercules']);
    const page = await open('?program=tessellon&adapter=hercules');
    await page.play(script, native);
  }],
  ['the mouse on the canvas moves the highlight and chooses', async (open) => {
    const script = 'key m\nmouse 160 64\nshot over.png\nclick 160 52\nshot files.png\nkey Esc\nshot back.png\n';
    const native = runNative('tessellon', script);
    const page = await open('?program=tessellon');
    await page.play(script, native);
  }],
  ['an uploaded picture is on drive C: under an 8.3 name and plays', async (open) => {
    const upload = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'tess-web-')), 'my holiday.pic');
    fs.copyFileSync(path.join(samples, 'BALLOONS.PIC'), upload);
    const script = menuMoves(1, 2) + 'key Enter\nshot list.png\nkey Down\nkey Down\nkey Down\nkey Down\n' +
      'key Down\nkey Down\nkey Down\nkey Down\nkey Enter\n' + menuMoves(2, 3) + 'key Enter\nshot view.png\nkey Space\nkey Esc\n';
    const native = runNative('tessellon', script, { 'MYHOLIDA.PIC': fs.readFileSync(upload) });
    const page = await open('?program=tessellon');
    await page.settle();
    await page.page.locator('#upload').setInputFiles(upload);
    await page.page.waitForFunction(() => /MYHOLIDA\.PIC/.test(document.getElementById('upload-status').textContent));
    await page.page.locator('#screen').focus();
    await page.play(script, native);
  }],
  ['an uploaded photo becomes the picture tesspic make gives and plays', async (open) => {
    // The photo: a native shot of a sample, a colourful RGB PNG.
    const shot = runNative('tessellon', menuMoves(1, 2) + 'key Enter\nkey Enter\n' + menuMoves(2, 3) +
                           'key Enter\nshot photo.png\nkey Space\nkey Esc\n');
    const photo = path.join(shot.dir, 'photo.png');
    const made = path.join(shot.dir, 'PHOTO.DAB');
    const make = spawnSync(path.join(nativeBuild, 'tesspic'), ['make', photo, '-o', made]);
    if (make.status !== 0) throw new Error('tesspic make: ' + make.stderr);
    const page = await open('?program=tessellon');
    await page.settle();
    await page.page.locator('#upload').setInputFiles(photo);
    await page.page.waitForFunction(() => /PHOTO\.DAB/.test(document.getElementById('upload-status').textContent),
                                    null, { timeout: 20000 });
    if (!fs.readFileSync(made).equals(await page.download('PHOTO.DAB')))
      throw new Error('PHOTO.DAB differs from what tesspic make wrote');
    // Chosen (after the sample MOSAIC.PAK) and shown as the native player shows it.
    const script = menuMoves(1, 2) + 'key Enter\n' + repeat('Down', 8) + 'key Enter\n' + menuMoves(2, 3) +
      'key Enter\nshot view.png\nkey Space\nkey Esc\n';
    await page.play(script, runNative('tessellon', script, { 'PHOTO.DAB': fs.readFileSync(made) }));
  }],
  ['other adapters: the menu on CGA and on Hercules', async (open) => {
    for (const adapter of ['cga', 'hercules']) {
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tess-web-'));
      copyFolder(samples, path.join(dir, 'C'));
      fs.writeFileSync(path.join(dir, 's'), 'shot menu.png\n');
      spawnSync(path.join(nativeBuild, 'tessellon'), ['--headless', '--script', 's', '--adapter', adapter,
        '--drive', 'C=' + path.join(dir, 'C')], { cwd: dir });
      const page = await open('?program=tessellon&adapter=' + adapter);
      await page.play('shot menu.png\n', { dir });
    }
  }],
  ['a sample dealt, given up, saved; after a reload loaded, solved with its beeps', async (open) => {
    const native = runNative('tessellon', playerDeal);
    const page = await open(`?program=tessellon&time=${startTime}`);
    await page.play(playerDeal, native);
    const saved = fs.readFileSync(path.join(native.drive, 'DEAL.QMS'));
    if (!saved.equals(await page.download('DEAL.QMS'))) throw new Error('DEAL.QMS differs from the native save');
    await page.stored();
    await page.page.reload();
    // Loaded again and solved: the beeps of the swaps and the fanfare.
    const solve = solveBySwaps(saved);
    if (solve.swaps < 2) throw new Error('the deal needs only ' + solve.swaps + ' swaps');
    const script = playerLoad + solve.script + 'shot done.png\nkey Space\nshot menu.png\n';
    const solved = runNative('tessellon', script, { 'DEAL.QMS': saved });
    await page.play(script, solved);
    const want = tonesOf(solved.trace);
    const got = tonesOf((await page.tess(() => Module.tess.traceLines.join('\n'))));
    if (want.length < solve.swaps || want.join() !== got.join())
      throw new Error(`tones ${got.join()} where the native player sounded ${want.join()}`);
    if (!(await page.tess(() => Module.tess.tones))) throw new Error('no tone reached the page');
  }],
  ['the maker\'s road to a saved picture gives the native maker\'s bytes, kept over a reload', async (open) => {
    const native = runNative('tessforge', makerRoad);
    const want = fs.readFileSync(path.join(native.drive, 'PARTY.DAB'));
    if (want.length !== 16377) throw new Error('the native maker saved ' + want.length + ' bytes');
    const page = await open('?program=tessforge');
    await page.play(makerRoad, native);
    if (!want.equals(await page.download('PARTY.DAB'))) throw new Error('PARTY.DAB differs from the native save');
    await page.stored();
    await page.page.reload();
    await page.settle();
    if (!want.equals(await page.download('PARTY.DAB'))) throw new Error('PARTY.DAB was not kept over the reload');
  }],
  ['a program waiting for input leaves the page\'s thread idle', async (open) => {
    const page = await open('?program=tessforge');
    await page.play(makerStart, null);
    await page.page.waitForTimeout(3000); // past the host's deep idle
    const cdp = await page.page.context().newCDPSession(page.page);
    await cdp.send('Performance.enable');
    const busy = async () =>
      (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    const before = await busy(), since = Date.now();
    await page.page.waitForTimeout(4000);
    const share = (await busy() - before) / ((Date.now() - since) / 1000);
    console.log(`     idle: ${(share * 100).toFixed(2)} % of a core`);
    // A page that spins takes a whole core; a waiting one well under 1 %.
    if (share > 0.1) throw new Error(`the idle page keeps ${(share * 100).toFixed(1)} % of a core busy`);
  }],
  ['an adapter the machine lacks is said on the page, with exit code 2', async (open) => {
    const page = await open('?program=tessellon&adapter=nonesuch');
    await page.page.waitForFunction(() => Module.tess.exitCode !== null, null, { timeout: 20000 });
    const status = await page.page.locator('#status').textContent();
    if ((await page.tess(() => Module.tess.exitCode)) !== 2 || !/nonesuch/.test(status))
      throw new Error('status: ' + status);
    page.errors.length = 0; // the message went to the console as an error, as it should
  }],
  ['Ctrl+Q and Enter end the maker', async (open) => {
    const page = await open('?program=tessforge');
    await page.play(makerStart + 'key Ctrl+q\nkey Enter\n', null).catch(() => {});
    const exit = await page.tess(() => Module.tess.exitCode);
    if (exit !== 0) throw new Error('exit code ' + exit);
    const trace = await page.tess(() => Module.tess.traceLines.join('\n'));
    if (!trace.includes('video-mode 3')) throw new Error('the maker did not restore the text mode');
  }],
  ['the page links the licence, served beside it', async (open) => {
    const page = await open('?program=tessellon');
    const text = await page.page.evaluate(async () => {
      const response = await fetch(document.getElementById('licence').href);
      return response.ok ? response.text() : 'HTTP ' + response.status;
    });
    if (!text.startsWith('MIT License') || !text.includes('The Tessellon developers')) {
      throw new Error('the licence link gives ' + JSON.stringify(text.slice(0, 60)));
    }
  }],
];

await runCases(cases);
