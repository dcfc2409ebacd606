// What the browser tests share: the native programs run headless on a copy
// of the samples, a plain static server for the page, the page driven
// through a headless script with every shot compared with the native run's,
// and the runner that gives each case its own browser profile.
import { chromium } from 'playwright-core';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const source = path.resolve(here, '../..');
export const webFolder = path.resolve(process.argv[2] || path.join(source, 'build-web/web'));
export const nativeBuild = path.resolve(process.argv[3] || path.join(source, 'build'));
export const samples = path.join(source, 'samples');
export const startTime = '12:00:00.00';

// ---- the native side -----------------------------------------------------------

export function copyFolder(from, to) {
  fs.mkdirSync(to, { recursive: true });
  for (const name of fs.readdirSync(from)) fs.copyFileSync(path.join(from, name), path.join(to, name));
}

// Runs a program headless on a copy of the samples; the shots land in the
// run's folder.
export function runNative(program, script, extra = {}, options = []) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tess-web-'));
  const drive = path.join(dir, 'C');
  copyFolder(samples, drive);
  for (const [name, bytes] of Object.entries(extra)) fs.writeFileSync(path.join(drive, name), bytes);
  fs.writeFileSync(path.join(dir, 'run.script'), script);
  const run = spawnSync(path.join(nativeBuild, program),
    ['--headless', '--script', 'run.script', '--trace', 'run.trace', '--time', startTime,
     '--drive', 'C=' + drive, ...options], { cwd: dir, timeout: 120000 });
  return { dir, drive, code: run.status, trace: fs.readFileSync(path.join(dir, 'run.trace'), 'utf8') };
}

// ---- the page --------------------------------------------------------------------

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json',
                '.png': 'image/png' };

// A plain static server, as any host of the page would be: no special
// headers; with `gzip`, compressed for a client that accepts it, as most
// servers of static files do.  `server.files` swaps what a name serves.
export function serve(folder, { gzip = false } = {}) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = server.files[name] || path.join(folder, name === '/' ? 'index.html' : name);
    if (!file.startsWith(folder) && !Object.values(server.files).includes(file) ||
        !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404);
      response.end();
      return;
    }
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' };
    if (gzip && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
      headers['Content-Encoding'] = 'gzip';
      response.writeHead(200, headers);
      fs.createReadStream(file).pipe(zlib.createGzip()).pipe(response);
      return;
    }
    response.writeHead(200, headers);
    fs.createReadStream(file).pipe(response);
  });
  server.files = {};
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

export const keyNames = { Esc: 'Escape', Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft',
                   Right: 'ArrowRight', PgUp: 'PageUp', PgDn: 'PageDown', Ins: 'Insert',
                   Del: 'Delete', Ctrl: 'Control' };
export function playwrightKey(name) {
  return name.split('+').map((part) => keyNames[part] || part).join('+');
}

// The program ended while a script still had input for it.
export class ProgramEnded extends Error {
  constructor(code) {
    super(`the program ended (exit code ${code})`);
    this.code = code;
  }
}

export class Page {
  constructor(page, errors) {
    this.page = page;
    this.errors = errors;
  }

  // The program waits for input, with nothing queued in the page or held
  // back in the host, for a settled while: the browser's form of the
  // headless timing rule (a script's next command comes after whatever the
  // last one still owes).
  async settle() {
    let quiet = 0;
    for (let tries = 0; tries < 2000 && quiet < 4; ++tries) {
      const state = await this.page.evaluate(
        () => !(window.Module && Module.tess) ? 'busy'
          : Module.tess.exitCode !== null ? 'ended'
          : Module.tess.waiting && !Module.tess.inputHeld && !Module.tess.events.length &&
            !(Module.tess.touchPending && Module.tess.touchPending()) ? 'waiting' : 'busy');
      if (state === 'ended') throw new ProgramEnded(await this.tess(() => Module.tess.exitCode));
      quiet = state === 'waiting' ? quiet + 1 : 0;
      await this.page.waitForTimeout(15);
    }
    if (quiet < 4) throw new Error('the program never settled waiting for input');
  }

  async canvasPoint(x, y) {
    const box = await this.page.locator('#screen').boundingBox();
    const size = await this.page.evaluate(() => {
      const c = document.getElementById('screen');
      return [c.width, c.height];
    });
    return [box.x + (x + 0.5) * box.width / size[0], box.y + (y + 0.5) * box.height / size[1]];
  }

  // The input a script's lines stand for; the phone test gives them by
  // touch and the key strip instead.
  async key(name) {
    await this.page.keyboard.press(playwrightKey(name));
  }

  async typeCharacter(character) {
    await this.page.keyboard.press(character === ' ' ? 'Space' : character);
  }

  async button(down, button) {
    if (down) await this.page.mouse.down({ button });
    else await this.page.mouse.up({ button });
  }

  async moveTo(x, y) {
    const [px, py] = await this.canvasPoint(x, y);
    await this.page.mouse.move(px, py);
  }

  async click(x, y, button) {
    const box = await this.page.locator('#screen').boundingBox();
    const size = await this.page.evaluate(() => {
      const c = document.getElementById('screen');
      return [c.width, c.height];
    });
    await this.page.mouse.click(box.x + (x + 0.5) * box.width / size[0],
                                box.y + (y + 0.5) * box.height / size[1], { button });
  }

  // Differences between the canvas and a PNG the native program wrote.
  async compareWith(pngFile) {
    const data = fs.readFileSync(pngFile).toString('base64');
    return this.page.evaluate(async (data) => {
      const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
                                             { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
      const screen = document.getElementById('screen');
      if (screen.width !== bitmap.width || screen.height !== bitmap.height)
        return { size: [screen.width, screen.height, bitmap.width, bitmap.height], differ: -1 };
      const scratch = document.createElement('canvas');
      scratch.width = bitmap.width;
      scratch.height = bitmap.height;
      const context = scratch.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      const want = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
      const got = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
      let differ = 0;
      for (let i = 0; i < want.length; i += 4) {
        if (want[i] !== got[i] || want[i + 1] !== got[i + 1] || want[i + 2] !== got[i + 2]) ++differ;
      }
      return { differ };
    }, data);
  }

  // Plays a headless script; each shot is compared with the native run's.
  // A program may end before the script does when the native one ended at
  // the same command, with the same code.
  async play(script, native) {
    const lines = script.split('\n');
    for (const [index, line] of lines.entries()) {
      const words = line.trim().split(/\s+/);
      const verb = words[0];
      if (!verb || verb.startsWith('#') || verb === 'pixels' || verb === 'text') continue;
      try {
        await this.settle();
      } catch (error) {
        if (error instanceof ProgramEnded) return this.endedAsNative(error.code, lines.slice(index), native);
        throw error;
      }
      if (verb === 'key') {
        const times = words[2] && words[2].startsWith('x') ? Number(words[2].slice(1)) : 1;
        for (let i = 0; i < times; ++i) {
          await this.key(words[1]);
          if (i + 1 < times) await this.settle();
        }
      } else if (verb === 'type') {
        const text = line.trim().slice(5);
        for (let i = 0; i < text.length; ++i) {
          if (i) await this.settle();
          await this.typeCharacter(text[i]);
        }
      } else if (verb === 'wait') {
        await this.page.waitForTimeout(Number(words[1]));
      } else if (verb === 'mouse') {
        await this.moveTo(Number(words[1]), Number(words[2]));
      } else if (verb === 'press' || verb === 'release') {
        await this.button(verb === 'press', words[1] || 'left');
      } else if (verb === 'click') {
        await this.click(Number(words[1]), Number(words[2]), words[3] || 'left');
      } else if (verb === 'shot') {
        if (!fs.existsSync(path.join(native.dir, words[1])))
          throw new Error(`${words[1]}: the native program had ended (exit code ${native.code})`);
        const result = await this.compareWith(path.join(native.dir, words[1]));
        if (result.differ !== 0) {
          // Both pictures beside each other for whoever looks into it.
          const keep = fs.mkdtempSync(path.join(os.tmpdir(), 'tess-web-failed-'));
          const url = await this.page.evaluate(() => document.getElementById('screen').toDataURL());
          fs.writeFileSync(path.join(keep, 'browser-' + words[1]), Buffer.from(url.split(',')[1], 'base64'));
          fs.copyFileSync(path.join(native.dir, words[1]), path.join(keep, 'native-' + words[1]));
          throw new Error(`${words[1]}: ${JSON.stringify(result)} pixels differ from the native shot (both in ${keep})`);
        }
      } else {
        throw new Error('script command the browser test does not play: ' + line);
      }
    }
    try {
      await this.settle();
    } catch (error) {
      if (error instanceof ProgramEnded) return this.endedAsNative(error.code, [], native);
      throw error;
    }
  }

  // The native program ended with the same code and took none of the shots
  // of the script's rest.
  endedAsNative(code, rest, native) {
    if (!native) return;
    if (native.code !== code) throw new Error(`the program ended (exit code ${code}); natively ${native.code}`);
    for (const line of rest) {
      const words = line.trim().split(/\s+/);
      if (words[0] === 'shot' && fs.existsSync(path.join(native.dir, words[1])))
        throw new Error(`the program ended (exit code ${code}) before ${words[1]}, which the native one took`);
    }
  }

  // Drive C: is in the browser's storage: nothing waits to be stored.
  async stored() {
    await this.page.waitForFunction(() => !Module.tess.unstored && Module.tess.stored > 0, null,
                                    { timeout: 10000 });
  }

  tess(expression) {
    return this.page.evaluate(expression);
  }

  // A file of drive C: as the files panel downloads it.
  async download(name) {
    await this.page.locator('#drive summary').click();
    const [download] = await Promise.all([
      this.page.waitForEvent('download'),
      this.page.locator('#files a', { hasText: 'C:\\' + name }).click(),
    ]);
    const file = await download.path();
    await this.page.locator('#drive summary').click();
    await this.page.locator('#screen').focus();
    return fs.readFileSync(file);
  }
}

// ---- running cases -------------------------------------------------------------------

// Runs `cases` ([name, body(open)]) each in a fresh profile; open(query)
// loads the page and gives a Page (or `options.pageClass`).  Prints one
// line a case and "N passed, N failed" last, and exits 1 on a failure.
// How to start the system's Chromium.
export function launchOptions() {
  const executablePath = process.env.CHROMIUM ||
    execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
  return { executablePath, args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [] };
}

const caseLimitMs = 5 * 60 * 1000;

export async function runCases(cases, options = {}) {
  const server = await serve(webFolder, { gzip: !!options.gzip });
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch(launchOptions());
  const PageClass = options.pageClass || Page;
  let passed = 0, failed = 0;
  for (const [name, body] of cases) {
    // Each case has its own profile, so drive C: starts from the samples.
    const context = await browser.newContext({ acceptDownloads: true, ...(options.context || {}) });
    const pages = [];
    const open = async (query) => {
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (error) => errors.push(error.message));
      page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
      await page.goto(base + query);
      const wrapped = new PageClass(page, errors);
      pages.push(wrapped);
      return wrapped;
    };
    open.base = base;
    open.server = server;
    open.context = context;
    try {
      // A case that hangs fails on its own instead of holding up the run.
      let timer;
      const limit = new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error('the case did not end within 5 minutes')), caseLimitMs);
      });
      await Promise.race([body(open), limit]).finally(() => clearTimeout(timer));
      for (const page of pages) {
        const inPage = await page.tess(() => Module.tess.pageErrors).catch(() => []);
        const errors = page.errors.concat(inPage);
        if (errors.length) throw new Error('page errors: ' + errors.join('; '));
      }
      ++passed;
      console.log('ok   ' + name);
    } catch (error) {
      ++failed;
      console.log('FAIL ' + name + ': ' + error.message);
    }
    server.files = {};
    await context.close();
  }
  await browser.close();
  server.close();
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}
