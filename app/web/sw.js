// Lumo's service worker (build {{BUILD_ID}}): the game starts and plays without a network once one
// visit has stored its files.
//
// The page stores what it fetches in the cache of its build, "lumo-<build id>", and, once the title's
// files are all there, a copy of itself; every other name carries a hash of its bytes, so a stored copy
// is always the right one and two builds never mix. The page itself is asked of the network first, so
// a new build is the one that starts next; without a network (or after a few seconds without an
// answer) the newest complete build's copy starts instead.
"use strict";

const kPrefix = "lumo-";
const kPageKey = "index.html";
const kPageWaitMs = 4000;

self.addEventListener("install", () => self.skipWaiting());
self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(request.mode === "navigate" ? page(request) : stored(request));
});

async function stored(request) {
  const names = (await caches.keys()).filter((n) => n.startsWith(kPrefix));
  for (const name of names.reverse()) {
    const hit = await (await caches.open(name)).match(request, { ignoreSearch: true });
    if (hit) return hit;
  }
  return fetch(request);
}

async function page(request) {
  try {
    const answer = await Promise.race([
      fetch(request),
      new Promise((_, fail) => setTimeout(() => fail(new Error("no answer")), kPageWaitMs)),
    ]);
    if (answer.ok) return answer;
    const copy = await storedPage();
    return copy || answer;
  } catch (error) {
    const copy = await storedPage();
    if (copy) return copy;
    throw error;
  }
}

// The newest build whose page has stored its copy (it does so once its title's files are stored).
async function storedPage() {
  const names = (await caches.keys()).filter((n) => n.startsWith(kPrefix));
  for (const name of names.reverse()) {
    const copy = await (await caches.open(name)).match(kPageKey);
    if (copy) return copy;
  }
  return null;
}
