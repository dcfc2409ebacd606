// The page's half of the browser edition, run inside the module before the
// program starts: which program and adapter, the canvas, keys, mouse and
// sound.  Drive C: and the files panel are drive.js's.
(function() {
  var params = new URLSearchParams(location.search);
  var program = params.get('program') === 'tessforge' ? 'tessforge' : 'tessellon';
  var adapter = params.get('adapter');
  // drive.js adds drive C:.
  Module.arguments = [program];
  if (adapter) Module.arguments.push('--adapter', adapter);
  // A fixed time of day gives the same deal on every visit (for tests).
  if (params.get('time')) Module.arguments.push('--time', params.get('time'));

  var t = {
    program: program,
    events: [],
    traceLines: [],
    tones: 0,
    exitCode: null,
    pageErrors: [],
    stored: 0,
  };
  Module.tess = t;
  if (Module.tessOffline) Module.tessOffline(t);

  // ---- waiting -------------------------------------------------------------
  var pendingWake = null, wakeOnInput = false, timer = 0;
  var channel = new MessageChannel();
  function wakeNow() {
    t.waiting = false;
    if (!pendingWake) return;
    var wake = pendingWake;
    pendingWake = null;
    clearTimeout(timer);
    wake();
  }
  channel.port1.onmessage = wakeNow;
  t.sleep = function(ms, wake, wakeUp, inputHeld) {
    pendingWake = wakeUp;
    wakeOnInput = wake;
    // The program waits for input: what a test waits for before its next key
    // (with nothing held back in the host either: an unread click's release).
    t.waiting = wake && !t.events.length;
    t.inputHeld = !!inputHeld;
    if (t.waiting && !t.firstWaitAt) {
      t.firstWaitAt = performance.now();
      if (t.onFirstWait) t.onFirstWait();
    }
    if (ms <= 0 || (wake && t.events.length)) channel.port2.postMessage(0);
    else timer = setTimeout(wakeNow, ms);
  };
  function queue(event) {
    t.events.push(event);
    if (pendingWake && wakeOnInput) wakeNow();
  }

  // ---- the screen ------------------------------------------------------------
  var canvas = null, context = null, image = null, pixels = null;
  t.present = function(width, height, rgb, cssWidth, cssHeight, pointerVisible) {
    if (!canvas) return;
    if (canvas.width !== width || canvas.height !== height || !image) {
      canvas.width = width;
      canvas.height = height;
      image = context.createImageData(width, height);
      pixels = new Uint32Array(image.data.buffer);
    }
    for (var i = 0; i < rgb.length; ++i) {
      var c = rgb[i];
      pixels[i] = 0xFF000000 | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
    context.putImageData(image, 0, 0);
    hostSize = [cssWidth, cssHeight];
    fitCanvas();
    canvas.style.cursor = pointerVisible ? 'none' : 'default';
    t.frames = (t.frames || 0) + 1;
    t.presentedAt = performance.now();
  };
  // On the desktop the canvas keeps the host's largest whole scale.  Used by
  // touch, it takes the width (portrait) or the height (landscape) at 4:3,
  // scaled as far as fits, beside the key strip; pixels stay crisp.
  var hostSize = null, shownBox = null;
  function touchSize() {
    var stage = document.getElementById('stage');
    var strip = document.getElementById('keys');
    var full = !!document.fullscreenElement;
    var width = full ? window.innerWidth : stage.clientWidth;
    var height = window.innerHeight - (full ? 0 : stage.getBoundingClientRect().top + window.scrollY);
    var landscape = window.innerWidth > window.innerHeight;
    if (landscape) width -= strip ? strip.offsetWidth : 0;
    else if (full) height -= strip ? strip.offsetHeight : 0;
    else height = Infinity; // portrait: the full width, the strip below
    var w = Math.max(160, Math.min(width, height * 4 / 3));
    return [Math.floor(w), Math.floor(w * 3 / 4)];
  }
  function fitCanvas() {
    if (!canvas || !hostSize) return;
    var size = t.touchMode ? touchSize() : hostSize;
    canvas.style.width = size[0] + 'px';
    canvas.style.height = size[1] + 'px';
    // The host maps pointer positions onto the box the canvas is shown in.
    var ratio = window.devicePixelRatio || 1;
    var box = [Math.round(size[0] * ratio), Math.round(size[1] * ratio)];
    if (!shownBox || shownBox[0] !== box[0] || shownBox[1] !== box[1]) {
      shownBox = box;
      t.canvasBox = box;
      queue({kind: 8, a: box[0], b: box[1]});
    }
  }
  t.fitCanvas = fitCanvas;
  function sendViewport() {
    var stage = document.getElementById('stage');
    if (!stage) return;
    var ratio = window.devicePixelRatio || 1;
    var width = document.fullscreenElement ? screen.width : stage.clientWidth;
    var height = document.fullscreenElement ? screen.height : window.innerHeight - stage.offsetTop - 8;
    queue({kind: 6, a: Math.floor(width * ratio), b: Math.floor(Math.max(200, height) * ratio),
           c: Math.round(ratio * 100)});
  }

  // ---- sound -----------------------------------------------------------------
  // Browsers allow sound only after a gesture: the first key or click.
  var audio = null, oscillator = null, gain = null, hzNow = 0, silentSince = 0;
  function startAudio() {
    if (audio) {
      if (audio.state === 'suspended' && hzNow) audio.resume();
      return;
    }
    var AudioContext = window.AudioContext || window.webkitAudioContext;
    if (!AudioContext) return;
    audio = new AudioContext();
    oscillator = audio.createOscillator();
    oscillator.type = 'square';
    gain = audio.createGain();
    gain.gain.value = 0;
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start();
    if (hzNow) t.tone(hzNow);
  }
  t.tone = function(hz) {
    hzNow = hz;
    if (hz) t.tones++;
    if (!audio) return;
    var now = audio.currentTime;
    if (hz > 0 && hz < audio.sampleRate / 2) {
      if (audio.state === 'suspended') audio.resume();
      oscillator.frequency.setValueAtTime(hz, now);
      gain.gain.setTargetAtTime(0.06, now, 0.001);
    } else {
      gain.gain.setTargetAtTime(0, now, 0.001);
      silentSince = performance.now();
    }
  };
  // A silent stream still costs the audio thread: suspend it after 2 s.
  setInterval(function() {
    if (audio && !hzNow && audio.state === 'running' && performance.now() - silentSince > 2000)
      audio.suspend();
  }, 1000);

  t.trace = function(line) {
    t.traceLines.push(line);
    if (t.traceLines.length > 2000) t.traceLines.splice(0, 1000);
  };

  // ---- keys and mouse --------------------------------------------------------
  var layoutMap = null;
  if (navigator.keyboard && navigator.keyboard.getLayoutMap) {
    navigator.keyboard.getLayoutMap().then(function(map) { layoutMap = map; }, function() {});
  }
  function layoutCharacter(event) {
    var character = layoutMap ? layoutMap.get(event.code) : null;
    if (!character && event.key.length === 1 && !event.shiftKey) character = event.key.toLowerCase();
    if (!character || character.length !== 1) return 0;
    var code = character.charCodeAt(0);
    return code >= 0x20 && code < 0x7F ? code : 0;
  }
  function forPage(event) {
    var target = event.target;
    return target && (target.tagName === 'INPUT' || target.tagName === 'BUTTON' ||
                      target.tagName === 'A' || target.tagName === 'SUMMARY');
  }
  function onKeyDown(event) {
    if (forPage(event)) return;
    startAudio();
    // The programs' Ctrl and function keys are theirs, not the browser's
    // (where the browser lets a page have them).
    event.preventDefault();
    if (event.repeat) return;
    t.keyAt = performance.now();
    queue({kind: 1, a: layoutCharacter(event), code: event.code});
  }
  function onKeyUp(event) {
    if (forPage(event)) return;
    event.preventDefault();
    queue({kind: 2, code: event.code});
  }
  // A place on the page in device pixels from the canvas's top-left corner.
  function canvasPoint(clientX, clientY) {
    var ratio = window.devicePixelRatio || 1;
    var box = canvas.getBoundingClientRect();
    return [Math.floor((clientX - box.left) * ratio), Math.floor((clientY - box.top) * ratio)];
  }
  function mouseAt(event) {
    return canvasPoint(event.clientX, event.clientY);
  }
  // After a touch the browser sends mouse events of its own for it: the
  // touch has been delivered already.
  var lastTouchAt = -Infinity;
  function fromTouch(event) {
    if (event.sourceCapabilities && event.sourceCapabilities.firesTouchEvents) return true;
    return performance.now() - lastTouchAt < 1000;
  }
  function onMouse(kind) {
    return function(event) {
      if (fromTouch(event)) { event.preventDefault(); return; }
      if (kind === 4) { startAudio(); canvas.focus(); }
      if (kind !== 3) event.preventDefault();
      var at = mouseAt(event);
      queue({kind: kind, a: at[0], b: at[1], c: event.button});
    };
  }

  // What the touch and key strip layers (touch.js, key_strip.js) use.
  t.queue = queue;
  t.startAudio = startAudio;
  t.canvasPoint = canvasPoint;
  // Used by touch, the page shows the key strip and fits the canvas to it.
  function touchLayout() {
    if (t.touchMode) return;
    t.touchMode = true;
    document.body.classList.add('touch');
    fitCanvas();
  }
  t.touched = function() {
    lastTouchAt = performance.now();
    touchLayout();
  };

  t.ended = function(code) {
    t.exitCode = code;
    var status = document.getElementById('status');
    if (status) {
      // What the program said last (a bad option, say) stays in front.
      status.textContent = (status.textContent ? status.textContent + ' ' : '') +
          (program === 'tessforge' ? 'Tessforge' : 'Tessellon') + ' has ended (exit code ' + code + '). ';
      var again = document.createElement('a');
      again.href = location.href;
      again.textContent = 'Start again';
      status.appendChild(again);
    }
  };

  // ---- wiring --------------------------------------------------------------------
  function start() {
    canvas = document.getElementById('screen');
    context = canvas.getContext('2d', {alpha: false});
    document.addEventListener('keydown', onKeyDown);
    document.addEventListener('keyup', onKeyUp);
    canvas.addEventListener('mousemove', onMouse(3));
    canvas.addEventListener('mousedown', onMouse(4));
    window.addEventListener('mouseup', onMouse(5));
    canvas.addEventListener('contextmenu', function(event) { event.preventDefault(); });
    window.addEventListener('blur', function() { queue({kind: 7}); });
    window.addEventListener('resize', relayout);
    document.addEventListener('fullscreenchange', relayout);
    if (Module.tessTouch) Module.tessTouch(t, canvas);
    if (Module.tessKeyStrip) Module.tessKeyStrip(t, document.getElementById('keys'));
    if (window.matchMedia && matchMedia('(pointer: coarse)').matches) touchLayout();
    var full = document.getElementById('fullscreen');
    if (full) full.onclick = function() {
      var stage = document.getElementById('stage');
      canvas.focus(); // the keys are the program's again, not the button's
      stage.requestFullscreen().then(function() {
        // In full screen Chromium lets the page keep Ctrl+W, Ctrl+N, Ctrl+T.
        if (navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock().catch(function() {});
      }, function() {});
    };
    sendViewport();
    canvas.focus();
  }
  function relayout() {
    sendViewport();
    fitCanvas();
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();
  window.addEventListener('error', function(event) { t.pageErrors.push(String(event.message)); });
  Module.printErr = function(text) {
    console.error(text);
    var status = document.getElementById('status');
    if (status) status.textContent = text;
  };
})();
