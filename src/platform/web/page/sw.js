// Keeps the game for offline play: everything the page loads is cached on install, and served from the
// cache first. A new build has a new cache name (stamped in at build time), so its files replace the old.
const CACHE = "kiteduel-BUILD_STAMP";
const FILES = ["./", "index.html", "kiteduel.js", "kiteduel.wasm", "kiteduel.data", "manifest.webmanifest",
               "icon-192.png", "icon-512.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  // Only the page's own files: the analytics collector and the store pages go to the network as they are.
  if (event.request.method !== "GET" || url.origin !== location.origin) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request))));
});
