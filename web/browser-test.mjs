// Plays the web build in the machine's Chromium as a phone with a touch
// screen: the page is served with its types and compression and is
// installable; the first menu frame comes quickly on a slow network; the
// menu draws like the native game, a tap on the language button switches
// the language and the choice survives a reload; after one visit the game
// plays offline (both puzzles, a tile picture to its reward, the grown-ups'
// corner); a next build is fetched in the background and takes over at the
// start after, never mixing files of the two; and a device without room
// says so in the grown-ups' corner while the game plays from the network.
//
//   node web/browser-test.mjs SITE_DIR [--site-args FILE] [--reference NATIVE_PICTURN] [--shots DIR]
//
// --site-args is the argument file web/make-site.py made SITE_DIR from: the
// test makes a next build from it for the update. Prints one line per check
// and, at the end, the figures of the run as JSON (times to the first menu
// frame, frame rate in play). Exits 1 when a check failed, 2 when the browser
// or the page could not be started.
import { spawn } from 'node:child_process';
import { readFile, mkdir, writeFile, mkdtemp, rm, symlink, rename } from 'node:fs/promises';
import { execFile } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import path from 'node:path';
import os from 'node:os';
import { chromium } from 'playwright-core';

const run = promisify(execFile);

const argv = process.argv.slice(2);
const site = argv[0];
const option = (name) => {
  const i = argv.indexOf(name);
  return i >= 0 && i + 1 < argv.length ? argv[i + 1] : null;
};
const reference = option('--reference');
const siteArgs = option('--site-args');
const shots = option('--shots') || path.join(site || '.', '..', 'shots');
if (!site) {
  console.error('usage: node web/browser-test.mjs SITE_DIR [--site-args FILE] [--reference NATIVE_PICTURN] [--shots DIR]');
  process.exit(2);
}

// A phone: 390 x 844 CSS pixels at pixel ratio 3, touch only.
const phone = { width: 390, height: 844, ratio: 3 };

const here = path.dirname(fileURLToPath(import.meta.url));

// The site on 127.0.0.1, through web/serve.py as a static server would serve
// it (types, compression, caching), on a port the system picks. It serves a
// link, so that the update can put a next build in its place.
async function serve(dir) {
  const work = await mkdtemp(path.join(os.tmpdir(), 'picturn-site-'));
  const link = path.join(work, 'site');
  await symlink(path.resolve(dir), link);
  const child = spawn('python3', [path.join(here, 'serve.py'), link, '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const address = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/serving on (http:\/\/\S+)/);
      if (m) resolve(m[1]);
    });
    child.on('exit', (code) => reject(new Error(`serve.py ended (${code})`)));
  });
  return {
    url: address,
    // The server answers from `dir` from the next request on.
    async swap(next) {
      const fresh = path.join(work, 'next');
      await symlink(path.resolve(next), fresh);
      await rename(fresh, link);
    },
    async close() {
      child.kill();
      await rm(work, { recursive: true, force: true });
    },
  };
}

let failures = 0;
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) failures++;
  return ok;
}

// The dump of a scene object, as the automation runner prints it.
async function dump(page, objectPath) {
  return page.evaluate((p) => JSON.parse(Module.ccall('picturn_dump', 'string', ['string'], [p])), objectPath);
}

async function active(page, objectPath) {
  const d = await dump(page, objectPath);
  return d !== null && d.activeInHierarchy === true;
}

async function waitActive(page, objectPath, timeout = 10000) {
  try {
    await page.waitForFunction(
      (p) => {
        const d = JSON.parse(Module.ccall('picturn_dump', 'string', ['string'], [p]));
        return d !== null && d.activeInHierarchy === true;
      },
      objectPath,
      { timeout },
    );
    return true;
  } catch {
    return false;
  }
}

// A puzzle screen slides in from the side: a tap on it waits until it stands
// where it belongs, or a finger would land where a tile has not yet arrived.
async function waitInPlace(page, objectPath) {
  return waitDump(page, objectPath, (d) => {
    const box = d.transform && d.transform.screenRect;
    return Array.isArray(box) && Math.abs(box[0]) < 0.5;
  });
}

// Where an element is on the page, in CSS pixels: its screen rectangle from
// the dump is in the canvas's own pixels (x right, y down), scaled to the
// canvas's box on the page.
async function pageRect(page, objectPath) {
  const d = await dump(page, objectPath);
  const box = d && d.transform && d.transform.screenRect;
  if (!box) throw new Error(`${objectPath} is not on the screen`);
  const c = await page.evaluate(() => {
    const r = Module.canvas.getBoundingClientRect();
    return { x: r.left, y: r.top, sx: r.width / Module.canvas.width, sy: r.height / Module.canvas.height };
  });
  return { x: c.x + box[0] * c.sx, y: c.y + box[1] * c.sy, width: box[2] * c.sx, height: box[3] * c.sy };
}

// A tap in the middle of an element, as a finger on the glass.
async function tap(page, objectPath) {
  const r = await pageRect(page, objectPath);
  await page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
}

// Polls a scene object's dump until `holds(dump)` is true; false when it is
// not within `timeout` ms. The game draws few frames a second on a loaded
// machine, so every wait is on the game's state, never on a fixed time alone.
async function waitDump(page, objectPath, holds, timeout = 10000) {
  const end = Date.now() + timeout;
  for (;;) {
    const d = await dump(page, objectPath);
    if (d !== null && holds(d)) return true;
    if (Date.now() > end) return false;
    await page.waitForTimeout(50);
  }
}

const component = (d, type) => (d && d.components ? d.components.find((c) => c.type === type) : undefined);
// A tile's angle as the puzzle reads it, in [0, 360).
const angleOf = (d) => (((d.transform.worldAngle % 360) + 360) % 360);
// Quarter turns clockwise (the angle falls by 90 each) that bring a tile upright.
const turnsToUpright = (d) => ((Math.round(angleOf(d) / 90) % 4) + 4) % 4;
const atAngle = (d, target) => Math.abs(((angleOf(d) - target + 540) % 360) - 180) < 0.01;

async function frames(page) {
  return page.evaluate(() => window.picturnStats.frames);
}

// Waits for the page to draw n more frames.
async function nextFrames(page, n) {
  const start = await frames(page);
  await page.waitForFunction((f) => window.picturnStats.frames >= f, start + n, { timeout: 20000 });
}

// The page hidden or shown as when the child leaves it or comes back. A
// headless browser hides no page, so the page's own view of it is set and
// the event raised; the browser also lets go of the screen's wake lock, as
// a phone does.
async function setHidden(page, hidden) {
  await page.evaluate((hidden) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
    if (hidden) for (const lock of window.phoneRecord.wakeLocks) lock.release();
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// What the page asks of the phone, recorded: screen orientation locks,
// vibrations, and the wake locks it holds.
function recordPhoneCalls() {
  window.phoneRecord = { locks: [], buzzes: [], wakeLocks: [] };
  if (window.screen && screen.orientation)
    screen.orientation.lock = (o) => {
      phoneRecord.locks.push(o);
      return Promise.reject(new DOMException('no lock here', 'NotSupportedError'));
    };
  navigator.vibrate = (pattern) => {
    phoneRecord.buzzes.push(pattern);
    return true;
  };
  if (navigator.wakeLock) {
    const request = navigator.wakeLock.request.bind(navigator.wakeLock);
    navigator.wakeLock.request = async (type) => {
      const lock = await request(type);
      phoneRecord.wakeLocks.push(lock);
      return lock;
    };
  }
}

// The frames the game ran in `ms`, the game's own time for each, and how
// many of them were drawn (a frame like the last one is not).
async function frameRate(page, ms) {
  const now = () => page.evaluate(() => ({ f: picturnStats.frames, d: picturnStats.framesDrawn, t: performance.now() }));
  const a = await now();
  await page.waitForTimeout(ms);
  const b = await now();
  const cost = (await page.evaluate((n) => window.picturnStats.frameMs.slice(-n), b.f - a.f)).sort((x, y) => x - y);
  const at = (q) => Math.round(100 * cost[Math.min(cost.length - 1, Math.floor(q * cost.length))]) / 100;
  const perSecond = (n) => Math.round((10 * n * 1000) / (b.t - a.t)) / 10;
  return {
    framesPerSecond: perSecond(b.f - a.f),
    drawnPerSecond: perSecond(b.d - a.d),
    gameMsPerFrame: { p50: at(0.5), p95: at(0.95), p99: at(0.99) },
  };
}

// The same, with the CPU slowed as a phone's is against this machine's.
async function throttledFrameRate(page, ms) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  try {
    await page.waitForTimeout(500);
    return await frameRate(page, ms);
  } finally {
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    await cdp.detach();
  }
}

// Upright, the menu stacks its puzzle buttons (centres, not corners: the buttons breathe).
async function menuStacked(page) {
  const ring = (await dump(page, 'Canvas/Menu/ButtonRing')).transform.screenRect;
  const tiles = (await dump(page, 'Canvas/Menu/ButtonTiles')).transform.screenRect;
  return {
    stacked: ring[1] + ring[3] <= tiles[1] && Math.abs(ring[0] + ring[2] / 2 - (tiles[0] + tiles[2] / 2)) < 2,
    detail: JSON.stringify({ ring, tiles }),
  };
}

// Share of pixels of two PNG pictures of one size that differ by more than
// `threshold` in a channel; decoded by the browser itself.
async function differingShare(browser, a, b, threshold) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(
      async ({ a, b, threshold }) => {
        const load = async (base64) => {
          const image = new Image();
          image.src = 'data:image/png;base64,' + base64;
          await image.decode();
          const c = document.createElement('canvas');
          c.width = image.width;
          c.height = image.height;
          const g = c.getContext('2d');
          g.drawImage(image, 0, 0);
          return g.getImageData(0, 0, c.width, c.height);
        };
        const [x, y] = [await load(a), await load(b)];
        if (x.width !== y.width || x.height !== y.height) return { size: `${x.width}x${x.height} against ${y.width}x${y.height}` };
        let differing = 0;
        for (let i = 0; i < x.data.length; i += 4) {
          if (
            Math.abs(x.data[i] - y.data[i]) > threshold ||
            Math.abs(x.data[i + 1] - y.data[i + 1]) > threshold ||
            Math.abs(x.data[i + 2] - y.data[i + 2]) > threshold
          )
            differing++;
        }
        return { share: differing / (x.width * x.height) };
      },
      { a: a.toString('base64'), b: b.toString('base64'), threshold },
    );
  } finally {
    await page.close();
  }
}

// Turns every tile of the open tile puzzle upright by taps on the screen,
// then checks the reward: the completion starts the video, its surface shows
// a second later with frames that change, and the next button is there to go on.
async function solveTiles(page, figures) {
  const puzzlePath = 'Canvas/SquarePuzzle';
  const puzzle = await dump(page, puzzlePath);
  const tiles = (component(puzzle, 'SquarePuzzle') || {}).pieces || [];
  if (!check(tiles.length === 9 && tiles.every((t) => typeof t === 'string'), 'the tile puzzle has nine tiles', `${tiles.length}`))
    return false;
  const playing = (d) => (component(d, 'VideoPlayer') || {}).isPlaying === true;
  check(!playing(puzzle), 'no reward video plays before the picture is solved');

  const started = Date.now();
  let taps = 0;
  for (const tile of tiles) {
    let d = await dump(page, tile);
    for (let n = turnsToUpright(d); n > 0; n--) {
      const target = (Math.round(angleOf(d) / 90) * 90 + 270) % 360;
      await tap(page, tile);
      taps++;
      // The tile takes no tap while it turns: the next one waits for its turn's end.
      const rested = await waitDump(
        page,
        tile,
        (t) => atAngle(t, target) && (component(t, 'Button') || {}).interactable === true,
      );
      d = await dump(page, tile);
      if (!rested)
        return check(false, `tap ${taps} turns ${tile} a quarter turn clockwise`, `${angleOf(d)} degrees, ${target} expected`);
    }
  }
  figures.tileTaps = taps;
  figures.tilesSolvedInMs = Date.now() - started;
  check(true, 'each tap turns its tile a quarter turn clockwise', `${taps} taps in ${figures.tilesSolvedInMs} ms`);
  const upright = [];
  for (const tile of tiles) upright.push(atAngle(await dump(page, tile), 0));
  check(upright.every(Boolean), 'every tile stands upright after the taps', `${upright.filter(Boolean).length} of 9`);
  check(await waitDump(page, puzzlePath, playing), 'the solved picture starts its reward video');
  const surfacePath = 'Canvas/SquarePuzzle/Video';
  if (!check(await waitActive(page, surfacePath), 'the reward video shows a second after the solve')) return false;

  // The frames change on the canvas: two probes of the video's rectangle a
  // second apart differ, while the player's frame number moves on. A still
  // moment of the clip may make two probes alike, so a few pairs are tried.
  // The clip loops, so its frame number is followed in small steps and only
  // its forward moves are counted.
  const box = await pageRect(page, surfacePath);
  const clip = { x: Math.max(0, box.x), y: Math.max(0, box.y), width: box.width, height: box.height };
  const videoFrame = async () => (component(await dump(page, puzzlePath), 'VideoPlayer') || {}).frame;
  let moving = false;
  let detail = '';
  let advanced = 0;
  let followedMs = 0;
  for (let attempt = 0; attempt < 5 && !moving; attempt++) {
    const before = await page.screenshot({ clip });
    const start = Date.now();
    let last = await videoFrame();
    // A second at least, and on a loaded machine until the game has shown a new video frame.
    const end = start + 10000;
    let moved = false;
    while (Date.now() < end && (Date.now() - start < 1000 || !moved)) {
      await page.waitForTimeout(100);
      const f = await videoFrame();
      if (f > last) advanced += f - last;
      if (f !== last) moved = true;
      last = f;
    }
    followedMs += Date.now() - start;
    await nextFrames(page, 1);
    const after = await page.screenshot({ clip });
    const diff = await differingShare(browser, before, after, 24);
    detail = diff.share !== undefined ? `${(100 * diff.share).toFixed(1)} % of the video's pixels changed` : diff.size;
    moving = diff.share !== undefined && diff.share > 0.01;
  }
  check(moving, 'the reward video\'s frames change on the screen', detail);
  figures.rewardVideoFramesPerSecond = Math.round((10 * advanced * 1000) / followedMs) / 10;
  const now = await dump(page, puzzlePath);
  const reported = check(playing(now) && advanced > 0, 'the video player reports playing', `${advanced} frames on in ${followedMs} ms`);

  // The reward plays its video and breathes its next button: every frame is drawn.
  figures.reward = await frameRate(page, 2000);
  figures.rewardCpuSlowed4 = await throttledFrameRate(page, 3000);

  // The page hidden holds the video at its frame; shown, it goes on from it.
  await setHidden(page, true);
  const held = await videoFrame();
  await nextFrames(page, 30);
  const stillHeld = await videoFrame();
  await setHidden(page, false);
  check(
    held === stillHeld && (await waitDump(page, puzzlePath, (d) => (component(d, 'VideoPlayer') || {}).frame > held)),
    'a hidden page holds the reward video, and it goes on when the page shows',
    `frame ${held}, ${stillHeld} after 30 frames hidden, ${await videoFrame()} shown`,
  );
  const buzzes = await page.evaluate(() => window.phoneRecord.buzzes.length);
  check(buzzes >= 2, 'the phone buzzed as tiles came upright and the picture was solved', `${buzzes} buzzes`);

  // The next button is there over the reward, and takes the child on.
  const nextPath = 'Canvas/SquarePuzzle/Next';
  const next = await dump(page, nextPath);
  const r = await pageRect(page, nextPath);
  const viewport = page.viewportSize();
  check(
    next.activeInHierarchy === true &&
      (component(next, 'Button') || {}).interactable === true &&
      r.width > 0 &&
      r.x >= 0 &&
      r.y >= 0 &&
      r.x + r.width <= viewport.width &&
      r.y + r.height <= viewport.height,
    'the next button shows on the screen during the reward',
    `${r.width.toFixed(0)} x ${r.height.toFixed(0)} at ${r.x.toFixed(0)}, ${r.y.toFixed(0)}`,
  );
  return moving && reported;
}

// Waits, across reloads of the page, until `holds` is true in it.
async function waitInPage(page, holds, arg, timeout) {
  const end = Date.now() + timeout;
  for (;;) {
    try {
      if (await page.evaluate(holds, arg)) return true;
    } catch {
      // The page is starting again (a next build taking over).
    }
    if (Date.now() > end) return false;
    await page.waitForTimeout(100);
  }
}

const drawn = () => window.picturnStats && window.picturnStats.firstFrameMs !== null;

// Opens the page; `before(page)` runs ahead of the visit (the network's speed).
async function openGame(context, url, before = null) {
  const page = await context.newPage();
  const logs = [];
  page.on('console', (m) => logs.push(m.text()));
  page.on('pageerror', (e) => logs.push('page error: ' + e.message));
  if (before) await before(page);
  const t0 = Date.now();
  await page.goto(url, { waitUntil: 'commit' });
  if (!(await waitInPage(page, drawn, null, 90000))) {
    console.error(logs.join('\n'));
    throw new Error('the game drew no frame within 90 s');
  }
  return { page, logs, wallMs: Date.now() - t0 };
}

// A network of `mbit` megabits a second each way, 40 ms from the server.
async function slowNetwork(page, mbit) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false,
    latency: 40,
    downloadThroughput: (mbit * 1e6) / 8,
    uploadThroughput: (mbit * 1e6) / 8,
  });
  return cdp;
}

const stat = (page, name) => page.evaluate((n) => window.picturnStats[n], name);

// Waits until the service worker has kept the whole build on the device.
async function kept(page, timeout = 120000) {
  return waitInPage(page, () => window.picturnStats.kept === true, null, timeout);
}

// A finger held on an element for `ms`.
async function hold(page, objectPath, ms) {
  const r = await pageRect(page, objectPath);
  const cdp = await page.context().newCDPSession(page);
  const point = { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  await page.waitForTimeout(ms);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

// Into the grown-ups' corner as a parent goes: a hold on its button, then the
// gate's sum typed on its pad.
async function openCorner(page) {
  await hold(page, 'Canvas/Menu/GrownUps', 2600);
  if (!(await waitActive(page, 'Canvas/Gate/Panel/Question'))) return false;
  await nextFrames(page, 20);
  const question = (component(await dump(page, 'Canvas/Gate/Panel/Question'), 'Text') || {}).text || '';
  const m = question.match(/^([1-9]) \+ ([1-9]) \+ ([1-9]) = $/);
  if (!m) return check(false, 'the gate asks a sum', question);
  for (const digit of String(Number(m[1]) + Number(m[2]) + Number(m[3]))) await tap(page, `Canvas/Gate/Panel/Pad/Key${digit}`);
  await tap(page, 'Canvas/Gate/Panel/Pad/Confirm');
  return waitActive(page, 'Canvas/Options');
}

const figures = {};
const server = await serve(site);
const url = server.url;
let browser;
const browserArgs = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader'];
try {
  // Chromium refuses its sandbox to root, as in containers.
  // WebGL drawn on the CPU: there is no GPU here.
  if (process.getuid && process.getuid() === 0) browserArgs.push('--no-sandbox');
  browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args: browserArgs });
} catch (e) {
  console.error(`web test: Chromium cannot start: ${e.message}`);
  await server.close();
  process.exit(2);
}

const phoneContext = () =>
  browser.newContext({
    viewport: { width: phone.width, height: phone.height },
    deviceScaleFactor: phone.ratio,
    hasTouch: true,
    isMobile: true,
  });

try {
  await mkdir(shots, { recursive: true });

  // 0. Served as a static server must: each file with its type, the
  // compressible ones compressed, the files named by their contents kept for good.
  const index = await (await fetch(url)).text();
  const build = JSON.parse(index.match(/self\.picturnBuild = (\{.*?\});/)[1]);
  const served = async (name, encoding) => {
    const r = await fetch(url + name, { headers: { 'Accept-Encoding': encoding } });
    await r.arrayBuffer();
    return { type: r.headers.get('content-type'), encoding: r.headers.get('content-encoding'), cache: r.headers.get('cache-control') };
  };
  for (const [name, type, encoding, cache] of [
    ['index.html', 'text/html', 'gzip', 'no-cache'],
    ['sw.js', 'text/javascript', 'gzip', 'no-cache'],
    ['manifest.es.webmanifest', 'application/manifest+json', 'gzip', 'no-cache'],
    [build.wasm, 'application/wasm', 'br', 'immutable'],
    [build.game, 'text/javascript', 'gzip', 'immutable'],
  ]) {
    const h = await served(name, encoding === 'br' ? 'br, gzip' : 'gzip');
    check(
      h.type && h.type.startsWith(type) && h.encoding === encoding && h.cache.includes(cache),
      `${name.replace(/\.[0-9a-f]{10}\./, '.')} is served as ${type}${encoding ? ', ' + encoding : ''}, ${cache}`,
      JSON.stringify(h),
    );
  }

  // 1. The first menu frame on a phone's network: only what the menu shows
  // comes before it. The loading screen is what a child sees meanwhile.
  figures.firstFrameBytesUnpacked = build.wasmBytes + build.startBytes;
  for (const mbit of [4, 10]) {
    const slow = await phoneContext();
    const { page } = await openGame(slow, url, async (p) => {
      await slowNetwork(p, mbit);
      if (mbit === 4)
        p.once('load', () => p.waitForTimeout(700).then(() => p.screenshot({ path: path.join(shots, 'loading.png') })).catch(() => {}));
    });
    const ms = Math.round(await stat(page, 'firstFrameMs'));
    figures[`firstMenuFrameMsAt${mbit}Mbit`] = ms;
    // What travelled before it, as the network carried it.
    figures.firstFrameBytesSent = await page.evaluate((at) =>
      performance
        .getEntries()
        .filter((e) => e.transferSize !== undefined && e.responseEnd <= at)
        .reduce((sum, e) => sum + e.transferSize, 0), ms);
    // The aim is 3 s at 4 Mbit/s; the bound leaves room for a loaded machine.
    check(ms < 12000 * (mbit === 4 ? 1 : 0.6), `the first menu frame at ${mbit} Mbit/s and 40 ms`, `${ms} ms`);
    await slow.close();
  }

  // A profile of its own (not a private window, where nothing installs).
  const profile = await mkdtemp(path.join(os.tmpdir(), 'picturn-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: browserArgs,
    viewport: { width: phone.width, height: phone.height },
    deviceScaleFactor: phone.ratio,
    hasTouch: true,
    isMobile: true,
  });
  await context.addInitScript(recordPhoneCalls);

  // 2. The menu draws, in Spanish on a first run, like the native game does.
  let { page, logs, wallMs } = await openGame(context, url);
  figures.firstMenuFrameMs = Math.round(await stat(page, 'firstFrameMs'));
  figures.firstMenuFrameWallMs = wallMs;
  await nextFrames(page, 30);
  check(await active(page, 'Canvas/Menu'), 'the menu is showing');
  check(await active(page, 'Canvas/Menu/LanguageEs'), 'a first run is in Spanish');
  const output = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  check(
    output[0] === phone.width * phone.ratio && output[1] === phone.height * phone.ratio,
    'the canvas has the device pixels',
    `${output[0]}x${output[1]}`,
  );
  const menuShot = await page.screenshot({ path: path.join(shots, 'menu_es.png') });
  if (reference) {
    const native = path.join(os.tmpdir(), `picturn-native-menu-${process.pid}.png`);
    await run(reference, ['--headless', '--window', `${output[0]}x${output[1]}`, '--frames', '31', '--screenshot', native]);
    const diff = await differingShare(browser, menuShot, await readFile(native), 48);
    check(diff.share !== undefined && diff.share < 0.06, 'the menu looks like the native one',
      diff.share !== undefined ? `${(100 * diff.share).toFixed(2)} % of pixels differ` : diff.size);
    figures.menuPixelsDifferingFromNative = diff.share;
  }

  // Upper case by each language's rules, from the browser.
  const upper = [
    ['canción', 'es', 'CANCIÓN'],
    ['istanbul', 'tr', 'İSTANBUL'],
    ['straße', 'de', 'STRASSE'],
    ['ἀρετή', 'el', 'ΑΡΕΤΗ'],
    ['ﬁn', 'en', 'FIN'],
    ['ijs', 'nl', 'IJS'],
  ];
  for (const [text, locale, expected] of upper) {
    const got = await page.evaluate(([t, l]) => Module.ccall('picturn_upper', 'string', ['string', 'string'], [t, l]), [text, locale]);
    check(got === expected, `upper case of "${text}" in ${locale}`, got);
  }

  // 2. Sound runs once the child has touched the page. (Headless Chromium
  // lets sound play before any touch, so the waiting itself is not seen here.)
  const audioBefore = await page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
  await tap(page, 'Canvas/Menu/LanguageEs');
  check(await waitActive(page, 'Canvas/Menu/LanguageEn'), 'a tap on the language button switches to English');
  const audioAfter = await page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
  check(audioAfter === 'running', 'sound runs after the first tap', `${audioBefore} before, ${audioAfter} after`);
  await page.waitForFunction(() => Module.picturnSaved >= 1, null, { timeout: 10000 });
  await nextFrames(page, 10);
  await page.screenshot({ path: path.join(shots, 'menu_en.png') });

  // The phone held upright after the first touch: the screen stays as it
  // is held, the menu in its upright arrangement, and awake.
  const upright = await menuStacked(page);
  const locks = await page.evaluate(() => window.phoneRecord.locks);
  check(locks.length === 0 && upright.stacked, 'upright after the first touch, the menu keeps its upright arrangement',
    `${locks.length} orientation locks asked; ${upright.detail}`);
  await page.screenshot({ path: path.join(shots, 'portrait_menu.png') });
  const awake = async (n) => {
    try {
      await page.waitForFunction((n) => picturnStats.wakeLock === 'held' && picturnStats.wakeLocks >= n, n, { timeout: 5000 });
      return true;
    } catch {
      return false;
    }
  };
  check(await awake(1), 'the screen is kept awake', await page.evaluate(() => picturnStats.wakeLock));

  // Hidden, the menu holds: its breathing buttons stop where they are, and
  // go on when the page shows; the wake lock is asked for again.
  const scale = async () => (await dump(page, 'Canvas/Menu/ButtonRing')).transform.localScale[0];
  await setHidden(page, true);
  const hiddenScale = await scale();
  await nextFrames(page, 30);
  const heldScale = await scale();
  await setHidden(page, false);
  await nextFrames(page, 5);
  const shownScale = await scale();
  check(hiddenScale === heldScale && shownScale !== heldScale, 'a hidden page holds the menu, shown it goes on',
    `scale ${hiddenScale}, ${heldScale} after 30 frames hidden, ${shownScale} shown`);
  check(await awake(2), 'the screen is kept awake again when the page shows', await page.evaluate(() => picturnStats.wakeLock));

  // The rest of the content arrives while the child is on the menu, and the
  // service worker keeps the whole build on the device.
  let rewards = true;
  try {
    await page.waitForFunction(() => window.picturnStats.rewardsMs !== null, null, { timeout: 60000 });
  } catch {
    rewards = false;
  }
  const videos = await page.evaluate(() => {
    const folder = Module.FS.analyzePath('/assets/resources/videos');
    return folder.exists ? Module.FS.readdir(folder.path).filter((n) => n.endsWith('.webm')).length : 0;
  });
  check(rewards && videos > 0, 'the reward videos arrive after the menu shows', `${videos} videos`);
  figures.rewardsLoadedMs = Math.round(await stat(page, 'rewardsMs'));
  check(await kept(page), 'the service worker keeps the whole game on the device');
  figures.keptMs = Math.round(await page.evaluate(() => performance.now()));
  // The menu as it stands waiting for a touch, the CPU slowed four times.
  figures.menuCpuSlowed4 = await throttledFrameRate(page, 3000);

  // Installable: Chromium's own check finds nothing missing.
  const cdp = await context.newCDPSession(page);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  check(installabilityErrors.length === 0, 'the browser finds the game installable', JSON.stringify(installabilityErrors));
  const manifest = await cdp.send('Page.getAppManifest');
  // The page picks the manifest of the browser's language among the game's two.
  check(
    /manifest\.(es|en)\.webmanifest$/.test(manifest.url) && manifest.errors.length === 0,
    'the page offers a manifest of its languages that reads without an error',
    `${manifest.url} ${JSON.stringify(manifest.errors)}`,
  );
  await cdp.detach();

  // 3. Started again, it comes from the device: a slow network makes no difference.
  await page.close();
  ({ page, logs } = await openGame(context, url, (p) => slowNetwork(p, 4)));
  figures.firstMenuFrameMsFromCache = Math.round(await stat(page, 'firstFrameMs'));
  check(figures.firstMenuFrameMsFromCache < 6000, 'the first menu frame from the device', `${figures.firstMenuFrameMsFromCache} ms`);
  await nextFrames(page, 30);
  await page.screenshot({ path: path.join(shots, 'installed_first_screen.png') });
  await page.close();

  // Offline from here on: the choice survives the reload, and every screen plays.
  await context.setOffline(true);
  ({ page, logs } = await openGame(context, url));
  await nextFrames(page, 5);
  check(await active(page, 'Canvas/Menu/LanguageEn'), 'offline, the game starts and English is still chosen');
  try {
    await page.waitForFunction(() => window.picturnStats.rewardsMs !== null, null, { timeout: 60000 });
  } catch {
    check(false, 'offline, the content is all there', 'not within 60 s');
  }

  // 4. A puzzle button opens its puzzle.
  await tap(page, 'Canvas/Menu/ButtonTiles');
  check(await waitActive(page, 'Canvas/SquarePuzzle'), 'a tap on the tile button opens the tile puzzle');
  check(!(await active(page, 'Canvas/Menu')), 'the menu is hidden meanwhile');
  await nextFrames(page, 30);
  await page.screenshot({ path: path.join(shots, 'puzzle_tiles_offline.png') });
  // A first opening shows the hand that shows the first move; the puzzle
  // stands still once it has gone.
  check(
    await waitDump(
      page,
      'Canvas/SquarePuzzle/Hand',
      (d) => ((component(d, 'FirstMoveHand') || {}).demosShown || 0) >= 1 && (component(d, 'Image') || {}).enabled === false,
      20000,
    ),
    'the first opening shows the hand that shows the first move, then it goes',
  );

  // The frame rate in the puzzle: frames the game ran in three seconds, and
  // as many with the CPU slowed four times. Untouched, the puzzle stands
  // still: its frames are like the last one and are not drawn again.
  const inPlay = await frameRate(page, 3000);
  figures.framesPerSecondInPuzzle = inPlay.framesPerSecond;
  figures.gameMsPerFrameInPuzzle = inPlay.gameMsPerFrame;
  check(inPlay.drawnPerSecond < inPlay.framesPerSecond / 4, 'a still puzzle draws nothing its last frame drew',
    `${inPlay.drawnPerSecond} of ${inPlay.framesPerSecond} frames a second drawn`);
  figures.stillPuzzleCpuSlowed4 = await throttledFrameRate(page, 3000);

  await tap(page, 'Canvas/SquarePuzzle/Back');
  check(await waitActive(page, 'Canvas/Menu'), 'the back button returns to the menu');
  await tap(page, 'Canvas/Menu/ButtonRing');
  check(await waitActive(page, 'Canvas/CircularPuzzle'), 'a tap on the ring button opens the ring puzzle');
  await nextFrames(page, 30);
  await page.screenshot({ path: path.join(shots, 'puzzle_rings.png') });

  // 5. A tile picture solved by taps plays its reward video.
  await tap(page, 'Canvas/CircularPuzzle/Back');
  check(await waitActive(page, 'Canvas/Menu'), 'the ring puzzle\'s back button returns to the menu');
  await tap(page, 'Canvas/Menu/ButtonTiles');
  check(await waitActive(page, 'Canvas/SquarePuzzle'), 'the tile puzzle opens again');
  check(await waitInPlace(page, 'Canvas/SquarePuzzle'), 'the tile puzzle slides into place');
  if (await solveTiles(page, figures)) {
    await page.screenshot({ path: path.join(shots, 'reward_offline.png') });
    await tap(page, 'Canvas/SquarePuzzle/Next');
    check(
      (await waitDump(page, 'Canvas/SquarePuzzle/Video', (d) => d.activeInHierarchy === false)) &&
        (await waitDump(page, 'Canvas/SquarePuzzle/Tiles/Tile0', (d) => !atAngle(d, 0))),
      'a tap on the next button ends the reward and deals a new picture',
    );
  }

  await tap(page, 'Canvas/SquarePuzzle/Back');
  await waitActive(page, 'Canvas/Menu');
  check(await openCorner(page), 'offline, the grown-ups\' corner opens');
  check(!(await active(page, 'Canvas/Options/StorageFull')), 'with room on the device, the corner says nothing of storage');
  await page.screenshot({ path: path.join(shots, 'options_offline.png') });
  const failed = await page.evaluate(() => window.picturnStats.errors);
  check(failed.length === 0, 'offline, the game logged no error', failed.join(' | '));
  await page.close();
  await context.close();
  await rm(profile, { recursive: true, force: true });

  // 6. The phone turned sideways, as the game is meant to be held.
  const sideways = await browser.newContext({
    viewport: { width: phone.height, height: phone.width },
    deviceScaleFactor: phone.ratio,
    hasTouch: true,
    isMobile: true,
  });
  ({ page } = await openGame(sideways, url));
  await nextFrames(page, 30);
  await page.screenshot({ path: path.join(shots, 'menu_sideways.png') });
  await tap(page, 'Canvas/Menu/ButtonRing');
  check(await waitActive(page, 'Canvas/CircularPuzzle'), 'sideways, a tap on the ring button opens the ring puzzle');
  await nextFrames(page, 30);
  await page.screenshot({ path: path.join(shots, 'puzzle_rings_sideways.png') });

  // Turned upright while it runs: the page resizes the canvas and the menu stacks its puzzle buttons.
  await tap(page, 'Canvas/CircularPuzzle/Back');
  await waitActive(page, 'Canvas/Menu');
  await page.setViewportSize({ width: phone.width, height: phone.height });
  await nextFrames(page, 10);
  const turned = await menuStacked(page);
  check(turned.stacked, 'turned upright while running, the menu stacks its puzzle buttons', turned.detail);
  await page.screenshot({ path: path.join(shots, 'menu_turned_upright.png') });
  await sideways.close();

  // 7. A next build: fetched in the background while the first one plays,
  // it takes over at the start after, and the first one's cache goes.
  if (siteArgs) {
    const next = await mkdtemp(path.join(os.tmpdir(), 'picturn-next-'));
    const made = await run('python3', [path.join(here, 'make-site.py'), '@' + siteArgs, '--out', path.join(next, 'site'), '--variant', 'next']);
    const nextVersion = made.stdout.match(/version ([0-9a-f]+)/)[1];
    const updating = await phoneContext();
    ({ page, logs } = await openGame(updating, url));
    const first = await stat(page, 'version');
    check(await kept(page), 'a first visit keeps the build');
    await page.close();
    await server.swap(path.join(next, 'site'));
    ({ page, logs } = await openGame(updating, url));
    const loaded = () => ({
      version: window.picturnStats.version,
      scripts: [...document.scripts].map((x) => x.src).filter(Boolean).map((u) => new URL(u).pathname),
      resources: performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname),
    });
    const second = await page.evaluate(loaded);
    check(second.version === first && second.version !== nextVersion, 'the start after a new build still runs the old one', second.version);
    const waiting = await waitInPage(
      page,
      () => navigator.serviceWorker.getRegistration().then((r) => !!(r && r.waiting)),
      null,
      120000,
    );
    check(waiting, 'the new build is fetched in the background and waits');
    await page.close();
    ({ page, logs } = await openGame(updating, url));
    const third = await page.evaluate(loaded);
    const nextBuild = JSON.parse((await readFile(path.join(next, 'site', 'index.html'), 'utf8')).match(/self\.picturnBuild = (\{.*?\});/)[1]);
    const nextContent = JSON.parse(await readFile(path.join(next, 'site', nextBuild.content), 'utf8')).files.map((f) => '/' + f.url);
    const own = new Set([...[nextBuild.game, nextBuild.wasm, nextBuild.page, nextBuild.phone, nextBuild.content].map((n) => '/' + n), ...nextContent]);
    const foreign = third.resources.filter((r) => /\.[0-9a-f]{10}\.[a-z]+$/.test(r) && !own.has(r));
    check(third.version === nextVersion && foreign.length === 0, 'the next start runs the new build, none of the old one\'s files', `${third.version} ${foreign.join(' ')}`);
    const names = await page.evaluate(() => caches.keys());
    check(names.length === 1 && names[0] === 'picturn-' + nextVersion, 'the old build\'s cache is removed', names.join(' '));
    await nextFrames(page, 10);
    check(await active(page, 'Canvas/Menu'), 'the new build shows its menu');
    await updating.close();
    await server.swap(site);
    await rm(next, { recursive: true, force: true });
  }

  // 8. A device without room: the corner says so, and the game plays from the
  // network. The page's own estimate of the room is taken away, so that it is
  // the cache refusing a file (QuotaExceededError) that tells.
  const full = await phoneContext();
  ({ page, logs } = await openGame(full, url, async (p) => {
    const cdp = await full.newCDPSession(p);
    await cdp.send('Storage.overrideQuotaForOrigin', { origin: new URL(url).origin, quotaSize: 400000 });
    await p.addInitScript(() => Object.defineProperty(StorageManager.prototype, 'estimate', { value: undefined }));
  }));
  check(await waitInPage(page, () => window.picturnStats.storageFull, null, 60000), 'a device without room is noticed');
  await nextFrames(page, 20);
  check(await openCorner(page), 'without room, the grown-ups\' corner opens');
  await nextFrames(page, 5);
  const notice = await dump(page, 'Canvas/Options/StorageFull');
  const spanish = (await readFile(path.join(here, '..', 'assets/resources/text/es.txt'), 'utf8')).match(/^storage_full=(.*)$/m)[1];
  check(
    notice.activeInHierarchy === true && (component(notice, 'Text') || {}).text === spanish.replace('<br>', '\n'),
    'the corner tells the parent there is no room',
    (component(notice, 'Text') || {}).text,
  );
  await page.screenshot({ path: path.join(shots, 'options_storage_full.png') });
  await tap(page, 'Canvas/Options/Back');
  await waitActive(page, 'Canvas/Menu');
  await tap(page, 'Canvas/Menu/ButtonTiles');
  check(
    (await waitActive(page, 'Canvas/SquarePuzzle')) && (await waitDump(page, 'Canvas/SquarePuzzle/Tiles/Tile0', (d) => d.activeInHierarchy)),
    'without room, a puzzle still plays from the network',
  );
  const fullErrors = await stat(page, 'errors');
  check(fullErrors.length === 0, 'without room, the game logged no error', fullErrors.join(' | '));
  await full.close();

  await writeFile(path.join(shots, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  if (failures) console.error(logs.join('\n'));
} catch (e) {
  check(false, 'the run went through', e.message);
} finally {
  await browser.close();
  await server.close();
}
console.log(JSON.stringify(figures));
console.log(`web test: ${failures === 0 ? 'all checks held' : failures + ' check(s) failed'}; screenshots in ${shots}`);
process.exit(failures === 0 ? 0 : 1);
