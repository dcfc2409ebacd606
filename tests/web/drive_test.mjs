// Drive C: of the browser page in a real browser (the system's Chromium
// driven by playwright-core): tabs that share the drive, stores that fail
// or never end, closing right after a save, uploads whose names collide.
// IndexedDB's faults are made by scripts that run in the page before it.
//
//   node drive_test.mjs WEB-FOLDER
//
// Prints one line a case and "N passed, N failed" last; exit code 1 on a
// failure.
import { chromium } from 'playwright-core';

import { launchOptions, serve, webFolder } from './harness.mjs';

// Faults of IndexedDB's writing transactions, chosen by window.storeFault:
// 'stall' (no callback ever, as on a disk that is nearly full), 'hold-next'
// (the next one commits but its callbacks never come, as when the tab
// closes first), 'abort' (aborted after its writes were asked for).
// window.commits counts the writes that really reached the database.
function storeFaults() {
  window.storeFault = null;
  window.commits = 0;
  const transaction = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (names, mode) {
    const made = transaction.apply(this, arguments);
    if (mode !== 'readwrite') return made;
    EventTarget.prototype.addEventListener.call(made, 'complete', () => ++window.commits);
    const fault = window.storeFault;
    if (fault === 'stall' || fault === 'hold-next') {
      if (fault === 'hold-next') window.storeFault = null;
      for (const name of ['oncomplete', 'onerror', 'onabort'])
        Object.defineProperty(made, name, { set() {}, get() { return null; } });
      made.addEventListener = () => {};
    } else if (fault === 'abort') {
      queueMicrotask(() => made.abort());
    }
    return made;
  };
}

// IndexedDB refused outright, as some private windows do.
function storageRefused() {
  IDBFactory.prototype.open = () => { throw new DOMException('storage is refused here', 'SecurityError'); };
}

// ---- in the page ---------------------------------------------------------------------

const ready = (page) => page.waitForFunction(
  () => window.Module && Module.tess && Module.tess.owner !== null && Module.tess.waiting, null,
  { timeout: 20000 });
// Nothing waits to be stored and no store is under way.
const settled = (page) => page.waitForFunction(
  () => !Module.tess.unstored && !Module.tess.storing, null, { timeout: 10000 });
// Failures a case makes on purpose are no errors of the page.
async function forgive(page, errors) {
  errors.length = 0;
  await page.evaluate(() => { Module.tess.pageErrors.length = 0; });
}
const files = (page) => page.evaluate(() => FS.readdir('/store/C').filter((name) => name[0] !== '.' || name.length > 2));
const driveStatus = (page) => page.locator('#drive-status').textContent();
const write = (page, name, text) => page.evaluate(([name, text]) => FS.writeFile('/store/C/' + name, text), [name, text]);

async function expectFiles(page, present, absent) {
  const names = await files(page);
  for (const name of present) if (!names.includes(name)) throw new Error(`${name} is not on C: (${names.join(' ')})`);
  for (const name of absent) if (names.includes(name)) throw new Error(`${name} is on C: and should not be`);
}

// ---- the cases -------------------------------------------------------------------------

const cases = [
  ['a second tab plays read-only and says so; the first tab\'s saves are kept', async (open, context) => {
    const first = await open('?program=tessellon');
    await ready(first);
    await settled(first);
    const second = await open('?program=tessellon');
    await ready(second);
    await write(first, 'AAAA.QMS', 'first');
    await settled(first);
    // What the second tab does to its copy is never stored over the first's.
    await write(second, 'BBBB.QMS', 'second');
    await second.evaluate(() => Module.tess.storeNow());
    await second.waitForTimeout(300);
    const fresh = await open('?program=tessellon');
    await ready(fresh);
    await expectFiles(fresh, ['AAAA.QMS', 'BALLOONS.PIC'], ['BBBB.QMS']);
    await fresh.close();
    if (!(await first.evaluate(() => Module.tess.owner))) throw new Error('the first tab does not own the drive');
    if (!/open in another tab.*read-only/.test(await driveStatus(second)))
      throw new Error('the second tab says: ' + await driveStatus(second));
    if (!(await second.evaluate(() => Module.arguments.join(' '))).includes('C=/store/C:ro'))
      throw new Error('the second tab\'s drive is not read-only');
    await second.locator('#upload').setInputFiles({ name: 'mine.pic', mimeType: 'application/octet-stream',
                                                     buffer: Buffer.from('x') });
    await second.waitForFunction(() => /another tab/.test(document.getElementById('upload-status').textContent));
    // The first tab closes: the second, waiting, is told it may take over.
    await first.close({ runBeforeUnload: true });
    await second.waitForFunction(() => Module.tess.driveFree, null, { timeout: 10000 });
    if (!/free.*Reload/.test(await driveStatus(second))) throw new Error('then it says: ' + await driveStatus(second));
    await second.reload();
    await ready(second);
    if (!(await second.evaluate(() => Module.tess.owner))) throw new Error('after a reload it does not own the drive');
    await expectFiles(second, ['AAAA.QMS'], ['BBBB.QMS']);
  }],
  ['without Web Locks the page says the tabs are not told apart', async (open) => {
    const page = await open('?program=tessellon', () => { delete Navigator.prototype.locks; });
    await ready(page);
    if (!/cannot tell whether drive C: is open in another tab/.test(await driveStatus(page)))
      throw new Error('the page says: ' + await driveStatus(page));
  }],
  ['a store that fails is said on the page, and the next change stores again', async (open) => {
    for (const fault of ['stall', 'abort']) {
      const page = await open('?program=tessellon', storeFaults);
      await ready(page);
      await settled(page);
      await page.evaluate((fault) => { Module.tess.storeTimeoutMs = 500; window.storeFault = fault; }, fault);
      await write(page, 'LOST' + fault.length + '.QMS', fault);
      await page.waitForFunction(() => Module.tess.storeFailures > 0, null, { timeout: 5000 })
        .catch(() => { throw new Error(`${fault}: no failure seen`); });
      if (!/cannot be kept.*storing it failed/.test(await driveStatus(page)))
        throw new Error(`${fault}: the page says: ${await driveStatus(page)}`);
      // The program goes on taking keys while the store hangs.
      await page.keyboard.press('ArrowDown');
      await page.waitForFunction(() => Module.tess.waiting && !Module.tess.events.length);
      await page.evaluate(() => { window.storeFault = null; });
      await write(page, 'KEPT' + fault.length + '.QMS', fault);
      await settled(page);
      if (!/kept in this browser again/.test(await driveStatus(page)))
        throw new Error(`${fault}: after a good store the page says: ${await driveStatus(page)}`);
      await forgive(page, open.errors);
      await page.close({ runBeforeUnload: true });
      const fresh = await open('?program=tessellon');
      await ready(fresh);
      await expectFiles(fresh, ['LOST' + fault.length + '.QMS', 'KEPT' + fault.length + '.QMS'], []);
      await fresh.close();
    }
  }],
  ['with IndexedDB refused the page says nothing is kept, and plays', async (open) => {
    const page = await open('?program=tessellon', storageRefused);
    await ready(page);
    if (!/cannot be kept in this browser: reading it failed.*lost when the tab closes/.test(await driveStatus(page)))
      throw new Error('the page says: ' + await driveStatus(page));
    await expectFiles(page, ['BALLOONS.PIC'], []);
    await write(page, 'GAME.QMS', 'x');
    await page.waitForTimeout(200);
    if (await page.evaluate(() => Module.tess.stored)) throw new Error('a store was counted as done');
    await forgive(page, open.errors);
  }],
  ['closing right after a save keeps it, and leaves no temporary file', async (open) => {
    for (const leaving of ['pagehide', 'visibilitychange']) {
      const page = await open('?program=tessellon', storeFaults);
      await ready(page);
      await settled(page);
      // A save: its temporary file is caught by a store whose callbacks the
      // closing tab never sees, then renamed; then the tab goes.
      const commits = await page.evaluate(() => {
        window.storeFault = 'hold-next';
        FS.writeFile('/store/C/.tess~42-0.tmp', 'saved game');
        Module.tess.storeNow();
        return window.commits;
      });
      await page.waitForFunction((n) => window.commits > n, commits);
      await page.evaluate((leaving) => {
        FS.rename('/store/C/.tess~42-0.tmp', '/store/C/SAVED' + leaving.length + '.QMS');
        if (leaving === 'visibilitychange') {
          Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
          document.dispatchEvent(new Event('visibilitychange'));
        } else {
          window.dispatchEvent(new Event('pagehide'));
        }
      }, leaving);
      await page.waitForFunction((n) => window.commits > n + 1, commits, { timeout: 5000 })
        .catch(() => { throw new Error(leaving + ': nothing was stored on leaving'); });
      await page.close();
      const fresh = await open('?program=tessellon');
      await ready(fresh);
      await expectFiles(fresh, ['SAVED' + leaving.length + '.QMS'], ['.tess~42-0.tmp']);
      await fresh.close();
    }
  }],
  ['temporary files of killed saves are gone at the next visit, other files stay', async (open) => {
    const page = await open('?program=tessellon');
    await ready(page);
    await settled(page);
    await page.evaluate(() => {
      FS.mkdir('/store/C/GAMES');
      for (const name of ['.tess~42-3.tmp', 'GAMES/.tess~42-0.tmp', '.tess~x.tmp', 'NOTE.TMP'])
        FS.writeFile('/store/C/' + name, 'left');
    });
    await settled(page);
    await page.reload();
    await ready(page);
    await settled(page);
    const names = await page.evaluate(() => FS.readdir('/store/C').concat(FS.readdir('/store/C/GAMES')));
    for (const name of ['.tess~42-3.tmp', '.tess~42-0.tmp'])
      if (names.includes(name)) throw new Error(name + ' is still there');
    for (const name of ['.tess~x.tmp', 'NOTE.TMP'])
      if (!names.includes(name)) throw new Error(name + ' went too');
  }],
  ['uploads never replace a file: 120 of one name, device names and empty bases', async (open) => {
    const page = await open('?program=tessellon');
    await ready(page);
    const uploads = [];
    for (let i = 0; i < 120; ++i) uploads.push({ name: 'same.pic', mimeType: 'application/octet-stream', buffer: Buffer.from('upload ' + i) });
    uploads.push({ name: 'CON.pic', mimeType: 'application/octet-stream', buffer: Buffer.from('device') });
    uploads.push({ name: '.pic', mimeType: 'application/octet-stream', buffer: Buffer.from('no base') });
    await page.locator('#upload').setInputFiles(uploads);
    await page.waitForFunction((n) => (document.getElementById('upload-status').textContent.match(/ is C:/g) || []).length === n,
                               uploads.length, { timeout: 10000 });
    const said = await page.locator('#upload-status').textContent();
    const named = [...said.matchAll(/ is C:\\(\S+)/g)].map((m) => m[1]);
    const contents = await page.evaluate((named) => named.map((name) => FS.readFile('/store/C/' + name, { encoding: 'utf8' })), named);
    const sameOnes = contents.filter((text) => text.startsWith('upload '));
    if (new Set(named).size !== uploads.length || new Set(sameOnes).size !== 120)
      throw new Error(`${new Set(named).size} names and ${new Set(sameOnes).size} distinct uploads kept`);
    for (const [wanted, name] of [['CON.pic', 'CON~1.PIC'], ['.pic', 'UPLOAD.PIC']])
      if (!said.includes(wanted + ' is C:\\' + name)) throw new Error(`${wanted} is not said as ${name}: ${said}`);
    if (!named.includes('SAME.PIC') || !named.includes('SAME~119.PIC')) throw new Error('names: ' + named.join(' '));
  }],
];

// ---- running them ---------------------------------------------------------------------

const server = await serve(webFolder);
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch(launchOptions());
let passed = 0, failed = 0;
const only = process.env.DRIVE_CASE || '';
for (const [name, body] of cases.filter(([name]) => name.includes(only))) {
  // Each case has its own profile: its own IndexedDB and locks; every page
  // of the case is a tab of it.
  const context = await browser.newContext();
  const errors = [];
  const open = async (query, ...initScripts) => {
    const page = await context.newPage();
    for (const script of initScripts) await page.addInitScript(script);
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
    await page.goto(base + query);
    return page;
  };
  open.errors = errors;
  try {
    await body(open, context);
    for (const page of context.pages()) {
      const inPage = await page.evaluate(() => Module.tess.pageErrors).catch(() => []);
      errors.push(...inPage);
    }
    if (errors.length) throw new Error('page errors: ' + errors.join('; '));
    ++passed;
    console.log('ok   ' + name);
  } catch (error) {
    ++failed;
    console.log('FAIL ' + name + ': ' + error.message.split('\n')[0]);
  }
  await context.close();
}
await browser.close();
server.close();
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
