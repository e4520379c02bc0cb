// SPDX-License-Identifier: Zlib
// Runtime functions the page needs that only inline JavaScript in SDL names, so the linker would
// leave them out: the audio's resume on the player's first key press, and calls through pointers.
mergeInto(LibraryManager.library, {
  kiv_web_runtime__deps: ['$autoResumeAudioContext', '$dynCall'],
  kiv_web_runtime: function() {},
});
