// The page's side of the browser host (host/web/web_host.cpp).  The state
// lives in Module.tess, which page/page.js sets up before the program runs.
mergeInto(LibraryManager.library, {
  tess_web_wait__deps: ['$Asyncify'],
  tess_web_wait: function(ms, wake_on_input, input_held) {
    return Asyncify.handleSleep(function(wakeUp) {
      Module.tess.sleep(ms, wake_on_input !== 0, wakeUp, input_held !== 0);
    });
  },

  tess_web_next_event: function(numbers, code, code_size) {
    var event = Module.tess.events.shift();
    if (!event) return 0;
    HEAP32[(numbers >> 2)] = event.a | 0;
    HEAP32[(numbers >> 2) + 1] = event.b | 0;
    HEAP32[(numbers >> 2) + 2] = event.c | 0;
    stringToUTF8(event.code || '', code, code_size);
    return event.kind;
  },

  tess_web_present: function(width, height, rgb, css_width, css_height, pointer_visible) {
    Module.tess.present(width, height, HEAPU32.subarray(rgb >> 2, (rgb >> 2) + width * height),
                        css_width, css_height, pointer_visible !== 0);
  },

  tess_web_tone: function(hz) {
    Module.tess.tone(hz);
  },

  tess_web_trace: function(text, length) {
    Module.tess.trace(UTF8ToString(text, length));
  },

  // What the program left on its text screen, unseen, at its end.
  tess_web_tell: function(text, length) {
    Module.printErr(UTF8ToString(text, length));
  },

  tess_web_ended: function(code) {
    Module.tess.ended(code);
  },
});
