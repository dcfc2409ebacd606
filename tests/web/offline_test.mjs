// The page as an installed, offline one: Chromium's installability report,
// a start without a network after the first visit, and a new build that
// replaces the kept copy without touching drive C:.
//
//   node offline_test.mjs WEB-FOLDER NATIVE-BUILD-FOLDER
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { launchOptions, Page, runCases, runNative, startTime, webFolder } from './harness.mjs';

const menuMoves = (from, to) => 'key Down\n'.repeat(to - from);
// A sample dealt, given up and saved as DEAL.QMS; then, started again,
// loaded (listed before SAMPLE.QMS) and shown.
const save = menuMoves(1, 2) + 'key Enter\nkey Enter\n' + menuMoves(2, 3) +
  'key Enter\nkey Space\nkey Esc\nkey Space\n' + menuMoves(3, 4) + 'key Enter\nkey Down\nkey Enter\ntype deal\nkey Enter\n';
const load = menuMoves(1, 5) + 'key Enter\nkey Enter\nkey Up\nkey Up\nkey Enter\nkey Space\nshot loaded.png\n';

// The page is kept by its worker, which controls it.
async function kept(page) {
  await page.page.waitForFunction(() => Module.tess.worker && navigator.serviceWorker.controller, null,
                                  { timeout: 20000 });
  return page.page.evaluate(() => caches.keys());
}

const cases = [
  ['Chromium finds the page installable: manifest, icons, service worker', async (open) => {
    // Installing needs a profile of its own (not one that is forgotten).
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tess-web-profile-'));
    const context = await chromium.launchPersistentContext(profile, launchOptions());
    try {
      const page = new Page(await context.newPage(), []);
      await page.page.goto(open.base + '?program=tessellon');
      await kept(page);
      const cdp = await context.newCDPSession(page.page);
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      if (installabilityErrors.length) throw new Error('not installable: ' + JSON.stringify(installabilityErrors));
      const manifest = await cdp.send('Page.getAppManifest');
      if (manifest.errors.length) throw new Error('manifest: ' + JSON.stringify(manifest.errors));
      const urls = JSON.parse(manifest.data).shortcuts.map((s) => s.url).join(' ');
      if (!/program=tessellon/.test(urls) || !/program=tessforge/.test(urls))
        throw new Error('the shortcuts lack a program: ' + urls);
    } finally {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    }
  }],
  ['offline after the first visit, the page starts from its copy and plays, with the saved game kept', async (open) => {
    const saved = fs.readFileSync(path.join(runNative('tessellon', save).drive, 'DEAL.QMS'));
    const native = runNative('tessellon', load, { 'DEAL.QMS': saved });
    const page = await open(`?program=tessellon&time=${startTime}`);
    await page.play(save, null);
    await page.stored();
    await kept(page);
    await open.context.setOffline(true);
    await page.page.reload();
    await page.play(load, native);
    if (await page.tess(() => !navigator.onLine)) return;
    throw new Error('the browser was not offline');
  }],
  ['a new build replaces the kept copy: one cache, all of the new build, drive C: untouched', async (open) => {
    const page = await open('?program=tessellon');
    const before = await kept(page);
    if (before.length !== 1) throw new Error('caches at the first visit: ' + before.join());
    await page.settle();
    await page.page.evaluate(() => new Promise((done) => {
      FS.writeFile('/store/C/KEEP.TXT', 'mine');
      Module.tess.storeNow(done);
    }));
    // The next build: another page and its worker with another name.
    const next = fs.mkdtempSync(path.join(os.tmpdir(), 'tess-web-next-'));
    const html = fs.readFileSync(path.join(webFolder, 'index.html'), 'utf8').replace('</body>', '<!-- next --></body>');
    fs.writeFileSync(path.join(next, 'index.html'), html);
    const worker = fs.readFileSync(path.join(webFolder, 'service-worker.js'), 'utf8')
      .replace(/var build = '([0-9a-f]+)'/, "var build = 'next$1'");
    fs.writeFileSync(path.join(next, 'service-worker.js'), worker);
    open.server.files = { '/index.html': path.join(next, 'index.html'), '/': path.join(next, 'index.html'),
                          '/service-worker.js': path.join(next, 'service-worker.js') };
    // The running page is offered the new build and starts it.
    await page.page.reload();
    await page.page.locator('#new-build').click({ timeout: 20000 });
    await page.page.waitForFunction(() => document.documentElement.outerHTML.includes('<!-- next -->'), null,
                                    { timeout: 20000 });
    await page.settle();
    const after = await kept(page);
    if (after.length !== 1 || after[0] !== before[0].replace('tess-', 'tess-next'))
      throw new Error(`caches ${before.join()} became ${after.join()}`);
    const keptPage = await page.page.evaluate(async () =>
      (await (await caches.open((await caches.keys())[0])).match('index.html')).text());
    if (!keptPage.includes('<!-- next -->')) throw new Error('the new cache keeps the old page');
    const mine = await page.page.evaluate(() => FS.readFile('/store/C/KEEP.TXT', { encoding: 'utf8' }));
    if (mine !== 'mine') throw new Error('drive C: lost KEEP.TXT: ' + mine);
  }],
];

await runCases(cases);
