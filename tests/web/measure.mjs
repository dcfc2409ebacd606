// The browser edition's figures for docs/performance.md: sizes, page load to
// the waiting menu, idle CPU of the page's thread, a key to the canvas.
//
//   node measure.mjs WEB-FOLDER
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

const folder = path.resolve(process.argv[2] || 'build-web/web');
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = http.createServer((request, response) => {
  const name = new URL(request.url, 'http://x').pathname;
  const file = path.join(folder, name === '/' ? 'index.html' : name);
  if (!file.startsWith(folder) || !fs.existsSync(file)) { response.writeHead(404); response.end(); return; }
  response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(response);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}/`;

const kb = (n) => (n / 1024).toFixed(0) + ' KB';
for (const name of ['tess.wasm', 'tess.js', 'tess.data', 'index.html']) {
  const bytes = fs.readFileSync(path.join(folder, name));
  console.log(`size ${name}: ${kb(bytes.length)} (${kb(zlib.gzipSync(bytes, { level: 9 }).length)} gzipped)`);
}

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
const executable = execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'],
                                { encoding: 'utf8' }).trim();
const browser = await chromium.launch({ executablePath: executable,
                                        args: process.getuid() === 0 ? ['--no-sandbox'] : [] });
const waitingMenu = (page) => page.waitForFunction(() => window.Module && Module.tess && Module.tess.firstWaitAt,
                                                   null, { timeout: 20000 });
const first = [], again = [];
for (let run = 0; run < 5; ++run) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(base);
  await waitingMenu(page);
  first.push(await page.evaluate(() => Module.tess.firstWaitAt));
  await page.waitForTimeout(500); // the samples stored
  await page.reload();
  await waitingMenu(page);
  again.push(await page.evaluate(() => Module.tess.firstWaitAt));
  await context.close();
}
console.log(`load to the waiting menu, first visit: ${median(first).toFixed(0)} ms (median of 5)`);
console.log(`load to the waiting menu, reload: ${median(again).toFixed(0)} ms (median of 5)`);

const page = await browser.newPage();
await page.goto(base);
await waitingMenu(page);
await page.waitForTimeout(3000); // past the host's deep idle
const cdp = await page.context().newCDPSession(page);
await cdp.send('Performance.enable');
const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
const busyBefore = await busy(), wallBefore = Date.now();
await page.waitForTimeout(10000);
const idle = (await busy() - busyBefore) / ((Date.now() - wallBefore) / 1000);
console.log(`idle at the menu: ${(idle * 100).toFixed(2)} % of a core on the page's thread (10 s)`);

const latencies = [];
for (let i = 0; i < 20; ++i) {
  await page.keyboard.press(i % 2 ? 'ArrowUp' : 'ArrowDown');
  await page.waitForFunction(() => Module.tess.presentedAt > Module.tess.keyAt && Module.tess.waiting);
  latencies.push(await page.evaluate(() => Module.tess.presentedAt - Module.tess.keyAt));
  await page.waitForTimeout(50);
}
console.log(`a key to the changed canvas: ${median(latencies).toFixed(1)} ms (median of 20)`);
await browser.close();
server.close();
