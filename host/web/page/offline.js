// The page as an installed, offline one: the service worker keeps its
// files (service-worker.js).  It is registered once the program waits for
// its first input, so that keeping the files never slows the first start.
// A new build waits until the page asks it in: the link below the screen
// stores drive C: and starts the new build.
Module.tessOffline = function(t) {
  if (!('serviceWorker' in navigator)) return;
  var asked = false;
  function offerNewBuild(registration) {
    var status = document.getElementById('status');
    if (!status || !registration.waiting || document.getElementById('new-build')) return;
    var link = document.createElement('a');
    link.id = 'new-build';
    link.href = '#';
    link.textContent = 'A new version is ready: start it';
    link.onclick = function(event) {
      event.preventDefault();
      asked = true;
      var once = false;
      var takeOver = function() {
        if (once || !registration.waiting) return;
        once = true;
        registration.waiting.postMessage('take-over');
      };
      t.storeNow(takeOver);
      setTimeout(takeOver, 3000); // should storing never answer
    };
    status.appendChild(link);
  }
  navigator.serviceWorker.addEventListener('controllerchange', function() {
    if (asked) location.reload();
  });
  t.onFirstWait = function() {
    navigator.serviceWorker.register('service-worker.js').then(function(registration) {
      t.worker = true;
      offerNewBuild(registration);
      registration.addEventListener('updatefound', function() {
        var installing = registration.installing;
        installing.addEventListener('statechange', function() {
          if (installing.state === 'installed' && navigator.serviceWorker.controller)
            offerNewBuild(registration);
        });
      });
    }, function(error) {
      t.pageErrors.push('the offline copy failed: ' + error);
    });
  };
};
