// The page's start on a phone's figures, for docs/performance.md: the CPU
// slowed 4x, 1.6 Mbit/s down, 150 ms round trip, a static server that
// compresses with gzip.  The first visit (nothing kept) and a visit again
// (the service worker's copy) to the program's waiting menu, and what was
// fetched.
//
//   node phone_measure.mjs WEB-FOLDER [RUNS]
import { chromium } from 'playwright-core';
import { launchOptions, serve } from './harness.mjs';
import path from 'node:path';

const folder = path.resolve(process.argv[2] || 'build-web/web');
const runs = Number(process.argv[3] || 5);
const server = await serve(folder, { gzip: true });
const base = `http://127.0.0.1:${server.address().port}/?program=tessellon`;
const browser = await chromium.launch(launchOptions());

async function phoneLike(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  let fetched = 0;
  cdp.on('Network.loadingFinished', (event) => { fetched += event.encodedDataLength; });
  return () => fetched;
}
const waitingMenu = (page) => page.waitForFunction(() => window.Module && Module.tess && Module.tess.firstWaitAt,
                                                   null, { timeout: 60000, polling: 50 });

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
const first = [], again = [], bytes = [];
for (let run = 0; run < runs; ++run) {
  const context = await browser.newContext();
  let page = await context.newPage();
  let fetched = await phoneLike(page);
  await page.goto(base);
  await waitingMenu(page);
  first.push(await page.evaluate(() => Module.tess.firstWaitAt));
  bytes.push(fetched());
  // Kept: the worker has the files and the samples are on drive C:.
  await page.waitForFunction(() => Module.tess.worker && navigator.serviceWorker.controller &&
                                   !Module.tess.unstored && Module.tess.stored > 0, null, { timeout: 60000 });
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.close();
  page = await context.newPage();
  fetched = await phoneLike(page);
  await page.goto(base);
  await waitingMenu(page);
  again.push(await page.evaluate(() => Module.tess.firstWaitAt));
  await context.close();
}
console.log(`phone, first visit to the waiting menu: ${median(first).toFixed(0)} ms (median of ${runs}; ` +
            `${first.map((v) => v.toFixed(0)).join(', ')})`);
console.log(`phone, fetched on the first visit: ${(median(bytes) / 1024).toFixed(0)} KB`);
console.log(`phone, a visit again to the waiting menu: ${median(again).toFixed(0)} ms (median of ${runs}; ` +
            `${again.map((v) => v.toFixed(0)).join(', ')})`);
await browser.close();
server.close();
