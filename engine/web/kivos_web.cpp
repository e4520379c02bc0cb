// SPDX-License-Identifier: Zlib
// The page around the game in a browser, built with emscripten: the loop hands control back to the
// page once a frame, the player's folder lives in the browser's IndexedDB, a hidden page stops the
// clock and the sound, and only a focused canvas takes keys. The rest is as on any POSIX system.
#include "kivplatform_common.h"
#include "kivweb.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>

// The page's side. Each wait is an asynchronous import: the game's stack is unwound while the page
// runs, and rewound when the page calls back.
// clang-format off
EM_JS(void, kiv_web_keep_folder, (const char* szFolder), {
    Asyncify.handleSleep(function(wakeUp) {
        var sFolder = UTF8ToString(szFolder);
        try {
            FS.mkdirTree(sFolder);
            FS.mount(IDBFS, {}, sFolder);
        } catch (e) {
            console.warn("The player's folder is kept only until the page closes: " + e);
            wakeUp();
            return;
        }
        FS.syncfs(true, function(e) {
            if (e) console.warn("The player's saved files could not be read: " + e);
            wakeUp();
        });
    });
});

EM_JS(void, kiv_web_persist, (), {
    // One sync at a time; writes made during one are sent by the next.
    var oState = Module.kivSync || (Module.kivSync = {busy: false, again: false});
    if (oState.busy) {
        oState.again = true;
        return;
    }
    function run() {
        oState.busy = true;
        oState.again = false;
        FS.syncfs(false, function(e) {
            oState.busy = false;
            if (e) console.warn("The player's files could not be saved in this browser: " + e);
            if (oState.again) run();
        });
    }
    run();
});

EM_JS(void, kiv_web_wait_frame, (), {
    // Frames, and the time the game's code took in them, for whoever measures the page.
    var oFrames = Module.kivFrames || (Module.kivFrames = {count: 0, busyMs: 0, wokeAt: -1});
    if (oFrames.wokeAt >= 0) oFrames.busyMs += performance.now() - oFrames.wokeAt;
    oFrames.count++;
    // The frame is on the canvas now: a measurer may look at it.
    if (Module.kivAfterFrame) Module.kivAfterFrame();
    Asyncify.handleSleep(function(wakeUp) {
        requestAnimationFrame(function() {
            oFrames.wokeAt = performance.now();
            wakeUp();
        });
    });
});

EM_JS(int, kiv_web_has_focus, (), {
    var oCanvas = Module.canvas;
    return !document.hidden && document.hasFocus() && document.activeElement === oCanvas ? 1 : 0;
});

EM_JS(double, kiv_web_hidden_ms, (), {
    // Set up on the first call: hidden time is summed, and the sound stops while the page is hidden.
    var oState = Module.kivHidden;
    if (!oState) {
        oState = Module.kivHidden = {total: 0, since: document.hidden ? performance.now() : -1};
        document.addEventListener("visibilitychange", function() {
            var oAudio = Module.SDL2 && Module.SDL2.audioContext;
            if (document.hidden) {
                if (oState.since < 0) oState.since = performance.now();
                if (oAudio && oAudio.state === "running") oAudio.suspend();
            } else {
                if (oState.since >= 0) oState.total += performance.now() - oState.since;
                oState.since = -1;
                if (oAudio && oAudio.state === "suspended") oAudio.resume();
            }
        });
    }
    return oState.total + (oState.since >= 0 ? performance.now() - oState.since : 0);
});

EM_JS(void, kiv_web_set_full_screen, (int bFull), {
    var oHolder = document.getElementById("holder") || Module.canvas;
    if (bFull && !document.fullscreenElement && oHolder.requestFullscreen) {
        oHolder.requestFullscreen().catch(function(e) { console.warn("No full screen: " + e); });
    } else if (!bFull && document.fullscreenElement) {
        document.exitFullscreen();
    }
});

EM_JS(int, kiv_web_is_full_screen, (), { return document.fullscreenElement ? 1 : 0; });

EM_JS(void, kiv_web_show_touch_choices, (const char* szChoices, int bPaused), {
    if (Module.kivTouchChoices) Module.kivTouchChoices(UTF8ToString(szChoices), bPaused !== 0);
});

EM_JS(void, kiv_web_ended, (), {
    if (Module.kivEnded) Module.kivEnded();
});
// clang-format on

extern "C" void kiv_web_runtime();

namespace kivplat
{
namespace web
{
void KeepPlayerFolder()
{
    // Once: every entry point asks for the arguments, and the folder is mounted the first time.
    static bool s_bKept = false;
    if (s_bKept)
        return;
    s_bKept = true;
    kiv_web_runtime();
    // The folder UserDataFolder names, and everything under it.
    const char* szHome = getenv("HOME");
    std::string sFolder = std::string(szHome && *szHome ? szHome : "/home/web_user") + "/.local/share";
    kiv_web_keep_folder(sFolder.c_str());
}

void PersistPlayerFolder()
{
    kiv_web_persist();
}

void WaitForNextFrame()
{
    kiv_web_wait_frame();
}

bool RetHasFocus()
{
    return kiv_web_has_focus() != 0;
}

uint64_t RetHiddenTicks()
{
    double dMs = kiv_web_hidden_ms();
    return static_cast<uint64_t>(dMs * static_cast<double>(BackendCounterFrequency()) / 1000.0);
}

void SetFullScreen(bool bFullScreen)
{
    kiv_web_set_full_screen(bFullScreen ? 1 : 0);
}

bool RetIsFullScreen()
{
    return kiv_web_is_full_screen() != 0;
}

void ShowTouchChoices(const char* szChoices, bool bPaused)
{
    kiv_web_show_touch_choices(szChoices, bPaused ? 1 : 0);
}

void Ended()
{
    kiv_web_ended();
}
} // namespace web
} // namespace kivplat
