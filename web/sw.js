// The service worker: keeps one build of the game on the device, so that it
// starts and plays without a network, and brings the next build in behind it.
//
// Each build's files live in a cache of their own, named by the build's
// version; the worker answers the page from that cache alone, so one run of
// the game never mixes two builds. A next build's worker fills its own cache
// while the child plays (a file the two builds share is copied, not fetched
// again), then waits: it takes over at the next start, and removes the
// caches of the builds before it.
//
// A first visit brings the content through the page's own loading, which
// this worker keeps as it passes; the page asks for the rest once its
// loading is done. Where the device has no room, the page is told (the
// grown-ups' corner says so) and the game goes on from the network.
'use strict';

const build = null; // replaced by make-site.py
const cacheName = 'picturn-' + build.version;
const scope = new URL(self.registration.scope);
const index = new URL('index.html', scope).href;
const files = new Map(build.files.map((f) => [new URL(f.url, scope).href, f]));
// What a first visit keeps at once: all but the content, which the page brings.
const shell = (url) => !new URL(url).pathname.startsWith(scope.pathname + 'content/');

async function tell(message) {
  for (const client of await self.clients.matchAll({ includeUncontrolled: true, type: 'window' }))
    client.postMessage(message);
}

const isFull = (error) => error && (error.name === 'QuotaExceededError' || /quota/i.test(String(error.message)));
async function put(cache, url, response) {
  try {
    await cache.put(url, response);
  } catch (error) {
    if (isFull(error)) await tell({ picturn: 'storage-full', version: build.version });
    throw error;
  }
}

// Keeps every file of the build that the cache lacks, a few at a time: from
// an earlier build's cache when it has the same file, else from the network.
async function keep(only) {
  const cache = await caches.open(cacheName);
  const earlier = [];
  for (const name of await caches.keys())
    if (name.startsWith('picturn-') && name !== cacheName) earlier.push(await caches.open(name));
  const wanted = [...files.keys()].filter(only);
  let next = 0;
  async function worker() {
    while (next < wanted.length) {
      const url = wanted[next++];
      if (await cache.match(url)) continue;
      let found = null;
      // index.html names this build's files: it is never an earlier build's.
      for (const old of url === index ? [] : earlier) if ((found = await old.match(url))) break;
      if (!found) {
        found = await fetch(url, { cache: url === index ? 'no-cache' : 'default' });
        if (!found.ok) throw new Error(`${url}: ${found.status}`);
        // The server may hold a later build by now: its page is not this build's.
        if (url === index && !(await found.clone().text()).includes(`"version":"${build.version}"`))
          throw new Error('the server has moved on to another build');
      }
      await put(cache, url, found);
    }
  }
  await Promise.all([worker(), worker(), worker(), worker()]);
}

self.addEventListener('install', (event) => {
  event.waitUntil(
    (async () => {
      const earlier = (await caches.keys()).some((n) => n.startsWith('picturn-') && n !== cacheName);
      if (earlier) {
        // A next build: all of it before it may take over.
        await keep(() => true);
      } else {
        // The first build on this device: it serves the page at once.
        await keep(shell);
        await self.skipWaiting();
      }
    })(),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys())
        if (name.startsWith('picturn-') && name !== cacheName) await caches.delete(name);
      await self.clients.claim();
    })(),
  );
});

self.addEventListener('message', (event) => {
  const what = event.data && event.data.picturn;
  // The page starts while this build waits: it takes over before the game loads.
  if (what === 'take-over') event.waitUntil(self.skipWaiting());
  // The page's loading is done: whatever did not pass through here is kept now.
  if (what === 'keep-all')
    event.waitUntil(
      keep(() => true).then(
        () => tell({ picturn: 'kept', version: build.version }),
        (error) => isFull(error) || tell({ picturn: 'not-kept', version: build.version, error: String(error) }),
      ),
    );
});

async function answer(url, request) {
  const cache = await caches.open(cacheName);
  const kept = await cache.match(url);
  if (kept) return kept;
  const response = await fetch(request);
  // Kept as it passes; a device without room still plays from the network.
  if (response.ok && response.type === 'basic') put(cache, url, response.clone()).catch(() => {});
  return response;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin) return;
  // The page itself, whatever its query (?seed=..., ?scene=...).
  const page = request.mode === 'navigate' && (url.pathname === scope.pathname || url.href.split('?')[0] === index);
  const key = page ? index : url.origin + url.pathname;
  // Not this build's (the licences, a next build's files): the network, as without a worker.
  if (!files.has(key)) return;
  event.respondWith(answer(key, request));
});
