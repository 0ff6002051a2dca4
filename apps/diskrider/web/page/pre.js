// Runs before the game starts: SDL draws into the page's canvas, the saved progress is read from
// IndexedDB into /data (the game waits for it), and the page can read the event log.
Module.diskriderEvents = Module.diskriderEvents || [];
Module.diskriderFrames = 0;
Module.diskriderStore = {requested: 0, committed: 0, failures: 0};
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.SDL_VIDEODRIVER = 'emscripten';
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('diskrider-saved-progress');
  FS.syncfs(true, function (error) {
    // Without IndexedDB (a private window that refuses it) the game still plays, keeping nothing.
    if (error) console.error('diskrider: saved progress could not be read from IndexedDB: ' + error);
    removeRunDependency('diskrider-saved-progress');
  });
});
