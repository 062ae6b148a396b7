// The page around the game: its command line, the loading bar, the content
// it brings into the game's file system, the service worker that keeps the
// game on the device, and the figures the browser test reads
// (window.picturnStats).
(function () {
  'use strict';
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const fill = document.getElementById('fill');
  // This build's file names and sizes, written into index.html by web/make-site.py.
  const build = self.picturnBuild;
  // frameMs: the game's own time of each of the last frames, drawing calls included.
  const stats = {
    firstFrameMs: null,
    rewardsMs: null,
    frames: 0,
    frameMs: [],
    errors: [],
    version: build.version,
    storageFull: false,
    kept: false,
  };
  window.picturnStats = stats;
  const firstFrame = [];  // what waits for the menu's first frame
  const error = (text) => {
    console.error(text);
    stats.errors.push(text);
  };

  // The window is the screen in CSS pixels; the game draws it at the device's
  // pixel ratio. From the address only harmless choices are taken: a seed and
  // a scene file of the bundle.
  const args = ['--window', Math.max(64, Math.round(innerWidth)) + 'x' + Math.max(64, Math.round(innerHeight))];
  const query = new URLSearchParams(location.search);
  const seed = query.get('seed');
  if (seed && /^[0-9]{1,19}$/.test(seed)) args.push('--seed', seed);
  const scene = query.get('scene');
  if (scene && /^[A-Za-z0-9_-]+\.scene\.json$/.test(scene)) args.push('--scene', 'scenes/' + scene);

  function progress(done, total) {
    const share = total > 0 ? Math.min(1, done / total) : 0;
    fill.style.width = (100 * share).toFixed(1) + '%';
    loading.setAttribute('aria-valuenow', Math.round(100 * share));
  }

  // A phone's browser shows the game full screen once the child first
  // touches it: that needs a touch first, and may be refused (iPhones have no
  // full screen for pages), which is fine. The screen turns as the phone
  // does: the game has its upright arrangements.
  function fillScreen() {
    const root = document.documentElement;
    if (document.fullscreenElement || !root.requestFullscreen) return;
    root.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
  }
  canvas.addEventListener('touchend', fillScreen, { once: true });

  // ---- The installable app ------------------------------------------------
  // A manifest per language: the one of the language the browser prefers
  // among the game's two, Spanish (the game's first language) otherwise.
  // Its short name, under the icon, is the game's own name in both.
  const english = (navigator.languages || [navigator.language || '']).find((l) => /^(es|en)\b/i.test(l));
  if (english && /^en/i.test(english)) document.querySelector('link[rel="manifest"]').href = 'manifest.en.webmanifest';

  // ---- The content ----------------------------------------------------------
  // The game reads its files from its own file system, which the page fills:
  // before the first frame only what the menu shows (the files make-site.py
  // marks "start"), the rest after it in the order a child will want it.
  const received = { start: 0 };
  const totalBeforeMenu = build.wasmBytes + build.startBytes;
  const showProgress = () => progress(received.start, totalBeforeMenu);

  // The body of a response, counting its bytes as they come (uncompressed).
  function counting(response, count) {
    const reader = response.body.getReader();
    const body = new ReadableStream({
      async pull(controller) {
        const { done, value } = await reader.read();
        if (done) controller.close();
        else {
          count(value.byteLength);
          controller.enqueue(value);
        }
      },
    });
    return new Response(body, { status: response.status, headers: response.headers });
  }

  async function bring(file, count) {
    const response = await fetch(file.url);
    if (!response.ok) throw Object.assign(new Error(`${file.url}: ${response.status}`), { status: response.status });
    return new Uint8Array(await counting(response, count).arrayBuffer());
  }

  let coming = '';  // the files after the first frame, one a line, as the game names them
  const contentIndex = fetch(build.content)
    .then((r) => {
      if (!r.ok) throw new Error(`${build.content}: ${r.status}`);
      return r.json();
    })
    .then((index) => {
      coming = index.files.filter((f) => !f.start).map((f) => f.path).join('\n');
      return index;
    });
  const startFiles = contentIndex.then((index) =>
    Promise.all(
      index.files
        .filter((f) => f.start)
        .map((f) =>
          bring(f, (n) => {
            received.start += n;
            showProgress();
          }).then((data) => ({ file: f, data })),
        ),
    ),
  );
  const wasm = fetch(build.wasm);

  function write(path, data) {
    const FS = Module.FS;
    let dir = '';
    for (const part of path.split('/').slice(1, -1)) {
      dir += '/' + part;
      if (!FS.analyzePath(dir).exists) FS.mkdir(dir);
    }
    FS.writeFile(path, data, { canOwn: true });
  }

  // The game's two puzzle screens shuffle their pictures as the scene loads;
  // each one's list says which of its pictures comes first.
  function pictureLists() {
    const lists = [];
    for (const [object, type] of [
      ['Canvas/SquarePuzzle', 'SquarePuzzle'],
      ['Canvas/CircularPuzzle', 'CircularPuzzle'],
    ]) {
      try {
        const d = JSON.parse(Module.ccall('picturn_dump', 'string', ['string'], [object]));
        const c = d && d.components && d.components.find((x) => x.type === type);
        if (c && Array.isArray(c.list)) lists.push(c.list);
      } catch (e) {
        // Another scene: its pictures come in the index's order.
      }
    }
    return lists;
  }

  function storedLanguage() {
    try {
      const prefs = JSON.parse(Module.FS.readFile('/persist/picturn/prefs.json', { encoding: 'utf8' }));
      if (prefs.language === 'en' || prefs.language === 'es') return prefs.language;
    } catch (e) {
      // No preferences yet: the game starts in Spanish.
    }
    return 'es';
  }

  // The order after the first frame: the menu's voices and the sound
  // effects (a child's first taps sound them), the first picture of each
  // puzzle (the one its opening shows), the music, then each picture's reward (video,
  // jingle and spoken line in the chosen language) with the pictures after
  // it, one of each puzzle in turn; the other language's lines and the
  // fallback font last.
  function laterOrder(files) {
    const byPath = new Map(files.map((f) => [f.path, f]));
    const order = [];
    const take = (path) => {
      const f = byPath.get(path);
      if (f && !f.taken) {
        f.taken = true;
        order.push(f);
      }
    };
    const res = '/assets/resources/';
    const language = storedLanguage();
    const lists = pictureLists();
    const reward = (n) => {
      take(`${res}videos/${n}.webm`);
      take(`${res}audios/${n}.ogg`);
      take(`${res}videos_voices_${language}/${n}.ogg`);
    };
    for (const f of files) if (f.path.startsWith(`${res}menu/`) || f.path.startsWith(`${res}sfx/`)) take(f.path);
    for (const l of lists) if (l.length) take(`${res}puzzles/${l[0]}.qoi`);
    take(`${res}music/theme.ogg`);
    for (let k = 0; lists.some((l) => k < l.length); ++k) {
      for (const l of lists) if (k < l.length) reward(l[k]);
      for (const l of lists) if (k + 1 < l.length) take(`${res}puzzles/${l[k + 1]}.qoi`);
    }
    for (const f of files) if (!f.path.includes('/videos_voices_') && !f.path.startsWith('/fonts/')) take(f.path);
    for (const f of files) take(f.path);
    return order;
  }

  // Tells the game a file it was told would come is there (or, gone from the
  // server with a newer build, never will be: the game then treats it as missing).
  function arrived(path) {
    if (typeof Module._picturn_file_arrived === 'function')
      Module.ccall('picturn_file_arrived', null, ['string'], [path]);
  }

  // The files after the first frame, a few at a time; one that fails is
  // tried again a little later, as long as the page lives.
  async function bringTheRest(files) {
    const queue = laterOrder(files);
    let next = 0;
    async function worker() {
      while (next < queue.length) {
        const file = queue[next++];
        for (let attempt = 0; ; ++attempt) {
          try {
            write(file.path, await bring(file, () => {}));
            break;
          } catch (e) {
            if (e.status === 404) {
              error(`[error] Content: ${file.path} is no longer on the server`);
              break;
            }
            await new Promise((r) => setTimeout(r, Math.min(30000, 1000 * 2 ** attempt)));
          }
        }
        arrived(file.path);
      }
    }
    await Promise.all([worker(), worker(), worker()]);
    stats.rewardsMs = performance.now();
    keepAll();
  }

  // ---- Keeping the game on the device ---------------------------------------
  const workers = 'serviceWorker' in navigator ? navigator.serviceWorker : null;

  // Told to the game's grown-ups' corner; the game goes on from the network.
  function storageFull() {
    if (stats.storageFull) return;
    stats.storageFull = true;
    const tell = () => Module.ccall('picturn_storage_full', null, [], []);
    if (stats.frames > 0) tell();
    else firstFrame.push(tell);
  }

  if (workers) {
    workers.addEventListener('message', (event) => {
      const what = event.data && event.data.picturn;
      if (event.data.version !== build.version) return;
      if (what === 'storage-full') storageFull();
      if (what === 'kept') stats.kept = true;
      if (what === 'not-kept') error('[error] Offline: the game could not be kept on the device (' + event.data.error + ')');
    });
  }

  function keepAll() {
    if (!workers) return;
    workers.ready.then((registration) => registration.active && registration.active.postMessage({ picturn: 'keep-all' }));
  }

  // After the first frame, so that the worker's own fetching does not slow it.
  function keepOnDevice() {
    if (!workers) return;
    workers.register('sw.js').catch((e) => error('[error] Offline: the service worker cannot start (' + e.message + ')'));
    // Too little room left for what is not kept yet: said at once.
    if (navigator.storage && navigator.storage.estimate) {
      navigator.storage.estimate().then(({ usage, quota }) => {
        if (quota - usage < build.wasmBytes + build.contentBytes && !workers.controller) storageFull();
      });
    }
    // An installed game asks that the browser keep its storage when space runs short.
    if (matchMedia('(display-mode: fullscreen), (display-mode: standalone)').matches && navigator.storage.persist)
      navigator.storage.persist().catch(() => {});
  }
  firstFrame.push(keepOnDevice);

  // A next build fetched during an earlier run waits for this start: it takes
  // over now, before anything of the game loads, and the page starts again
  // from it. Resolves false when the page is about to start again.
  async function takeOverIfWaiting() {
    if (!workers || !workers.controller) return true;
    const registration = await workers.getRegistration();
    if (!registration || !registration.waiting) return true;
    workers.addEventListener('controllerchange', () => location.reload(), { once: true });
    registration.waiting.postMessage({ picturn: 'take-over' });
    return false;
  }

  // ---- The module -------------------------------------------------------
  window.Module = {
    canvas: canvas,
    arguments: args,
    print: (text) => console.log(text),
    printErr: (text) => {
      console.error(text);
      if (text.startsWith('[error]')) stats.errors.push(text);
    },
    // The game's code compiles while it arrives; the loading bar counts it.
    instantiateWasm: (imports, done) => {
      wasm
        .then((response) => {
          if (!response.ok) throw new Error(`${build.wasm}: ${response.status}`);
          const counted = counting(response, (n) => {
            received.start += n;
            showProgress();
          });
          return WebAssembly.instantiateStreaming(counted, imports);
        })
        .then((result) => done(result.instance, result.module))
        .catch((e) => Module.onAbort('the game cannot be loaded (' + e.message + ')'));
      return {};
    },
    // The menu's files are in the file system before the game starts.
    preRun: [
      () => {
        Module.addRunDependency('picturn-content');
        startFiles
          .then((files) => {
            for (const { file, data } of files) write(file.path, data);
            Module.removeRunDependency('picturn-content');
          })
          .catch((e) => Module.onAbort('the menu cannot be loaded (' + e.message + ')'));
      },
    ],
    // The files the game is told will come after its first frame (the index
    // is in before the game starts: the menu's files wait for it).
    picturnComing: () => coming,
    onAbort: (what) => {
      error('abort: ' + what);
      loading.classList.add('failed');
    },
    // Called by the game after each frame it draws.
    picturnFrame: (ms) => {
      stats.frameMs.push(ms);
      if (stats.frameMs.length > 600) stats.frameMs.shift();
      if (stats.frames++ === 0) {
        stats.firstFrameMs = performance.now();
        loading.style.opacity = '0';
        loading.style.pointerEvents = 'none';
        setTimeout(() => loading.remove(), 300);
        canvas.focus();
        contentIndex.then((index) => bringTheRest(index.files.filter((f) => !f.start)));
        for (const f of firstFrame.splice(0)) f();
      }
    },
  };

  takeOverIfWaiting().then((go) => {
    if (!go) return;
    const script = document.createElement('script');
    script.src = build.game;
    script.onerror = () => Module.onAbort('the game cannot be loaded');
    document.body.appendChild(script);
  });
})();
