// The page on a phone: Chromium emulating a touch screen, driven only by
// touches sent through the DevTools protocol and by the on-screen key
// strip, against the native programs given the same steps headless.
//
//   node phone_test.mjs WEB-FOLDER NATIVE-BUILD-FOLDER
//
// A script's `click` is a tap (`right`: a long press, or a tap of two
// fingers), `press`/`mouse`/`release` a finger put down, moved and lifted,
// `key` a key of the strip, `type` the phone's keyboard.
import fs from 'node:fs';
import path from 'node:path';
import { Page, runCases, runNative, startTime } from './harness.mjs';

// A small phone held upright: 320 CSS pixels, two device pixels each.
const phone = { viewport: { width: 320, height: 568 }, deviceScaleFactor: 2, isMobile: true,
                hasTouch: true };

// The strip's key for a script's key name ("Ctrl+g" is the strip's Ctrl G).
const stripCodes = { Enter: 'Enter', Esc: 'Escape', Space: 'Space', Tab: 'Tab', Up: 'ArrowUp',
                     Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight', Home: 'Home',
                     End: 'End', PgUp: 'PageUp', PgDn: 'PageDown', F1: 'F1', F10: 'F10' };
function stripKey(name) {
  const ctrl = name.startsWith('Ctrl+');
  const key = ctrl ? name.slice(5) : name;
  const code = stripCodes[key] || (key.length === 1 ? 'Key' + key.toUpperCase() : null);
  return `#keys button[data-code="${code}"]` + (ctrl ? '[data-ctrl]' : ':not([data-ctrl])');
}

class PhonePage extends Page {
  rightBy = 'long press';
  at = [0, 0];
  pressing = false; // a finger put down that has not moved yet
  down = false;

  async touch(type, points) {
    if (!this.cdp) {
      this.cdp = await this.page.context().newCDPSession(this.page);
      // A phone's screen takes more than one finger.
      await this.cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    }
    await this.cdp.send('Input.dispatchTouchEvent',
                        { type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
  }

  async onScreen(selector) {
    const element = this.page.locator(selector);
    await element.evaluate((e) => e.scrollIntoView({ block: 'nearest' }));
    const box = await element.boundingBox();
    if (!box) throw new Error(selector + ' is not on the page');
    return box;
  }

  async tap(x, y) {
    await this.touch('touchStart', [[x, y]]);
    await this.touch('touchEnd', []);
  }

  async key(name) {
    const typing = await this.page.evaluate(() => document.activeElement.id === 'typing');
    if (typing && (name === 'Enter' || name === 'Esc')) {
      // The phone's keyboard has its own Enter, and it goes away after it.
      const key = name === 'Enter' ? 'Enter' : 'Escape';
      const keyCode = name === 'Enter' ? 13 : 27;
      for (const type of ['rawKeyDown', 'keyUp'])
        await this.cdp.send('Input.dispatchKeyEvent', { type, key, code: key, windowsVirtualKeyCode: keyCode });
      if (await this.page.evaluate(() => document.activeElement.id === 'typing'))
        throw new Error('the phone\'s keyboard stayed up after ' + name);
      return;
    }
    const box = await this.onScreen(stripKey(name));
    if (box.width < 44 || box.height < 44) throw new Error(`the key ${name} is ${box.width} x ${box.height} px`);
    await this.tap(box.x + box.width / 2, box.y + box.height / 2);
  }

  async typeCharacter(character) {
    if (!(await this.page.evaluate(() => document.activeElement.id === 'typing'))) {
      const box = await this.onScreen('#type');
      const scrolled = await this.page.evaluate(() => scrollY);
      await this.tap(box.x + box.width / 2, box.y + box.height / 2);
      // A page that scrolls under the finger sends the tap's click elsewhere.
      if ((await this.page.evaluate(() => scrollY)) !== scrolled)
        throw new Error('bringing up the phone\'s keyboard scrolled the page');
      if (!(await this.page.evaluate(() => document.activeElement.id === 'typing')))
        throw new Error('Type did not bring up the phone\'s keyboard');
    }
    await this.cdp.send('Input.insertText', { text: character });
  }

  async moveTo(x, y) {
    await this.onScreen('#screen');
    const to = await this.canvasPoint(x, y);
    if (this.pressing) {
      // The finger goes down where the pointer was and moves: a little at
      // first, which presses the button there, then on.
      this.pressing = false;
      this.down = true;
      await this.touch('touchStart', [this.at]);
      await this.touch('touchMove', [[this.at[0] + 8, this.at[1] + 8]]);
      await this.settle();
    }
    this.at = to;
    if (this.down) await this.touch('touchMove', [this.at]);
  }

  async button(down, button) {
    if (button !== 'left') throw new Error('a finger holds only the left button');
    if (down) {
      this.pressing = true;
    } else if (this.pressing) {
      this.pressing = false;
      await this.tap(...this.at);
    } else {
      this.down = false;
      await this.touch('touchEnd', []);
    }
  }

  async click(x, y, button) {
    await this.onScreen('#screen');
    const [px, py] = await this.canvasPoint(x, y);
    if (button !== 'right') {
      await this.tap(px, py);
    } else if (this.rightBy === 'two fingers') {
      await this.touch('touchStart', [[px, py], [px + (px > 160 ? -30 : 30), py]]);
      await this.touch('touchEnd', []);
    } else {
      await this.touch('touchStart', [[px, py]]);
      await this.page.waitForTimeout(700);
      await this.touch('touchEnd', []);
    }
  }
}

// Cell centres of the player's 4 x 4 board, in the mouse's 320 x 200.
const cell = (index) => `${(index % 4) * 80 + 40} ${Math.floor(index / 4) * 50 + 25}`;

// The player by touch: mouse on (M), a picture chosen and dealt, a piece
// dragged to another cell, a swap by taps, a peek with F10, two cells
// marked in block mode and moved with Tab, given up with a long press, and
// saved under a name typed on the phone's keyboard.
const playerRoad = `key m
click 160 52
click 40 30
click 160 62
shot view.png
key Space
shot dealt.png
mouse ${cell(0)}
press left
mouse ${cell(5)}
release left
shot dragged.png
click ${cell(15)}
shot swapped.png
key F10
shot peek.png
click ${cell(4)}
shot peeked.png
key m
click ${cell(0)}
click ${cell(1)}
shot marked.png
key Down
key Down
key Tab
shot moved.png
click 300 100 right
shot giveup.png
key Space
click 160 72
click 40 30
type deal
key Enter
shot saved.png
`;
// ... then loaded again (DEAL.QMS is listed first) and solved by taps.
function loadAndSolve(saved) {
  const count = saved[1151];
  const board = Array.from(saved.subarray(990, 990 + count));
  let script = 'click 160 82\nclick 40 22\nclick 160 62\nkey Space\nshot loaded.png\n';
  let swaps = 0;
  for (let home = 0; home < count; ++home) {
    if (board[home] === home) continue;
    const from = board.indexOf(home);
    script += `click ${cell(from)}\nclick ${cell(home)}\n`;
    [board[from], board[home]] = [board[home], board[from]];
    ++swaps;
  }
  return { script: script + 'shot done.png\nkey Space\nshot menu.png\n', swaps };
}

// The maker by touch: mouse on from the ? menu by keys, File's pull-down
// opened by a press on its title and chosen by letting go on "Load Print
// Shop Images", PARTY.NAM, the star at 2x2 in colour 2, stamped by a tap,
// saved as STAR with Ctrl S and a typed name.
const makerRoad = `wait 100
key Esc
key Esc
key Enter
key Down
key Down
key Enter
mouse 48 4
press left
mouse 60 28
shot pulldown.png
release left
click 60 67
shot picker.png
click 170 75
click 160 63
click 103 115
click 111 148
mouse 200 120
click 200 120
shot stamped.png
key Ctrl+s
click 225 172
type star
key Enter
shot saved.png
`;

const cases = [
  ['the player by touch and the key strip: dealt, dragged, peeked, block moved, given up, saved, loaded, solved',
   async (open) => {
     const first = runNative('tessellon', playerRoad);
     const saved = fs.readFileSync(path.join(first.drive, 'DEAL.QMS'));
     const solve = loadAndSolve(saved);
     if (solve.swaps < 2) throw new Error('the saved game needs only ' + solve.swaps + ' swaps');
     const native = runNative('tessellon', playerRoad + solve.script);
     const page = await open(`?program=tessellon&time=${startTime}`);
     await page.play(playerRoad + solve.script, native);
     if (!saved.equals(await page.download('DEAL.QMS'))) throw new Error('DEAL.QMS differs from the native save');
   }],
  ['a tap of two fingers is the right button: the player gives up', async (open) => {
    const script = 'key m\nclick 160 52\nclick 40 30\nclick 160 62\nkey Space\nclick 300 100 right\nshot giveup.png\n';
    const native = runNative('tessellon', script);
    const page = await open(`?program=tessellon&time=${startTime}`);
    page.rightBy = 'two fingers';
    await page.play(script, native);
  }],
  ['the maker by touch and the key strip: a pull-down, the picker, a stamp and a save', async (open) => {
    const native = runNative('tessforge', makerRoad);
    const want = fs.readFileSync(path.join(native.drive, 'STAR.DAB'));
    const page = await open('?program=tessforge');
    await page.play(makerRoad, native);
    if (!want.equals(await page.download('STAR.DAB'))) throw new Error('STAR.DAB differs from the native save');
  }],
  ['on a phone whose width is no whole scale, a tap lands on the pixel under the finger', async (open) => {
    // 412 CSS px of 2.625 device px each: the canvas is 1.29 times the
    // frame, so the host must map taps by the box the page shows.
    const script = 'key m\nclick 203 71\nshot chosen.png\n';
    const native = runNative('tessellon', script);
    const context = await open.context.browser().newContext(
      { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true });
    const errors = [];
    const page = await context.newPage();
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(open.base + `?program=tessellon&time=${startTime}`);
    try {
      await new PhonePage(page, errors).play(script, native);
      if (errors.length) throw new Error('page errors: ' + errors.join('; '));
    } finally {
      await context.close();
    }
  }],
  ['the screen fits: full width upright, full height on its side, the strip beside; a desktop keeps its page',
   async (open) => {
     const browser = open.context.browser();
     const layouts = [
       // A larger phone at three device pixels: a scale that is no whole number.
       ['upright', { viewport: { width: 393, height: 851 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true }],
       ['on its side', { viewport: { width: 851, height: 393 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true }],
       ['desktop', { viewport: { width: 1280, height: 900 }, deviceScaleFactor: 1 }],
     ];
     for (const [name, options] of layouts) {
       const context = await browser.newContext(options);
       const page = await context.newPage();
       await page.goto(open.base + '?program=tessellon');
       await page.waitForFunction(() => window.Module && Module.tess && Module.tess.firstWaitAt);
       const got = await page.evaluate(() => {
         const box = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; };
         const keys = Array.from(document.querySelectorAll('#keys button'), box);
         return { canvas: box(document.getElementById('screen')), strip: box(document.getElementById('keys')),
                  keys, sent: Module.tess.canvasBox, ratio: devicePixelRatio, width: innerWidth, height: innerHeight,
                  pageWidth: document.documentElement.scrollWidth };
       });
       await context.close();
       const [x, y, w, h] = got.canvas;
       const fail = (what) => { throw new Error(`${name}: ${what} (${JSON.stringify(got)})`); };
       if (Math.abs(w * 3 / 4 - h) > 1) fail('the canvas is not 4:3');
       if (got.sent[0] !== Math.round(w * got.ratio) || got.sent[1] !== Math.round(h * got.ratio))
         fail('the host was told another box than the canvas shows');
       if (got.pageWidth > got.width) fail('the page is wider than the screen');
       if (name === 'desktop') {
         if (got.keys.length && got.strip[2] > 0) fail('the key strip shows on a desktop');
         if (w !== 960 || h !== 720) fail('the desktop canvas is not at the largest whole scale');
         continue;
       }
       if (got.keys.some(([, , kw, kh]) => kw < 44 || kh < 44)) fail('a key is smaller than 44 px');
       if (name === 'upright') {
         if (w !== got.width) fail('the canvas does not take the full width');
         if (got.strip[1] < y + h) fail('the strip is not below the canvas');
       } else {
         if (y + h > got.height + 0.5) fail('the canvas is taller than the screen');
         if (h < got.height * 0.8) fail('the canvas does not take the height');
         if (got.strip[0] < x + w || got.strip[0] + got.strip[2] > got.width + 0.5)
           fail('the strip is not beside the canvas, on the screen');
       }
     }
   }],
];

await runCases(cases, { context: phone, pageClass: PhonePage });
