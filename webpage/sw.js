// Keeps the game's files so that it starts without the network after one visit. Each build writes its
// own version (a hash of the site's files) and file list below; a new build is a new worker with a new
// cache, which takes over as soon as it has fetched everything, and the old cache is deleted.
'use strict';

const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = `burstify3-${VERSION}`;

// Files a page fetches only when it needs them (the twice-size pictures, for sharp rendering), in packages
// of a loader and its data. A package is kept whole or not at all: a loader kept without its data would
// start offline and then fail.
const PACKAGES = [['burstify3-2x.data', 'burstify3-2x.js']];

const address = (file) => new URL(file, self.location.href).href;
const LISTED = new Set(FILES.map(address));
const packageOf = (url) => PACKAGES.map((files) => files.map(address)).find((urls) => urls.includes(url)) ?? [url];

// Stores a whole package, data first, or takes back what it stored; responses that are not whole answers of
// this site are not stored at all. True when stored.
async function keepWhole(cache, entries) {
  if (!entries.every(([, response]) => response.status === 200 && response.type === 'basic')) return false;
  try {
    for (const [url, response] of entries) await cache.put(url, response);
    return true;
  } catch {
    // A body cut off on the way: nothing of the package stays.
    await Promise.all(entries.map(([url]) => cache.delete(url)));
    return false;
  }
}

async function isKept(cache, urls) {
  return (await Promise.all(urls.map((url) => cache.match(url)))).every(Boolean);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Revalidated against the server, never taken from an older build in the browser's HTTP cache.
    await cache.addAll(FILES.map((file) => new Request(file, { cache: 'no-cache' })));
    // What an older build kept beyond its list (the twice-size package a sharp page fetched) is kept on,
    // fetched anew to match this build; what cannot be fetched now is fetched when a page asks for it.
    const older = new Set();
    for (const name of await caches.keys()) {
      if (!name.startsWith('burstify3-') || name === CACHE) continue;
      for (const request of await (await caches.open(name)).keys()) {
        if (!LISTED.has(request.url)) older.add(request.url);
      }
    }
    const done = new Set();
    for (const url of older) {
      const urls = packageOf(url);
      if (done.has(urls[0])) continue;
      done.add(urls[0]);
      try {
        const responses = await Promise.all(urls.map((u) => fetch(new Request(u, { cache: 'no-cache' }))));
        await keepWhole(cache, urls.map((u, i) => [u, responses[i]]));
      } catch { /* offline or gone: not kept */ }
    }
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

// Members of a package fetched from the network, held until the whole package has come.
const arrived = new Map();

// The build's files from its cache; anything else of this site from the network, kept for the next time it
// is offline (a package once all of it has come).
self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const urls = packageOf(request.url);
    if (urls.length === 1 || (await isKept(cache, urls))) {
      const kept = await cache.match(request, { ignoreSearch: request.mode === 'navigate' });
      if (kept) return kept;
    }
    const response = await fetch(request);
    if (urls.length === 1) {
      event.waitUntil(keepWhole(cache, [[request.url, response.clone()]]));
      return response;
    }
    arrived.set(request.url, response.clone());
    if (urls.every((u) => arrived.has(u))) {
      const entries = urls.map((u) => [u, arrived.get(u)]);
      urls.forEach((u) => arrived.delete(u));
      event.waitUntil(keepWhole(cache, entries));
    }
    return response;
  })());
});
