// Keeps the whole page for use without a network, one build at a time.
// A new build is fetched whole, and stored only when each file is the one
// that build was made of;
// until then, and whenever that fails, the build kept goes on serving.
"use strict";
const STORE = "zarvendi-@VERSION@";
// Each file of the build with the SHA-256 of its bytes.
const FILES = @FILES@;
const SCOPE = new URL(self.registration.scope).pathname;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), function (b) { return b.toString(16).padStart(2, "0"); }).join("");
}

// A file named by its content is the same wherever it was kept: from the
// browser's cache first, from the server's copy if that one is not whole.
// The page's entry points keep their names, so they are asked for under a
// name never asked before, which no cache on the way can answer, even one
// that ignores what it is told to ask again for.
async function fetchWhole(name) {
  const named = /\.[0-9a-f]{16}\.[a-z]+$/.test(name);
  for (const cache of named ? ["default", "reload"] : ["no-store"]) {
    const response = await fetch(named ? name : name + "?" + Math.random().toString(36).slice(2), { cache: cache });
    if (!response.ok)
      throw new Error(name + ": " + response.status);
    const digest = hex(await crypto.subtle.digest("SHA-256", await response.clone().arrayBuffer()));
    if (digest === FILES[name])
      return response;
  }
  // Another build's file: the server holds a build being put in place.
  throw new Error(name + " is not this build's");
}

self.addEventListener("install", function (event) {
  event.waitUntil((async function () {
    const names = Object.keys(FILES);
    const responses = await Promise.all(names.map(fetchWhole));
    // What an earlier install left half written goes first.
    await caches.delete(STORE);
    const store = await caches.open(STORE);
    try {
      await Promise.all(names.map(function (name, i) { return store.put(name, responses[i]); }));
    } catch (error) {
      await caches.delete(STORE);
      throw error;
    }
  })());
});

// The page asks once it has loaded all it needs: the next visit is then
// the new build. With another window still starting, it waits until every
// window of the old build is closed, as a worker does by default.
self.addEventListener("message", function (event) {
  if (event.data !== "take-over")
    return;
  event.waitUntil(self.clients.matchAll({ type: "window", includeUncontrolled: true }).then(function (windows) {
    if (windows.length <= 1)
      return self.skipWaiting();
  }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) { return name.startsWith("zarvendi-") && name !== STORE; })
      .map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener("fetch", function (event) {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== location.origin || !url.pathname.startsWith(SCOPE))
    return;
  const name = url.pathname.slice(SCOPE.length) || "index.html";
  // Anything else on the server is the server's to answer.
  if (!Object.prototype.hasOwnProperty.call(FILES, name))
    return;
  event.respondWith(caches.open(STORE).then(function (store) { return store.match(name); })
    .then(function (stored) { return stored || fetch(request); }));
});
