// Keeps the page's files so that it starts without a network and a later
// visit starts from the copy kept here.  Each build has a cache of its own,
// named after a hash of its files (filled in by the build), so one page
// never mixes two builds; the new one takes over when no page of the old
// runs any more, or when the page asks it to.  Drive C: lives in IndexedDB,
// which this never touches.
var build = '@TESS_BUILD@';
var prefix = 'tess-';
var cacheName = prefix + build;
var files = @TESS_FILES@;

self.addEventListener('install', function(event) {
  // Asked of the server again, so that a stale HTTP cache cannot put an
  // older file into this build's copy.
  event.waitUntil(caches.open(cacheName).then(function(cache) {
    return cache.addAll(files.map(function(name) { return new Request(name, {cache: 'no-cache'}); }));
  }));
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(name) {
      return name.indexOf(prefix) === 0 && name !== cacheName;
    }).map(function(name) { return caches.delete(name); }));
  }).then(function() { return self.clients.claim(); }));
});

self.addEventListener('message', function(event) {
  if (event.data === 'take-over') self.skipWaiting();
});

// The page (whatever its query: ?program=...) and its files come from the
// copy; anything else goes to the network.
function keptName(url) {
  var scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || url.pathname.indexOf(scope.pathname) !== 0) return null;
  var name = url.pathname.slice(scope.pathname.length);
  if (name === '') return 'index.html';
  return files.indexOf(name) >= 0 ? name : null;
}
self.addEventListener('fetch', function(event) {
  if (event.request.method !== 'GET') return;
  var name = keptName(new URL(event.request.url));
  if (!name) return;
  event.respondWith(caches.open(cacheName).then(function(cache) {
    return cache.match(name).then(function(kept) { return kept || fetch(event.request); });
  }));
});
