// Touch on the canvas is the mouse.  A tap clicks the left button where the
// finger was; touch, hold and move holds the left button while the pointer
// follows the finger; a long press without moving, or a tap of two fingers,
// is the right button.  A third finger and more are ignored.  The page
// keeps its scrolling, zoom and long-press menu off the canvas.
Module.tessTouch = function(t, canvas) {
  var longPressMs = 500;
  var slopCss = 10; // how far a finger may wander and still tap
  var left = 0, right = 2;
  var gesture = null;

  function at(touch) {
    return t.canvasPoint(touch.clientX, touch.clientY);
  }
  // What the gesture sends.  After a press the pointer follows only once
  // the program has had a moment with it and waits for input again (or a
  // longer while has passed), so that a program that polls sees the press
  // where it was made: a pull-down opens on its title, a piece is taken
  // from its own cell.  Moves held meanwhile come as one.
  var outbox = [], pressedAt = null, pumpTimer = 0, leastHoldMs = 50, mostHoldMs = 250;
  function holding() {
    if (pressedAt === null) return false;
    var held = performance.now() - pressedAt;
    if (held >= mostHoldMs || (held >= leastHoldMs && t.waiting)) pressedAt = null;
    return pressedAt !== null;
  }
  function send(kind, point, button) {
    var last = outbox[outbox.length - 1];
    if (kind === 3 && last && last.kind === 3) outbox.pop();
    outbox.push({kind: kind, a: point[0], b: point[1], c: button});
    pump();
  }
  // Whether touch input is still on its way (what a test waits for).
  t.touchPending = function() { return outbox.length > 0; };
  function pump() {
    clearTimeout(pumpTimer);
    pumpTimer = 0;
    while (outbox.length) {
      if (holding()) {
        pumpTimer = setTimeout(pump, 8);
        return;
      }
      var event = outbox.shift();
      t.queue(event);
      if (event.kind === 4) pressedAt = performance.now();
    }
  }
  function find(list, id) {
    for (var i = 0; i < list.length; ++i) {
      if (list[i].identifier === id) return list[i];
    }
    return null;
  }
  // The button the gesture holds down, pressed where the finger started.
  function press(button) {
    clearTimeout(gesture.timer);
    gesture.button = button;
    send(4, gesture.point, button);
  }

  function onStart(event) {
    event.preventDefault();
    t.touched();
    t.startAudio();
    canvas.focus();
    if (!gesture) {
      var touch = event.changedTouches[0];
      gesture = {id: touch.identifier, x: touch.clientX, y: touch.clientY, point: at(touch),
                 button: null, fingers: 0, second: false, timer: 0};
      send(3, gesture.point);
      fingersNow(event);
      gesture.timer = setTimeout(function() {
        if (gesture && gesture.button === null && !gesture.second) press(right);
      }, longPressMs);
      return;
    }
    fingersNow(event);
  }
  // A second finger before anything was pressed makes it a right click.
  function fingersNow(event) {
    gesture.fingers = event.touches.length;
    if (gesture.button === null && gesture.fingers === 2 && !gesture.second) {
      gesture.second = true;
      clearTimeout(gesture.timer);
    }
  }

  function onMove(event) {
    event.preventDefault();
    if (!gesture || gesture.second) return;
    var touch = find(event.changedTouches, gesture.id);
    if (!touch) return;
    if (gesture.button === null) {
      var dx = touch.clientX - gesture.x, dy = touch.clientY - gesture.y;
      if (dx * dx + dy * dy < slopCss * slopCss) return;
      press(left);
    }
    gesture.point = at(touch);
    send(3, gesture.point);
  }

  function onEnd(event) {
    event.preventDefault();
    t.touched();
    if (!gesture) return;
    var mine = find(event.changedTouches, gesture.id);
    if (mine && !gesture.second && gesture.button !== null) gesture.point = at(mine);
    gesture.fingers = event.touches.length;
    // The gesture ends with its own finger; a tap of two with the last one
    // (either may leave first).
    var cancelled = event.type === 'touchcancel';
    if (!cancelled && (gesture.second ? gesture.fingers > 0 : !mine)) return;
    clearTimeout(gesture.timer);
    var ended = gesture;
    gesture = null;
    if (ended.button === null) {
      if (cancelled) return;
      // A tap: a whole click however short; the host holds the release
      // until the program has seen the press.
      ended.button = ended.second ? right : left;
      send(4, ended.point, ended.button);
    }
    send(5, ended.point, ended.button);
  }

  canvas.style.touchAction = 'none';
  var options = {passive: false};
  canvas.addEventListener('touchstart', onStart, options);
  canvas.addEventListener('touchmove', onMove, options);
  canvas.addEventListener('touchend', onEnd, options);
  canvas.addEventListener('touchcancel', onEnd, options);
};
