// Arbitrary bytes as a picture, loaded through the engine as the game loads its textures: each input gives
// a texture of a sane size or a refusal with one log line, never a crash, a hang or a gigabyte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "backend.h"
#include "headless.h"
#include "hge.h"

namespace {

HGE* Engine() {
    static HGE* const engine = [] {
        headless::Install();
        HGE* made = hgeCreate(HGE_VERSION);
        if (!made || !made->System_Initiate()) std::abort();
        return made;
    }();
    return engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HGE* hge = Engine();
    headless::ClearLog();
    // Texture_Load reads a picture in memory when given its size; an empty input has none to give.
    static const char kEmpty[1] = {};
    const char* bytes = size ? reinterpret_cast<const char*>(data) : kEmpty;
    const HTEXTURE tex = hge->Texture_Load(bytes, static_cast<std::uint32_t>(size), false);
    if (tex == 0) {
        if (size != 0 && headless::Log().size() != 1) std::abort();  // a refusal says why, once
        return 0;
    }
    const int w = hge->Texture_GetWidth(tex, false);
    const int h = hge->Texture_GetHeight(tex, false);
    if (w <= 0 || h <= 0 || w > engine::kMaxPictureSide || h > engine::kMaxPictureSide) std::abort();
    if (!headless::Log().empty()) std::abort();
    hge->Texture_Free(tex);
    return 0;
}
