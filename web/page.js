// The page around the game: its command line, the loading bar, and the
// figures the browser test reads (window.picturnStats).
(function () {
  'use strict';
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const fill = document.getElementById('fill');
  // frameMs: the game's own time of each of the last frames, drawing calls included.
  const stats = { firstFrameMs: null, rewardsMs: null, frames: 0, frameMs: [], errors: [] };
  window.picturnStats = stats;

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

  // A phone's browser shows the game full screen and turned sideways once
  // the child first touches it: both need a touch first, and either may be
  // refused (iPhones have no full screen for pages), which is fine.
  function fillScreen() {
    const root = document.documentElement;
    if (document.fullscreenElement || !root.requestFullscreen) return;
    root
      .requestFullscreen({ navigationUI: 'hide' })
      .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('landscape'))
      .catch(() => {});
  }
  canvas.addEventListener('touchend', fillScreen, { once: true });

  // The rewards come once the menu shows; their loader tells it is done by
  // releasing the last thing the game's file system waited for.
  let rewardsAsked = false;
  function loadRewards() {
    rewardsAsked = true;
    const script = document.createElement('script');
    script.src = 'picturn-rewards.js';
    script.onerror = () => stats.errors.push('[error] the rewards package cannot be loaded');
    document.body.appendChild(script);
  }

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: (text) => console.log(text),
    printErr: (text) => {
      console.error(text);
      if (text.startsWith('[error]')) stats.errors.push(text);
    },
    // The data package reports "Downloading data... (done/total)".
    setStatus: (text) => {
      const m = /\(([0-9.]+)\/([0-9.]+)\)/.exec(text || '');
      if (m) progress(Number(m[1]), Number(m[2]));
    },
    monitorRunDependencies: (left) => {
      if (rewardsAsked && left === 0 && stats.rewardsMs === null) stats.rewardsMs = performance.now();
    },
    onAbort: (what) => {
      stats.errors.push('abort: ' + what);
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
        loadRewards();
      }
    },
  };
})();
