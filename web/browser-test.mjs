// Plays the web build in the machine's Chromium as a phone with a touch
// screen: the menu draws like the native game, a tap on the language button
// switches the language and the choice survives a reload, a tap on a puzzle
// button opens that puzzle.
//
//   node web/browser-test.mjs SITE_DIR [--reference NATIVE_PICTURN] [--shots DIR]
//
// Prints one line per check and, at the end, the figures of the run as JSON
// (time to the first menu frame, frame rate in play). Exits 1 when a check
// failed, 2 when the browser or the page could not be started.
import { createServer } from 'node:http';
import { readFile, mkdir, writeFile } from 'node:fs/promises';
import { execFile } from 'node:child_process';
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
const shots = option('--shots') || path.join(site || '.', '..', 'shots');
if (!site) {
  console.error('usage: node web/browser-test.mjs SITE_DIR [--reference NATIVE_PICTURN] [--shots DIR]');
  process.exit(2);
}

// A phone: 390 x 844 CSS pixels at pixel ratio 3, touch only.
const phone = { width: 390, height: 844, ratio: 3 };

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
};

// The site on 127.0.0.1, on a port the system picks.
function serve(dir) {
  const rootDir = path.resolve(dir);
  const server = createServer(async (request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const name = url.pathname === '/' ? '/index.html' : decodeURIComponent(url.pathname);
    const file = path.resolve(rootDir, '.' + name);
    if (!file.startsWith(rootDir + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      response.writeHead(200, {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-store',
      });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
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

// A tap in the middle of an element, as a finger on the glass.
async function tap(page, objectPath) {
  const d = await dump(page, objectPath);
  const rect = d && d.components && d.components.find((c) => c.type === 'RectTransform');
  const box = rect ? rect.fields.screenRect : d && d.transform && d.transform.screenRect;
  if (!box) throw new Error(`${objectPath} is not on the screen`);
  const ratio = await page.evaluate(() => window.devicePixelRatio);
  await page.touchscreen.tap((box[0] + box[2] / 2) / ratio, (box[1] + box[3] / 2) / ratio);
}

async function frames(page) {
  return page.evaluate(() => window.picturnStats.frames);
}

// Waits for the page to draw n more frames.
async function nextFrames(page, n) {
  const start = await frames(page);
  await page.waitForFunction((f) => window.picturnStats.frames >= f, start + n, { timeout: 20000 });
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

async function openGame(context, url) {
  const page = await context.newPage();
  const logs = [];
  page.on('console', (m) => logs.push(m.text()));
  page.on('pageerror', (e) => logs.push('page error: ' + e.message));
  const t0 = Date.now();
  await page.goto(url);
  try {
    await page.waitForFunction(() => window.picturnStats && window.picturnStats.firstFrameMs !== null, null, {
      timeout: 90000,
    });
  } catch {
    console.error(logs.join('\n'));
    throw new Error('the game drew no frame within 90 s');
  }
  return { page, logs, wallMs: Date.now() - t0 };
}

const figures = {};
const server = await serve(site);
const url = `http://127.0.0.1:${server.address().port}/`;
let browser;
try {
  // Chromium refuses its sandbox to root, as in containers.
  // WebGL drawn on the CPU: there is no GPU here.
  const args = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args });
} catch (e) {
  console.error(`web test: Chromium cannot start: ${e.message}`);
  server.close();
  process.exit(2);
}

try {
  await mkdir(shots, { recursive: true });
  const context = await browser.newContext({
    viewport: { width: phone.width, height: phone.height },
    deviceScaleFactor: phone.ratio,
    hasTouch: true,
    isMobile: true,
  });

  // 1. The menu draws, in Spanish on a first run, like the native game does.
  let { page, logs, wallMs } = await openGame(context, url);
  figures.firstMenuFrameMs = Math.round(await page.evaluate(() => window.picturnStats.firstFrameMs));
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

  // The rewards arrive while the child is on the menu.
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
  figures.rewardsLoadedMs = Math.round(await page.evaluate(() => window.picturnStats.rewardsMs));

  // 3. The choice survives a reload: it is kept in the browser's storage.
  await page.close();
  ({ page, logs } = await openGame(context, url));
  await nextFrames(page, 5);
  check(await active(page, 'Canvas/Menu/LanguageEn'), 'English is still chosen after a reload');

  // 4. A puzzle button opens its puzzle.
  await tap(page, 'Canvas/Menu/ButtonTiles');
  check(await waitActive(page, 'Canvas/SquarePuzzle'), 'a tap on the tile button opens the tile puzzle');
  check(!(await active(page, 'Canvas/Menu')), 'the menu is hidden meanwhile');
  await nextFrames(page, 30);
  await page.screenshot({ path: path.join(shots, 'puzzle_tiles.png') });

  // The frame rate in play: frames the game drew in three seconds.
  const f0 = await frames(page);
  const t0 = await page.evaluate(() => performance.now());
  await page.waitForTimeout(3000);
  const f1 = await frames(page);
  const t1 = await page.evaluate(() => performance.now());
  figures.framesPerSecondInPuzzle = Math.round((10 * (f1 - f0) * 1000) / (t1 - t0)) / 10;
  const cost = (await page.evaluate((n) => window.picturnStats.frameMs.slice(-n), f1 - f0)).sort((a, b) => a - b);
  const at = (q) => Math.round(100 * cost[Math.min(cost.length - 1, Math.floor(q * cost.length))]) / 100;
  figures.gameMsPerFrameInPuzzle = { p50: at(0.5), p99: at(0.99) };

  await tap(page, 'Canvas/SquarePuzzle/Back');
  check(await waitActive(page, 'Canvas/Menu'), 'the back button returns to the menu');
  await tap(page, 'Canvas/Menu/ButtonRing');
  check(await waitActive(page, 'Canvas/CircularPuzzle'), 'a tap on the ring button opens the ring puzzle');
  await nextFrames(page, 30);
  await page.screenshot({ path: path.join(shots, 'puzzle_rings.png') });

  const errors = await page.evaluate(() => window.picturnStats.errors);
  check(errors.length === 0, 'the game logged no error', errors.join(' | '));
  await page.close();

  // 5. The phone turned sideways, as the game is meant to be held.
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
  const ring = (await dump(page, 'Canvas/Menu/ButtonRing')).transform.screenRect;
  const tiles = (await dump(page, 'Canvas/Menu/ButtonTiles')).transform.screenRect;
  check(
    ring[1] + ring[3] <= tiles[1] && Math.abs(ring[0] - tiles[0]) < 1,
    'turned upright while running, the menu stacks its puzzle buttons',
    JSON.stringify({ ring, tiles }),
  );
  await page.screenshot({ path: path.join(shots, 'menu_turned_upright.png') });
  await sideways.close();
  await writeFile(path.join(shots, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  if (failures) console.error(logs.join('\n'));
} catch (e) {
  check(false, 'the run went through', e.message);
} finally {
  await browser.close();
  server.close();
}
console.log(JSON.stringify(figures));
console.log(`web test: ${failures === 0 ? 'all checks held' : failures + ' check(s) failed'}; screenshots in ${shots}`);
process.exit(failures === 0 ? 0 : 1);
