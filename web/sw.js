// Keeps the whole page for use without a network: everything is stored at
// the first visit, and served from the store after. The store's name comes
// from the files' contents, so a new build replaces it whole.
"use strict";
const STORE = "zarvendi-@VERSION@";
const FILES = ["./", "index.html", "zarvendi.js", "zarvendi.wasm", "mirror.js", "touch.js", "manifest.webmanifest",
               "icon-192.png", "icon-512.png"];

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(STORE).then(function (store) { return store.addAll(FILES); })
    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) { return name.startsWith("zarvendi-") && name !== STORE; })
      .map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener("fetch", function (event) {
  if (event.request.method !== "GET")
    return;
  event.respondWith(caches.match(event.request, { ignoreSearch: true }).then(function (stored) {
    return stored || fetch(event.request);
  }));
});
