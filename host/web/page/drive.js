// Drive C: of the browser edition, run inside the module after page.js:
// the folder kept in the browser's storage (IndexedDB), filled from the
// samples on the first visit and stored after every change, and the files
// panel with its downloads and uploads.  Shares Module.tess with page.js.
(function() {
  var t = Module.tess;
  var store = '/store';     // the IndexedDB-backed folder
  var drive = store + '/C'; // drive C:, shared by both programs
  Module.arguments.push('--drive', 'C=' + drive);

  var storing = false, storeAgain = false, storeTimer = 0;
  function storeNow(done) {
    if (storing) { storeAgain = true; return; }
    storing = true;
    t.unstored = false;
    FS.syncfs(false, function(err) {
      storing = false;
      if (err) t.pageErrors.push('storing drive C: failed: ' + err);
      else t.stored++;
      if (storeAgain) { storeAgain = false; storeNow(); }
      if (done) done();
      listFiles();
    });
  }
  function changed() {
    t.unstored = true;
    clearTimeout(storeTimer);
    storeTimer = setTimeout(storeNow, 50);
  }
  t.storeNow = storeNow;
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

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function() {
    FS.mkdir(store);
    FS.mount(IDBFS, {}, store);
    addRunDependency('tess-store');
    FS.syncfs(true, function(err) {
      if (err) t.pageErrors.push('reading drive C: failed: ' + err);
      removeRunDependency('tess-store');
    });
  });
  Module.onRuntimeInitialized = function() {
    // The first visit fills drive C: with the samples.
    var first = !exists(drive);
    if (first) {
      FS.mkdir(drive);
      copyTree('/samples', drive);
    }
    ['write', 'rename', 'unlink', 'rmdir', 'mkdir', 'truncate', 'ftruncate'].forEach(watch);
    if (first) storeNow();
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

  // A DOS name for an uploaded file: upper case, 8.3, not over another file.
  function dosName(name) {
    var dot = name.lastIndexOf('.');
    var clean = function(s) { return s.toUpperCase().replace(/[^A-Z0-9_\-!#$%&'()@^{}~]/g, ''); };
    var base = clean(dot > 0 ? name.slice(0, dot) : name).slice(0, 8) || 'UPLOAD';
    var ext = dot > 0 ? clean(name.slice(dot + 1)).slice(0, 3) : '';
    var make = function(b) { return ext ? b + '.' + ext : b; };
    var chosen = make(base);
    for (var n = 1; exists(drive + '/' + chosen) && n < 100; ++n)
      chosen = make(base.slice(0, 8 - String(n).length - 1) + '~' + n);
    return chosen;
  }
  t.dosName = dosName;
  var readable = /\.(pic|scn|dab|dax|pak|rlb|lbm|iff|qms|nam|dat|pnm|pog)$/i;
  // A photo the browser can decode becomes a .DAB picture, through the
  // toolkit's four-colour conversion.  Colour management would change the
  // pixels, so the file's own values are taken.
  function uploadPhoto(file, status) {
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
        var name = dosName((dot > 0 ? file.name.slice(0, dot) : file.name) + '.dab');
        FS.writeFile(drive + '/' + name, bytes);
        if (status) status.textContent = file.name + ' is the picture C:\\' + name;
      });
  }
  function upload(files) {
    var status = document.getElementById('upload-status');
    Array.prototype.forEach.call(files, function(file) {
      if (!readable.test(file.name)) {
        uploadPhoto(file, status).catch(function(error) {
          if (status) status.textContent = file.name + ': not a picture the programs read (' + error.message + ')';
        });
        return;
      }
      file.arrayBuffer().then(function(buffer) {
        var name = dosName(file.name);
        FS.writeFile(drive + '/' + name, new Uint8Array(buffer));
        if (status) status.textContent = file.name + ' is C:\\' + name;
      });
    });
  }
  t.upload = upload;


  var ended = t.ended;
  t.ended = function(code) {
    ended(code);
    storeNow();
  };

  function start() {
    window.addEventListener('pagehide', function() { storeNow(); });
    var picker = document.getElementById('upload');
    if (picker) picker.onchange = function() { upload(picker.files); picker.value = ''; };
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function() {});
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();
})();
