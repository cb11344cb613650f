// The page's service worker: keeps one build of the page (`build`, `precached`:
// written above by scripts/web-pack.mjs) for starts without the network.
//
// A new build's worker fills its own cache beside the old one and waits; the
// browser starts it once no page of the old build is open (the next start of
// the game), and it then drops every older build's cache. A page is so always
// served from one build's cache as a whole, never an old program with new data.
const cacheName = 'quiver-' + build;
const cachePrefix = 'quiver-';

// The files the page fetched on its first start come from the browser's HTTP
// cache (their names carry their content's hash); the rest are asked again.
self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(precached)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith(cachePrefix) && n !== cacheName).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page itself, whatever its query (?scene=…), is the cached start address.
  const key = request.mode === 'navigate' ? new Request(self.registration.scope) : request;
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(key, { ignoreSearch: request.mode === 'navigate' }))
    .then((kept) => kept || fetch(request)));
});
