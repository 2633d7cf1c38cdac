// Lumo's service worker (build {{BUILD_ID}}): the game starts and plays without a network once one
// visit has stored its files.
//
// The page stores what it fetches in the cache of its build, "lumo-<build id>", and, once the title's
// files are all there, a copy of itself; every other name carries a hash of its bytes, so a stored copy
// is always the right one and two builds never mix. The page itself is asked of the network first, so
// a new build is the one that starts next; without a network (or after a few seconds without an
// answer) the stored copy starts instead, that of the last build whose title's files were all stored.
"use strict";

const kPageKey = "index.html";
const kPageWaitMs = 4000;

self.addEventListener("install", () => self.skipWaiting());
self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(request.mode === "navigate" ? page(request) : stored(request));
});

// Looked up across the caches without opening them one by one (opening a cache the page has just
// dropped would make it again).
async function stored(request) {
  // The page asking for itself (to store its copy) asks the network: a stored copy may be an older build's.
  const path = new URL(request.url).pathname;
  if (path.endsWith("/") || path.endsWith("/" + kPageKey)) return fetch(request);
  const hit = await caches.match(request, { ignoreSearch: true });
  return hit || fetch(request);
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

// A build whose page has stored its copy (it does so once its title's files are stored, and then
// drops the older builds, so there is one).
function storedPage() {
  return caches.match(kPageKey);
}
