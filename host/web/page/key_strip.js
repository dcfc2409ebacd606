// The keys on the screen for a page used without a keyboard: the keys each
// program asks for, named as its screens name them.  A key is held while
// the finger is on it, so the emulated keyboard repeats it as a real one
// would.  "Type" brings up the phone's own keyboard for a name; what is
// typed there reaches the program key by key, as from a real keyboard.
Module.tessKeyStrip = function(t, strip) {
  if (!strip) return;
  var arrows = [['\u2191', 'ArrowUp'], ['\u2190', 'ArrowLeft'], ['\u2193', 'ArrowDown'],
                ['\u2192', 'ArrowRight']];
  var keys = {
    tessellon: [['Enter', 'Enter'], ['Esc', 'Escape'], ['Space', 'Space', ' ']].concat(arrows, [
      ['Home', 'Home'], ['End', 'End'], ['PgUp', 'PageUp'], ['PgDn', 'PageDown'],
      ['Tab', 'Tab'], ['F10', 'F10'], ['M', 'KeyM', 'm'], ['K', 'KeyK', 'k'], ['S', 'KeyS', 's']]),
    tessforge: [['Enter', 'Enter'], ['Esc', 'Escape'], ['Tab', 'Tab']].concat(arrows, [
      ['F1', 'F1'], ['Ctrl A', 'KeyA', 'a', true], ['Ctrl L', 'KeyL', 'l', true],
      ['Ctrl G', 'KeyG', 'g', true], ['Ctrl S', 'KeyS', 's', true], ['Ctrl I', 'KeyI', 'i', true],
      ['Ctrl X', 'KeyX', 'x', true], ['Ctrl Q', 'KeyQ', 'q', true]]),
  }[t.program];

  function down(code, character) {
    t.queue({kind: 1, a: character ? character.charCodeAt(0) : 0, code: code});
  }
  function up(code) {
    t.queue({kind: 2, code: code});
  }

  function addKey(label, code, character, ctrl) {
    var key = document.createElement('button');
    key.type = 'button';
    key.tabIndex = -1;
    key.textContent = label;
    key.dataset.code = code;
    if (ctrl) key.dataset.ctrl = '1';
    var held = false;
    key.addEventListener('pointerdown', function(event) {
      event.preventDefault();
      if (event.pointerType === 'touch') t.touched();
      t.startAudio();
      if (held) return;
      held = true;
      key.classList.add('held');
      if (key.setPointerCapture) key.setPointerCapture(event.pointerId);
      t.keyAt = performance.now();
      if (ctrl) down('ControlLeft');
      down(code, character);
    });
    function release() {
      if (!held) return;
      held = false;
      key.classList.remove('held');
      up(code);
      if (ctrl) up('ControlLeft');
    }
    key.addEventListener('pointerup', release);
    key.addEventListener('pointercancel', release);
    key.addEventListener('lostpointercapture', release);
    key.addEventListener('contextmenu', function(event) { event.preventDefault(); });
    strip.appendChild(key);
  }
  keys.forEach(function(entry) { addKey(entry[0], entry[1], entry[2], entry[3]); });

  // ---- typing with the phone's keyboard ----------------------------------
  var input = document.createElement('input');
  input.id = 'typing';
  input.type = 'text';
  input.autocomplete = 'off';
  input.autocapitalize = 'characters';
  input.spellcheck = false;
  input.setAttribute('autocorrect', 'off');
  input.setAttribute('aria-label', 'Text for the program');
  var type = document.createElement('button');
  type.type = 'button';
  type.id = 'type';
  type.textContent = 'Type';
  // Bringing the field up must not scroll the page: the tap's click would
  // then land on whatever moved under the finger (the files panel, say).
  type.addEventListener('pointerdown', function(event) {
    event.preventDefault();
    if (document.activeElement === input) input.blur();
    else input.focus({preventScroll: true});
  });
  type.addEventListener('click', function(event) { event.preventDefault(); });
  strip.appendChild(type);
  strip.appendChild(input);

  // The DOM code and the unshifted character of the US key that types
  // `character`; Shift for the rest.
  var shifted = {'_': '-', ':': ';', '!': '1', '@': '2', '#': '3', '$': '4', '%': '5', '^': '6',
                 '&': '7', '(': '9', ')': '0', '~': '`', '{': '[', '}': ']'};
  var named = {' ': 'Space', '-': 'Minus', '=': 'Equal', '.': 'Period', ',': 'Comma', ';': 'Semicolon',
               '`': 'Backquote', '[': 'BracketLeft', ']': 'BracketRight', '\\': 'Backslash',
               '/': 'Slash', "'": 'Quote'};
  function keyFor(character) {
    var shift = false;
    if (shifted[character]) { character = shifted[character]; shift = true; }
    if (character >= 'A' && character <= 'Z') { character = character.toLowerCase(); shift = true; }
    var code = null;
    if (character >= 'a' && character <= 'z') code = 'Key' + character.toUpperCase();
    else if (character >= '0' && character <= '9') code = 'Digit' + character;
    else code = named[character] || null;
    return code ? {code: code, character: character, shift: shift} : null;
  }
  function typeCharacter(character) {
    var key = keyFor(character);
    if (!key) return;
    if (key.shift) down('ShiftLeft');
    down(key.code, key.character);
    up(key.code);
    if (key.shift) up('ShiftLeft');
  }
  function pressNamed(code) {
    down(code);
    up(code);
  }
  var namedKeys = {Enter: 'Enter', Backspace: 'Backspace', Escape: 'Escape', Tab: 'Tab',
                   ArrowLeft: 'ArrowLeft', ArrowRight: 'ArrowRight', ArrowUp: 'ArrowUp',
                   ArrowDown: 'ArrowDown', Delete: 'Delete', Home: 'Home', End: 'End'};
  input.addEventListener('keydown', function(event) {
    var code = namedKeys[event.key];
    if (!code) return; // characters come as text (beforeinput)
    event.preventDefault();
    pressNamed(code);
    // A name ends with Enter or Esc: the phone's keyboard goes away.
    if (code === 'Enter' || code === 'Escape') input.blur();
  });
  input.addEventListener('beforeinput', function(event) {
    // A word being composed (as phone keyboards do) counts when it is done.
    if (event.inputType === 'insertCompositionText') return;
    event.preventDefault();
    if (event.inputType === 'deleteContentBackward') pressNamed('Backspace');
    else if (event.inputType === 'insertLineBreak') { pressNamed('Enter'); input.blur(); }
    else if (event.data) Array.prototype.forEach.call(event.data, typeCharacter);
  });
  input.addEventListener('compositionend', function(event) {
    if (event.data) Array.prototype.forEach.call(event.data, typeCharacter);
    input.value = '';
  });
  // Whatever the browser put in the field is not the program's text.
  input.addEventListener('input', function(event) { if (!event.isComposing) input.value = ''; });
  input.addEventListener('blur', function() { input.value = ''; });
};
