// Drive C: of the browser edition, run inside the module after page.js:
// the folder kept in the browser's storage (IndexedDB), filled from the
// samples on the first visit and stored after every change, and the files
// panel with its downloads and uploads.  Shares Module.tess with page.js.
//
// One tab at a time owns the drive (a Web Lock): only it stores, so two tabs
// never erase each other's files.  Another tab plays on a read-only copy and
// says so.  Every failure to read or store is said on the page.
(function() {
  var t = Module.tess;
  var store = '/store';     // the IndexedDB-backed folder
  var drive = store + '/C'; // drive C:, shared by both programs
  var driveOption = Module.arguments.length + 1;
  Module.arguments.push('--drive', 'C=' + drive);

  t.owner = null;           // whether this tab owns the drive (null: not known yet)
  t.storeFailures = 0;
  t.storeTimeoutMs = 15000; // a store that takes longer has failed
  var mount = null;
  // Once reading failed, storing could erase what was never read.
  var readable = true;

  // ---- what the page says about the drive -----------------------------------------
  var message = {text: '', link: ''};
  function show() {
    var line = document.getElementById('drive-status');
    if (!line) return;
    line.textContent = message.text;
    if (message.link) {
      var again = document.createElement('a');
      again.href = location.href;
      again.textContent = message.link;
      line.append(' ', again);
    }
  }
  function say(text, link) {
    message = {text: text, link: link || ''};
    t.driveMessage = text;
    show();
  }
  function describe(error) {
    if (!error) return 'no reason given';
    if (typeof error === 'string') return error;
    if (error.name && error.message) return error.name + ': ' + error.message;
    return String(error.message || error.name || error);
  }
  function notKept(why) {
    say('Drive C: cannot be kept in this browser: ' + why + '; files are lost when the tab closes.');
  }

  // ---- one tab owns the drive -----------------------------------------------------
  var lockName = 'tess-drive-C';
  // decided(true) once this tab owns the drive, decided(false) when another
  // tab has it; that tab's closing is then awaited.
  function claimDrive(decided) {
    if (!navigator.locks) {
      // Pages not served securely (plain http but from this machine) have no locks.
      decided(true);
      say('This browser cannot tell whether drive C: is open in another tab: ' +
          'play in one tab at a time, or the tabs store over each other.');
      return;
    }
    navigator.locks.request(lockName, {ifAvailable: true}, function(lock) {
      decided(!!lock);
      if (!lock) { awaitDrive(); return null; }
      return new Promise(function() {}); // held while the tab lives
    }).catch(function(error) {
      if (t.owner === null) decided(true);
      t.pageErrors.push('drive lock: ' + describe(error));
    });
  }
  function awaitDrive() {
    navigator.locks.request(lockName, function() {
      t.driveFree = true;
      say('Drive C: is free: the other tab has closed.', 'Reload this tab to save on it');
      return new Promise(function() {});
    });
  }

  // ---- storing ------------------------------------------------------------------
  var inFlight = [], storeAgain = false, storeTimer = 0, failing = false, changedUnder = 0;
  // A store of the current state; evenInFlight starts one beside those under
  // way (when the tab goes away, the last change must be the one kept).
  function storeNow(evenInFlight) {
    if (!t.owner || !readable || !mount) return;
    if (inFlight.length && evenInFlight !== true) { storeAgain = true; return; }
    clearTimeout(storeTimer);
    storeAgain = false;
    t.unstored = false;
    var attempt = {settled: false};
    inFlight.push(attempt);
    t.storing = true;
    attempt.finish = function(error) {
      // A store given up for slow that ends after all: store again to be sure.
      if (attempt.settled && attempt.timedOut && !error) storeNow();
      if (attempt.settled) return;
      attempt.settled = true;
      clearTimeout(attempt.timer);
      inFlight.splice(inFlight.indexOf(attempt), 1);
      t.storing = inFlight.length > 0;
      if (!error) stored();
      else if (error instanceof FS.ErrnoError && ++changedUnder < 3) storeAgain = true; // a file went while it was read
      else storeFailed(error);
      if (!inFlight.length && storeAgain) storeNow();
      listFiles();
      if (!inFlight.length) tellWaiting();
    };
    attempt.timer = setTimeout(function() {
      attempt.timedOut = true;
      attempt.finish('it did not finish within ' + t.storeTimeoutMs / 1000 + ' s');
    }, t.storeTimeoutMs);
    try {
      IDBFS.syncfs(mount, false, function(error) {
        // The storage that never opened reports no error of its own.
        attempt.finish(error || (IDBFS.dbs[store] ? null : 'the browser gave no storage'));
      });
    } catch (error) {
      attempt.finish(error);
    }
  }
  function stored() {
    changedUnder = 0;
    t.stored++;
    if (failing) {
      failing = false;
      say('Drive C: is kept in this browser again: everything on it is stored.');
    }
  }
  function storeFailed(error) {
    changedUnder = 0;
    failing = true;
    t.unstored = true;
    t.storeFailures++;
    t.pageErrors.push('storing drive C: failed: ' + describe(error));
    say('Drive C: cannot be kept in this browser: storing it failed (' + describe(error) +
        '); what changed since is lost when the tab closes unless a later store succeeds.' +
        ' The next change tries again.');
  }
  // An aborted or failed write is a failed store, even where the store's own
  // code does not listen for it.
  function watchTransactions() {
    var db = IDBFS.dbs[store];
    if (!db || db.tessWatched) return;
    db.tessWatched = true;
    var open = db.transaction;
    db.transaction = function(names, mode) {
      var transaction = open.apply(db, arguments);
      if (mode === 'readwrite') {
        var fail = function(event) {
          var error = transaction.error || (event.target && event.target.error) || event.type;
          inFlight.slice().forEach(function(attempt) { attempt.finish(error); });
        };
        transaction.addEventListener('abort', fail);
        transaction.addEventListener('error', fail);
      }
      return transaction;
    };
  }
  function changed() {
    if (!t.owner) return;
    t.unstored = true;
    clearTimeout(storeTimer);
    storeTimer = setTimeout(storeNow, 50);
  }
  // Whoever asked to be told when what the drive holds now is stored (an
  // update that restarts the page, a test); told too when nothing can be.
  var waiting = [];
  function tellWaiting() {
    var told = waiting;
    waiting = [];
    told.forEach(function(done) { done(); });
  }
  t.storeNow = function(done) {
    if (typeof done === 'function') waiting.push(done);
    storeNow();
    if (!inFlight.length) tellWaiting();
  };
  // Every change to the drive is stored soon after it, whatever made it.
  function watch(name) {
    var original = FS[name];
    FS[name] = function() {
      var result = original.apply(this, arguments);
      var path = arguments[0] && (arguments[0].path || arguments[0]);
      if (typeof path !== 'string' || path.indexOf(store) === 0) changed();
      return result;
    };
  }
  function copyTree(from, to) {
    FS.readdir(from).forEach(function(name) {
      if (name === '.' || name === '..') return;
      var source = from + '/' + name, target = to + '/' + name;
      if (FS.isDir(FS.stat(source).mode)) {
        FS.mkdir(target);
        copyTree(source, target);
      } else {
        FS.writeFile(target, FS.readFile(source));
      }
    });
  }
  function exists(path) {
    try { FS.stat(path); return true; } catch (e) { return false; }
  }
  // A save writes a hidden temporary file and renames it; one whose tab was
  // closed in between leaves it behind.  The DOS layer removes those of
  // processes that are gone, but every page has the same process id, so
  // before the program runs the page removes them.
  var temporary = /^\.tess~\d+-\d+\.tmp$/;
  function removeTemporaries(folder) {
    var removed = 0;
    FS.readdir(folder).forEach(function(name) {
      if (name === '.' || name === '..') return;
      var path = folder + '/' + name;
      if (FS.isDir(FS.stat(path).mode)) removed += removeTemporaries(path);
      else if (temporary.test(name)) { FS.unlink(path); ++removed; }
    });
    return removed;
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function() {
    FS.mkdir(store);
    mount = FS.mount(IDBFS, {}, store).mount;
    addRunDependency('tess-store');
    claimDrive(function(owner) {
      t.owner = owner;
      if (!owner) {
        Module.arguments[driveOption] += ':ro';
        say('Drive C: is open in another tab: here it is read-only, and nothing can be saved on it.');
      }
      IDBFS.syncfs(mount, true, function(error) {
        if (!error && !IDBFS.dbs[store]) error = 'the browser gave no storage';
        if (error) {
          readable = false;
          t.pageErrors.push('reading drive C: failed: ' + describe(error));
          notKept('reading it failed (' + describe(error) + ')');
        }
        watchTransactions();
        removeRunDependency('tess-store');
      });
    });
  });
  Module.onRuntimeInitialized = function() {
    // The first visit fills drive C: with the samples.
    var first = !exists(drive);
    if (first) {
      FS.mkdir(drive);
      copyTree('/samples', drive);
    }
    var removed = t.owner && !first ? removeTemporaries(drive) : 0;
    ['write', 'rename', 'unlink', 'rmdir', 'mkdir', 'truncate', 'ftruncate'].forEach(watch);
    if (first || removed) storeNow();
    listFiles();
  };

  // The files panel: what is on C:, to download, and uploads.
  function listFiles() {
    var list = document.getElementById('files');
    if (!list || !exists(drive)) return;
    list.textContent = '';
    (function walk(folder, shown) {
      FS.readdir(folder).sort().forEach(function(name) {
        if (name === '.' || name === '..') return;
        var path = folder + '/' + name, stat = FS.stat(path);
        if (FS.isDir(stat.mode)) { walk(path, shown + name + '\\'); return; }
        var item = document.createElement('li');
        var link = document.createElement('a');
        link.href = '#';
        link.textContent = 'C:\\' + shown + name;
        link.dataset.path = path;
        link.onclick = function(event) {
          event.preventDefault();
          var blob = new Blob([FS.readFile(path)], {type: 'application/octet-stream'});
          var a = document.createElement('a');
          a.href = URL.createObjectURL(blob);
          a.download = name;
          document.body.appendChild(a);
          a.click();
          setTimeout(function() { URL.revokeObjectURL(a.href); a.remove(); }, 1000);
        };
        item.appendChild(link);
        item.appendChild(document.createTextNode(' ' + stat.size + ' bytes'));
        list.appendChild(item);
      });
    })(drive, '');
  }
  t.listFiles = listFiles;

  // The name an upload gets, by the DOS layer's own rules (the module's
  // tess_web_upload_name); '' when every name is taken.
  function uploadName(wanted) {
    var listing = FS.readdir(drive).filter(function(name) { return name !== '.' && name !== '..'; })
      .map(function(name) { return name + '/'; }).join('');
    var text = function(value) {
      var size = lengthBytesUTF8(value) + 1, at = Module._malloc(size);
      stringToUTF8(value, at, size);
      return at;
    };
    var wantedAt = text(wanted), listingAt = text(listing);
    var name = UTF8ToString(Module._tess_web_upload_name(wantedAt, listingAt));
    Module._free(wantedAt);
    Module._free(listingAt);
    return name;
  }
  t.uploadName = uploadName;
  // Writes an upload; what the page says about it.
  function place(shown, wanted, bytes, kind) {
    var name = uploadName(wanted);
    if (!name) return shown + ' is not on C:: every name it could have is taken.';
    FS.writeFile(drive + '/' + name, bytes);
    return shown + ' is ' + kind + 'C:\\' + name;
  }
  var pictureNames = /\.(pic|scn|dab|dax|pak|rlb|lbm|iff|qms|nam|dat|pnm|pog)$/i;
  // A photo the browser can decode becomes a .DAB picture, through the
  // toolkit's four-colour conversion.  Colour management would change the
  // pixels, so the file's own values are taken.
  function uploadPhoto(file) {
    if (!window.createImageBitmap) return Promise.reject(new Error('this browser decodes no photos'));
    return createImageBitmap(file, {colorSpaceConversion: 'none', premultiplyAlpha: 'none'})
      .then(function(bitmap) {
        var scratch = document.createElement('canvas');
        scratch.width = bitmap.width;
        scratch.height = bitmap.height;
        var context = scratch.getContext('2d');
        context.drawImage(bitmap, 0, 0);
        var rgba = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
        var at = Module._malloc(rgba.length);
        if (!at) throw new Error('too large');
        HEAPU8.set(rgba, at);
        var length = Module._tess_web_make_picture(at, bitmap.width, bitmap.height);
        Module._free(at);
        if (!length) throw new Error('too large');
        var made = Module._tess_web_made_picture();
        var bytes = HEAPU8.slice(made, made + length);
        var dot = file.name.lastIndexOf('.');
        return place(file.name, (dot > 0 ? file.name.slice(0, dot) : file.name) + '.dab', bytes,
                     'the picture ');
      });
  }
  function upload(files) {
    var status = document.getElementById('upload-status');
    var said = [];
    var tell = function(line) {
      said.push(line);
      if (status) status.textContent = said.join(' ');
    };
    if (!t.owner || !exists(drive)) {
      tell(t.owner ? 'Drive C: is not ready yet; upload again in a moment.'
                   : 'Drive C: is open in another tab: nothing can be put on it here.');
      return;
    }
    Array.prototype.forEach.call(files, function(file) {
      var done = pictureNames.test(file.name)
        ? file.arrayBuffer().then(function(buffer) {
            return place(file.name, file.name, new Uint8Array(buffer), '');
          })
        : uploadPhoto(file).catch(function(error) {
            return file.name + ': not a picture the programs read (' + error.message + ')';
          });
      done.then(tell, function(error) { tell(file.name + ' could not be put on C: (' + describe(error) + ')'); });
    });
  }
  t.upload = upload;

  var ended = t.ended;
  t.ended = function(code) {
    ended(code);
    storeNow();
  };

  // Leaving or hidden, the tab may be gone before a store under way ends.
  function storeBeforeLeaving() {
    storeNow(true);
  }
  function start() {
    window.addEventListener('pagehide', storeBeforeLeaving);
    document.addEventListener('visibilitychange', function() {
      if (document.visibilityState === 'hidden') storeBeforeLeaving();
    });
    var picker = document.getElementById('upload');
    if (picker) picker.onchange = function() { upload(picker.files); picker.value = ''; };
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function() {});
    show();
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();
})();
