// Bus Workshop's service worker: keeps every file of one build in a cache
// of its own, so after a single visit the game starts with no network at all
// (added to a home screen, played on a plane). Files come from the cache
// first; a new build gets a new cache and the old ones are removed.
//
// scripts/build-web rewrites the next two lines with the build's content
// hash and its real file list.
const BUILD = "dev";
const FILES = ["./", "./index.html", "./page.css", "./page.js", "./bus-workshop.js", "./bus-workshop.wasm", "./bus-workshop.data", "./manifest.webmanifest", "./icons/icon.svg", "./icons/icon-192.png", "./icons/icon-512.png", "./turn-device.svg"];

const PREFIX = 'bus-workshop-';
const CACHE = PREFIX + BUILD;

self.addEventListener('install', (event) => {
  // All or nothing: a half-cached build would not start offline. "reload"
  // skips the browser's HTTP cache, so the files are this build's.
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' }))))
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
  return fetch(request);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(respond(request));
});
