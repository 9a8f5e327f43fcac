// The browser's frame loop (see browser_loop.h). Built into the web version only.
#include "browser_loop.h"

#include <emscripten.h>

#include <utility>

#include "hge.h"

namespace engine {
namespace {

struct LoopState {
    std::function<bool()> frame;  // a copy: the caller's stack is unwound once the loop is handed over
    FramePacer pacer{60};
    double frames = 0;
};

LoopState* g_loop = nullptr;

// What the page sees of the loop (webpage/page.js).
EM_JS(void, PublishFrames, (double frames), { Module['burstifyFrames'] = frames; });
EM_JS(void, TellPageGameEnded, (), {
    if (Module['onGameEnd']) Module['onGameEnd']();
});

// The loop has ended: do what the code after System_Start does on the desktop, which the unwound stack of
// main() can no longer do, then let the page offer another game.
void EndLoop() {
    emscripten_cancel_main_loop();
    delete g_loop;
    g_loop = nullptr;
    if (HGE* hge = hgeCreate(HGE_VERSION)) {
        hge->System_Shutdown();
        hge->Release();  // ours
        hge->Release();  // the one WinMain would have dropped after System_Start
    }
    TellPageGameEnded();
}

void OnAnimationFrame() {
    if (!g_loop) return;
    const int due = g_loop->pacer.FramesDue(emscripten_get_now());
    for (int i = 0; i < due; ++i) {
        if (g_loop->frame()) {
            EndLoop();
            return;
        }
        g_loop->frames += 1;
    }
    PublishFrames(g_loop->frames);
}

}  // namespace

void RunBrowserLoop(const std::function<bool()>& frame, int fps) {
    delete g_loop;
    g_loop = new LoopState{frame, FramePacer(fps), 0};
    // fps 0: the browser's animation frames; 1: unwind main() now instead of returning to it.
    emscripten_set_main_loop(&OnAnimationFrame, 0, 1);
}

}  // namespace engine
