// Keeps the game's files so that it starts without the network after one visit. Each build writes its
// own version (a hash of the site's files) and file list below; a new build is a new worker with a new
// cache, which takes over as soon as it has fetched everything, and the old cache is deleted.
'use strict';

const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = `burstify3-${VERSION}`;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Revalidated against the server, never taken from an older build in the browser's HTTP cache.
    await cache.addAll(FILES.map((file) => new Request(file, { cache: 'no-cache' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('burstify3-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The build's files from its cache; anything else of this site (the twice-size pictures' package, fetched
// only for sharp rendering) from the network, kept for the next time it is offline.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(request, { ignoreSearch: request.mode === 'navigate' });
    if (kept) return kept;
    const response = await fetch(request);
    if (response.status === 200 && response.type === 'basic') await cache.put(request, response.clone());
    return response;
  })());
});
