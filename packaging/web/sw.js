// SPDX-License-Identifier: Zlib
// The page's service worker: once visited, the game's files are kept in the browser and served from
// there, so that the game plays offline. scripts/web.sh names each build's files by their hash, so a
// new build replaces the kept files in one go the next time the page is visited online.
"use strict";
var sPrefix = "zub " + self.registration.scope + " ";
var sCache = sPrefix + "@ZUB_WEB_FILES_HASH@";
var asFiles = ["./", "index.html", "zub.js", "zub.wasm", "zub.data", "zub.webmanifest", "zub-192.png",
               "zub-512.png"];

self.addEventListener("install", function(e) {
    e.waitUntil(caches.open(sCache)
                    .then(function(oCache) { return oCache.addAll(asFiles); })
                    .then(function() { return self.skipWaiting(); }));
});

self.addEventListener("activate", function(e) {
    e.waitUntil(caches.keys()
                    .then(function(asNames) {
                        return Promise.all(asNames.filter(function(s) {
                            return s.indexOf(sPrefix) === 0 && s !== sCache;
                        }).map(function(s) { return caches.delete(s); }));
                    })
                    .then(function() { return self.clients.claim(); }));
});

// The kept file when there is one (the address's command words aside), else the network.
self.addEventListener("fetch", function(e) {
    if (e.request.method !== "GET" || new URL(e.request.url).origin !== self.location.origin) return;
    e.respondWith(caches.open(sCache).then(function(oCache) {
        return oCache.match(e.request, {ignoreSearch: true}).then(function(oKept) {
            return oKept || fetch(e.request);
        });
    }));
});
