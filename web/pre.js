// Runs inside the game's module before main(): the persistent store, the page's settings, and the
// browser's forms of sharing.

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  // Preferences and the embedded leaderboard are SQLite files; IDBFS keeps them in IndexedDB.
  FS.mkdir('/persist');
  FS.mount(IDBFS, {}, '/persist');
  addRunDependency('pendrake-store');
  FS.syncfs(true, function (err) {
    if (err) console.warn('the saved game could not be read back: ' + err);
    removeRunDependency('pendrake-store');
  });
  // The settings: pendrake.toml beside the page, the same keys as the desktop's settings file.
  addRunDependency('pendrake-config');
  fetch('pendrake.toml', { cache: 'no-cache' })
    .then(function (r) { return r.ok ? r.text() : ''; })
    .catch(function () { return ''; })
    .then(function (text) {
      FS.writeFile('/pendrake.toml', text || '');
      removeRunDependency('pendrake-config');
    });
});

// Copies the store to IndexedDB after a commit; commits during a copy ask for one more after it.
(function () {
  var running = false, again = false;
  function copy() {
    FS.syncfs(false, function (err) {
      if (err) console.warn('the game could not be saved: ' + err);
      if (again) { again = false; copy(); } else { running = false; }
    });
  }
  Module['pendrakeSyncStore'] = function () {
    if (running) { again = true; return; }
    running = true;
    setTimeout(copy, 0);
  };
})();

// Shares a file of the module's file system: the system's share sheet where the browser can
// share files, else a download. Returns at once; the answer comes later.
Module['pendrakeShareFile'] = function (path, title, text) {
  var bytes = FS.readFile(path);
  var name = path.split('/').pop();
  var file = new File([bytes], name, { type: name.endsWith('.png') ? 'image/png' : 'application/octet-stream' });
  var data = { files: [file], title: title, text: text };
  if (navigator.canShare && navigator.canShare(data)) {
    navigator.share(data).catch(function (e) { console.log('share: ' + e.name); });
    return;
  }
  var url = URL.createObjectURL(file);
  var a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
};
