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

// A frame that draws just what the last one drew is not drawn again: the
// screen keeps showing the last one, and the phone's graphics chip rests.
// The game hands the browser the same calls for a still screen (a puzzle
// waiting for a finger, the menu's buttons between two whole pixels of
// their breathing), so the frame's calls are held back until it ends, and
// only when they differ from the last frame's are they carried out. A call
// that loads pixels or asks the browser something (other than whether the
// drawing surface was lost) carries out what is held first, and that frame
// is drawn whatever it holds: nothing is ever left out or out of order.
(function () {
  'use strict';
  const stats = window.picturnStats;
  stats.framesDrawn = 0;
  // What a frame may hold back: state set to values, vertex data, draws. A
  // buffer made larger (bufferData) is not among them: the renderer counts
  // on its size from then on.
  const held = new Set([
    'activeTexture', 'bindBuffer', 'bindTexture', 'blendEquation', 'blendEquationSeparate', 'blendFunc',
    'blendFuncSeparate', 'bufferSubData', 'clear', 'clearColor', 'colorMask', 'disable',
    'disableVertexAttribArray', 'drawArrays', 'drawElements', 'enable', 'enableVertexAttribArray', 'scissor',
    'texParameteri', 'uniform1f', 'uniform1i', 'uniform2f', 'uniform3f', 'uniform4f', 'uniformMatrix4fv',
    'useProgram', 'vertexAttribPointer', 'viewport',
  ]);
  let gl = null;
  const real = {};
  let calls = [];  // this frame's, held back
  let last = null;  // the last frame's, as carried out; null when it cannot be matched
  let mustDraw = true;
  let size = '';

  // Arrays are views of the game's memory, which the next frame writes over: kept as copies.
  const copy = (a) => (ArrayBuffer.isView(a) && !(a instanceof DataView) ? a.slice() : a);
  const bytes = (a) => new Uint8Array(a.buffer, a.byteOffset, a.byteLength);
  function sameArg(a, b) {
    if (a === b) return true;
    // The game's renderer takes its vertex buffers in turn and fills the one
    // it takes with the whole frame's vertices: which one holds them is all one.
    if (a instanceof WebGLBuffer && b instanceof WebGLBuffer) return true;
    if (!ArrayBuffer.isView(a) || !ArrayBuffer.isView(b) || a.constructor !== b.constructor) return false;
    if (a.byteLength !== b.byteLength) return false;
    const x = bytes(a);
    const y = bytes(b);
    for (let i = 0; i < x.length; i++) if (x[i] !== y[i]) return false;
    return true;
  }
  function sameCalls(a, b) {
    if (!a || a.length !== b.length) return false;
    for (let i = 0; i < a.length; i++) {
      const x = a[i];
      const y = b[i];
      if (x.length !== y.length) return false;
      for (let j = 0; j < x.length; j++) if (!sameArg(x[j], y[j])) return false;
    }
    return true;
  }
  function carryOut(list) {
    for (const c of list) real[c[0]].apply(gl, c.slice(1));
  }
  function follow(context) {
    gl = context;
    // The browser's own calls, and those the game's runtime set on the context itself.
    const names = new Set([...Object.getOwnPropertyNames(Object.getPrototypeOf(gl)), ...Object.getOwnPropertyNames(gl)]);
    for (const name of names) {
      if (name === 'constructor' || typeof gl[name] !== 'function') continue;
      const f = gl[name];
      real[name] = f;
      if (held.has(name)) {
        gl[name] = function () {
          const c = [name];
          for (let i = 0; i < arguments.length; i++) c.push(copy(arguments[i]));
          calls.push(c);
        };
      } else if (name !== 'isContextLost') {
        gl[name] = function () {
          carryOut(calls);
          calls = [];
          mustDraw = true;
          return f.apply(gl, arguments);
        };
      }
    }
  }
  // After each frame of the game: its calls carried out, or dropped as the last frame's again.
  function endFrame() {
    if (!gl) {
      if (!Module.ctx) return;
      follow(Module.ctx);
      return;
    }
    const canvas = Module.canvas;
    const nowSize = canvas.width + 'x' + canvas.height;  // a resized canvas has lost its picture
    if (!mustDraw && nowSize === size && sameCalls(last, calls)) {
      calls = [];
      return;
    }
    carryOut(calls);
    stats.framesDrawn++;
    // A frame that carried out some of its calls early holds only the rest: none can match it.
    last = mustDraw ? null : calls;
    calls = [];
    mustDraw = false;
    size = nowSize;
  }
  // A page shown again draws its next frame whatever it holds: a phone may
  // have let go of the picture it showed while it was hidden.
  document.addEventListener('visibilitychange', () => {
    mustDraw = true;
  });
  const gameFrame = Module.picturnFrame;
  Module.picturnFrame = function (ms) {
    const start = performance.now();
    endFrame();
    gameFrame(ms + performance.now() - start);
  };
})();
