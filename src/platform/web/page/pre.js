// Runs before the game's main(): the page's address becomes the command line, the save folder is
// mounted on IndexedDB and read back, and the tab asks for the save's lock. main() waits for both.
(function () {
  const query = new URLSearchParams(location.search);
  const args = [];
  // KITEDUEL_* entries are the environment (the analytics collector and keys); the rest are options.
  const env = {};
  for (const [key, value] of query) {
    if (key === "noworker") continue;  // the page's own: no offline worker (tests, measurements)
    if (key.startsWith("KITEDUEL_")) env[key] = value;
    else args.push("--" + key + (value === "" ? "" : "=" + value));
  }
  Module.arguments = args;
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    Object.assign(ENV, env);
    FS.mkdir("/save");
    FS.mount(IDBFS, {}, "/save");
    addRunDependency("kiteduel-save");
    let pending = 2;
    const ready = () => { if (--pending === 0) removeRunDependency("kiteduel-save"); };
    FS.syncfs(true, function (error) {
      if (error) console.error("Saves: IndexedDB could not be read (" + error + "); playing on what is there");
      watchWrites();
      ready();
    });
    takeSaveLock(ready);
  });

  // One tab per save: the lock is held as long as the tab lives. Without Web Locks (a page served over
  // plain http to another machine is not a secure context) a second tab cannot be told apart.
  function takeSaveLock(ready) {
    if (!navigator.locks) {
      console.warn("Saves: this page has no Web Locks here; a second tab on the same save is not detected");
      ready();
      return;
    }
    navigator.locks.request("kiteduel-save", { ifAvailable: true }, function (lock) {
      Module.kiteduelSaveLock = lock !== null;
      ready();
      return lock ? new Promise(function () {}) : undefined;
    });
  }

  // Every write, truncate, rename or removal under /save marks the folder; the copy to IndexedDB runs
  // right after the code that wrote (between frames), so what it copies is always a finished write.
  let dirty = false, syncing = false, scheduled = false;
  Module.kiteduelSyncs = 0;
  function mark(path) {
    if (typeof path !== "string" || !path.startsWith("/save")) return;
    dirty = true;
    if (!scheduled) { scheduled = true; setTimeout(syncSaves, 0); }
  }
  function syncSaves() {
    scheduled = false;
    if (syncing || !dirty) return;
    dirty = false;
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.error("Saves: IndexedDB refused the save (" + error + ")");
      else Module.kiteduelSyncs++;
      if (dirty) syncSaves();
    });
  }
  function watchWrites() {
    for (const name of ["write", "ftruncate"]) {
      const original = FS[name];
      FS[name] = function (stream) {
        const result = original.apply(this, arguments);
        mark(stream && stream.path);
        return result;
      };
    }
    for (const name of ["truncate", "unlink", "rename", "rmdir"]) {
      const original = FS[name];
      FS[name] = function (path) {
        const result = original.apply(this, arguments);
        mark(path);
        return result;
      };
    }
  }
  Module.kiteduelSyncNow = function () { dirty = true; syncSaves(); };
  // The game syncs itself when it hears the page go (WebGame); this covers a page hidden before it started.
  document.addEventListener("visibilitychange", function () { if (document.hidden) Module.kiteduelSyncNow(); });
  addEventListener("pagehide", function () { Module.kiteduelSyncNow(); });

  // The game's log on the console; a few lines are marked with the time since navigation for the
  // tests and the measurements.
  Module.kiteduelMarks = {};
  const note = (text) => {
    if (text.includes("First frame presented") && !("firstFrame" in Module.kiteduelMarks))
      Module.kiteduelMarks.firstFrame = performance.now();
  };
  Module.print = function (text) { note(text); console.log(text); };
  Module.printErr = function (text) { note(text); console.warn(text); };
  Module.canvas = document.getElementById("canvas");
})();
