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

// A phone shows its keyboard only for a focused page element: while the game's text field has the
// focus, a hidden input holds it and hands each typed piece and editing key to the game. Its keys
// stop there, so SDL does not see them a second time. A browser may refuse a focus that no touch
// asked for; the next touch on the canvas then opens the keyboard.
(function () {
  var input = null, wanted = false;
  var keys = { Backspace: 'Backspace', Delete: 'Delete', Enter: 'Return', ArrowLeft: 'Left', ArrowRight: 'Right', Escape: 'Escape' };
  function element() {
    if (input) return input;
    input = document.createElement('input');
    input.type = 'text';
    input.autocomplete = 'off';
    input.setAttribute('autocapitalize', 'off');
    input.setAttribute('aria-hidden', 'true');
    input.style.cssText = 'position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;border:0;padding:0;font-size:16px';
    input.addEventListener('input', function (e) {
      if (e.inputType === 'deleteContentBackward') { Module._pendrakeKey('Backspace'); }
      else if (input.value) { Module.ccall('pendrake_keyboard_text', null, ['string'], [input.value]); }
      input.value = '';
    });
    ['keydown', 'keyup', 'keypress'].forEach(function (type) {
      input.addEventListener(type, function (e) {
        e.stopPropagation();
        if (type !== 'keypress' && keys[e.key]) {
          Module.ccall('pendrake_keyboard_key', null, ['string', 'number'], [keys[e.key], type === 'keydown' ? 1 : 0]);
          if (e.key !== 'Backspace' || type !== 'keydown') return;
          e.preventDefault();  // the key itself is sent; no input event follows
        }
      });
    });
    document.body.appendChild(input);
    return input;
  }
  Module['_pendrakeKey'] = function (name) {
    Module.ccall('pendrake_keyboard_key', null, ['string', 'number'], [name, 1]);
    Module.ccall('pendrake_keyboard_key', null, ['string', 'number'], [name, 0]);
  };
  Module['pendrakeKeyboard'] = function (on) {
    wanted = on;
    if (on) element().focus(); else if (input) { input.blur(); Module['canvas'].focus(); }
  };
  window.addEventListener('touchend', function () { if (wanted) element().focus(); }, true);
})();
