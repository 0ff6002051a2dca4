// Runs before the game starts: SDL draws into the page's canvas, the saved progress is read from
// IndexedDB into /data (the game waits for it), and the page can read the event log.
Module.diskriderEvents = Module.diskriderEvents || [];
Module.diskriderFrames = 0;
// The game's own work of each of the last 3600 frames played (ms) and when each began (performance.now).
Module.diskriderWork = {ms: new Float64Array(3600), at: new Float64Array(3600), count: 0};
Module.diskriderStore = {requested: 0, committed: 0, failures: 0};
// The game's log lines carry their level: information is no warning in the console.
Module.printErr = Module.printErr || function (text) {
  if (/^\[[^\]]*\] \[info\]/.test(text)) console.info(text);
  else if (/^\[[^\]]*\] \[warning\]/.test(text)) console.warn(text);
  else console.error(text);
};
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.SDL_VIDEODRIVER = 'emscripten';
  // The store saves only into a folder no one else can write to; the page's is its own.
  FS.mkdir('/data', 0o700);
  FS.mount(IDBFS, {}, '/data');
  FS.chmod('/data', 0o700);
  addRunDependency('diskrider-saved-progress');
  FS.syncfs(true, function (error) {
    // Without IndexedDB (a private window that refuses it) the game still plays, keeping nothing.
    if (error) console.error('diskrider: saved progress could not be read from IndexedDB: ' + error);
    removeRunDependency('diskrider-saved-progress');
  });
});
