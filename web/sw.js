// Bus Workshop's service worker: keeps every file of one build in a cache
// of its own, so after a single visit the game starts with no network at all
// (added to a home screen, played on a plane). Files come from the cache
// first; a new build gets a new cache and the old ones are removed.
//
// One download, not two: the page registers this worker once the game runs,
// when the browser's HTTP cache already holds everything the page fetched,
// and the install reads the files through that cache. Only what the page
// did not fetch (the home-screen icons, say) crosses the network here, once.
// The folder's own address ("./") is not in the list: a navigation falls
// back to index.html, and a host that does not serve folder addresses still
// gets the offline mode.
//
// scripts/build-web rewrites the next two lines with the build's content
// hash and its real file list.
const BUILD = "dev";
const FILES = ["./index.html", "./page.css", "./page.js", "./bus-workshop.js", "./bus-workshop.wasm", "./bus-workshop.data", "./manifest.webmanifest", "./icons/icon.svg", "./icons/icon-192.png", "./icons/icon-512.png", "./turn-device.svg"];

const PREFIX = 'bus-workshop-';
const CACHE = PREFIX + BUILD;

self.addEventListener('install', (event) => {
  // All or nothing: a half-cached build would not start offline. The
  // default cache mode takes the copies the page just used (the same
  // build's) and asks the network only for what is missing or stale.
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => cache.addAll(FILES))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(
        names.filter((name) => name.startsWith(PREFIX) && name !== CACHE).map((name) => caches.delete(name)),
      ))
      .then(() => self.clients.claim()),
  );
});

async function respond(request) {
  const cache = await caches.open(CACHE);
  // The query (?trace) picks the game's options, not a different file.
  const cached = await cache.match(request, { ignoreSearch: true });
  if (cached) return cached;
  if (request.mode === 'navigate') {
    const page = await cache.match('./index.html');
    if (page) return page;
  }
  // Not cached yet (a file the install has not reached): kept as it passes.
  const response = await fetch(request);
  const file = './' + new URL(request.url).pathname.slice(new URL(self.registration.scope).pathname.length);
  if (response.ok && response.type === 'basic' && FILES.includes(file)) {
    cache.put(file, response.clone()).catch(() => {});
  }
  return response;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(respond(request));
});
