// The progress store's side in the page (WebKeyValueStore.cpp calls it): the snapshot's bytes in the
// browser's IndexedDB, under one key of one database. Every answer the browser can give (success, error,
// abort, a connection it closed, none at all) settles each call, so a save never waits for ever.
// The database and its object store are the ones emscripten's IndexedDB file system made, so progress
// kept by earlier pages is read where it lies. Nothing here looks at a clock: saves go in the order they
// are made (IndexedDB runs one writing transaction after another), and which one is newest is the
// snapshot's own save number, not a time.
Module["lumoStore"] = (function () {
  "use strict";
  const kObjectStore = "FILE_DATA";
  const kVersion = 21;
  const kCopiesKept = 3;
  // An open, a read or a save the browser has not answered in this time has failed.
  const kAnswerMs = 5000;

  let key = "";  // the snapshot's key; its damaged copies are key + ".damaged-<n>"
  let databaseName = "";
  let db = null;
  let releaseLock = null;
  let stored = null;     // the snapshot's bytes as read at open
  let copies = [];       // numbers of the damaged copies kept, oldest first
  let pendingCopy = null;  // damaged bytes to keep as a copy with the next save

  function describe(e) {
    return e && e.name ? e.name + (e.message ? ": " + e.message : "") : String(e);
  }

  function answerOf(request) {
    return new Promise((resolve, reject) => {
      request.onsuccess = () => resolve(request.result);
      request.onerror = (e) => {
        e.preventDefault();
        reject(request.error);
      };
    });
  }

  // Resolves when the transaction is stored; rejects when the browser aborts it (a full quota, storage
  // cleared, an error in one of its requests).
  function completion(tx) {
    return new Promise((resolve, reject) => {
      tx.oncomplete = () => resolve();
      tx.onabort = () => reject(tx.error || new Error("the browser abandoned the transaction"));
    });
  }

  // What the browser left unanswered past the time. Until it answers (or for half a minute), a save
  // fails at once instead of holding the game for another wait; the game retries every few seconds.
  const kPatienceMs = 30000;
  let unanswered = "";

  function within(promise, what) {
    let timer;
    const late = new Promise((resolve, reject) => {
      timer = setTimeout(() => {
        unanswered = what;
        const again = setTimeout(() => { unanswered = ""; }, kPatienceMs);
        const answered = () => {
          clearTimeout(again);
          unanswered = "";
        };
        promise.then(answered, answered);
        reject(new Error(what + " did not answer in " + kAnswerMs / 1000 + " s"));
      }, kAnswerMs);
    });
    return Promise.race([promise, late]).finally(() => clearTimeout(timer));
  }

  function bytesOf(value) {
    if (value instanceof Uint8Array) return value;
    // Earlier pages kept it as an emscripten file entry.
    if (value && value.contents) return new Uint8Array(value.contents);
    return null;
  }

  function copyNumber(k) {
    if (k === key + ".damaged") return 0;  // the single copy earlier pages kept
    const prefix = key + ".damaged-";
    if (typeof k !== "string" || !k.startsWith(prefix)) return -1;
    const n = Number(k.slice(prefix.length));
    return Number.isInteger(n) && n > 0 ? n : -1;
  }

  function copyKey(n) {
    return n === 0 ? key + ".damaged" : key + ".damaged-" + n;
  }

  // The connection, opened (and the database made) when there is none: at the start, and again after
  // the browser closed it because the player cleared the site's storage.
  async function connection() {
    if (db) return db;
    const request = indexedDB.open(databaseName, kVersion);
    request.onupgradeneeded = () => {
      const made = request.result;
      if (!made.objectStoreNames.contains(kObjectStore)) made.createObjectStore(kObjectStore);
    };
    let givenUp = false;
    const opened = answerOf(request).then((d) => {
      if (givenUp) d.close();  // answered too late: nothing uses it
      return d;
    });
    let d;
    try {
      d = await within(opened, "opening the browser's storage");
    } catch (e) {
      givenUp = true;
      throw e;
    }
    d.onclose = () => {
      if (db === d) db = null;
    };
    // A deletion (or a newer page) waits for this connection: let it go, and open again when needed.
    d.onversionchange = () => {
      d.close();
      if (db === d) db = null;
    };
    db = d;
    return d;
  }

  // One writing transaction of the store; a connection the browser has closed is opened again, once.
  async function write(fill) {
    if (unanswered) throw new Error(unanswered + " has not answered yet");
    for (let attempt = 0; ; ++attempt) {
      const d = await connection();
      try {
        const tx = d.transaction(kObjectStore, "readwrite");
        const done = completion(tx);
        try {
          fill(tx.objectStore(kObjectStore));
        } catch (e) {
          done.catch(() => {});
          tx.abort();  // none of it, rather than part
          throw e;
        }
        await within(done, "saving");
        return;
      } catch (e) {
        if (attempt === 0 && e && e.name === "InvalidStateError") {
          if (db === d) db = null;
          continue;
        }
        throw e;
      }
    }
  }

  // The tab that saves holds a Web Lock for as long as it lives; a page that is reloaded or reopened
  // waits a moment for its former self to let go. True when this tab holds it.
  async function lock(name) {
    if (!navigator.locks) {
      console.warn("progress store: this page has no Web Locks (served without https?): " +
                   "two tabs of the game would overwrite each other's progress");
      return true;
    }
    return new Promise((resolve) => {
      const giveUp = new AbortController();
      const timer = setTimeout(() => giveUp.abort(), 3000);
      navigator.locks.request("lumo-progress:" + name, { signal: giveUp.signal }, () => {
        clearTimeout(timer);
        resolve(true);
        return new Promise((release) => { releaseLock = release; });
      }).catch(() => resolve(false));
    });
  }

  function close() {
    if (db) db.close();
    db = null;
    if (releaseLock) releaseLock();
    releaseLock = null;
  }

  return {
    // { ours: this tab saves, bytes: the stored snapshot or null }; throws when the browser gives no
    // storage or does not answer.
    open: async function (folder) {
      databaseName = folder;
      key = folder + "/progress.kv";
      try {
        if (!window.indexedDB) throw new Error("this browser gives the page no IndexedDB");
        const ours = await lock(folder);
        const d = await connection();
        const tx = d.transaction(kObjectStore, "readonly");
        const objects = tx.objectStore(kObjectStore);
        const [value, keys] = await within(Promise.all([answerOf(objects.get(key)),
                                                        answerOf(objects.getAllKeys())]),
                                           "reading the saved progress");
        stored = bytesOf(value);
        copies = keys.map(copyNumber).filter((n) => n >= 0).sort((a, b) => a - b);
        return { ours: ours, bytes: stored };
      } catch (e) {
        close();
        throw new Error(describe(e));
      }
    },

    // Keeps the snapshot read at open as a damaged copy, in the transaction of the next save.
    keepDamaged: function () {
      pendingCopy = stored || new Uint8Array(0);
    },

    // Stores the snapshot; resolves once the browser has, rejects when it did not.
    save: async function (bytes) {
      try {
        let kept = copies;
        await write((objects) => {
          if (pendingCopy) {
            const n = (copies.length ? copies[copies.length - 1] : 0) + 1;
            objects.put(pendingCopy, copyKey(n));
            kept = copies.concat([n]);
            for (const old of kept.slice(0, Math.max(0, kept.length - kCopiesKept))) objects.delete(copyKey(old));
            kept = kept.slice(-kCopiesKept);
          }
          objects.put(bytes, key);
        });
        copies = kept;
        pendingCopy = null;
      } catch (e) {
        throw new Error(describe(e));
      }
    },

    // The key of the newest damaged copy, "" when none is kept.
    newestCopy: function () {
      return copies.length ? copyKey(copies[copies.length - 1]) : "";
    },
  };
})();
