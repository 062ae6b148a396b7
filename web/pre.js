// Runs inside the game's module, before main. The preferences folder is the
// browser's storage of this site: read back before the game starts, written
// back after every save.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/persist');
  FS.mount(IDBFS, {}, '/persist');
  addRunDependency('picturn-prefs');
  FS.syncfs(true, function (error) {
    if (error) console.error('[error] Preferences: the browser storage cannot be read (' + error + '); starting with empty preferences');
    removeRunDependency('picturn-prefs');
  });
});

(function () {
  var writing = false;
  var again = false;
  Module['picturnSaved'] = 0;  // writes that reached the browser's storage
  // One write at a time; saves made meanwhile go in one more write after it.
  Module['picturnPersist'] = function () {
    if (writing) {
      again = true;
      return;
    }
    writing = true;
    FS.syncfs(false, function (error) {
      writing = false;
      if (error) console.error('[error] Preferences: the browser storage cannot be written (' + error + ')');
      else Module['picturnSaved']++;
      if (again) {
        again = false;
        Module['picturnPersist']();
      }
    });
  };
})();
