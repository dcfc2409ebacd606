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
  function send(kind, point, button) {
    t.queue({kind: kind, a: point[0], b: point[1], c: button});
  }
  function find(list, id) {
    for (var i = 0; i < list.length; ++i) {
      if (list[i].identifier === id) return list[i];
    }
    return null;
  }
  // The button the gesture holds down, pressed where the finger started.
  // The pointer follows a moment later, so that a program that polls sees
  // the press where it was made (a pull-down opens on its title).
  var followAfterMs = 40;
  function press(button) {
    clearTimeout(gesture.timer);
    gesture.button = button;
    gesture.pressedAt = performance.now();
    send(4, gesture.point, button);
  }
  function follow(point) {
    gesture.point = point;
    var wait = gesture.pressedAt + followAfterMs - performance.now();
    if (wait <= 0) { flush(); return; }
    gesture.unsent = true;
    if (!gesture.followTimer) gesture.followTimer = setTimeout(flush, wait);
  }
  function flush() {
    if (!gesture) return;
    clearTimeout(gesture.followTimer);
    gesture.followTimer = 0;
    gesture.unsent = false;
    send(3, gesture.point);
  }

  function onStart(event) {
    event.preventDefault();
    t.touched();
    t.startAudio();
    canvas.focus();
    if (!gesture) {
      var touch = event.changedTouches[0];
      gesture = {id: touch.identifier, x: touch.clientX, y: touch.clientY, point: at(touch),
                 button: null, fingers: 0, second: false, timer: 0, pressedAt: 0,
                 followTimer: 0, unsent: false};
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
    follow(at(touch));
  }

  function onEnd(event) {
    event.preventDefault();
    t.touched();
    if (!gesture) return;
    var mine = find(event.changedTouches, gesture.id);
    if (mine && !gesture.second && gesture.button !== null) gesture.point = at(mine);
    if (gesture.unsent) flush();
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
