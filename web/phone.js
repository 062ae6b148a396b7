// A phone's habits: the screen stays awake while the game shows, and a
// page the child leaves holds the game where it is until it shows again.
(function () {
  'use strict';
  const stats = window.picturnStats;
  // wakeLock: 'none' (the browser has no wake lock), 'asked', 'held',
  // 'released' (the browser let it go, as it does when the page hides) or
  // 'refused'; wakeLocks: how many times it was held.
  stats.wakeLock = 'wakeLock' in navigator ? 'released' : 'none';
  stats.wakeLocks = 0;
  stats.hiddenCount = 0;

  // A browser lets go of the lock when the page hides; it is asked for again
  // when the page shows. Some browsers want a touch first, so the first
  // touch asks too.
  let lock = null;
  function keepAwake() {
    if (!('wakeLock' in navigator) || document.visibilityState !== 'visible' || (lock && !lock.released)) return;
    stats.wakeLock = 'asked';
    navigator.wakeLock
      .request('screen')
      .then((sentinel) => {
        lock = sentinel;
        stats.wakeLock = 'held';
        stats.wakeLocks++;
        sentinel.addEventListener('release', () => {
          if (lock === sentinel) stats.wakeLock = 'released';
        });
      })
      .catch(() => {
        stats.wakeLock = 'refused';
      });
  }

  // The game is told at once, not at its next frame: a hidden page draws no
  // frames, while its sound would play on. Before its first frame there is
  // nothing to hold.
  function visibilityChanged() {
    const visible = document.visibilityState === 'visible';
    if (!visible) stats.hiddenCount++;
    if (stats.frames > 0) Module._picturn_page_visible(visible ? 1 : 0);
    if (visible) keepAwake();
  }

  document.addEventListener('visibilitychange', visibilityChanged);
  document.getElementById('canvas').addEventListener('touchend', keepAwake, { once: true });
  keepAwake();
})();
