// Arbitrary bytes as a font description, loaded through a real file the way the game loads its fonts,
// then drawn, measured, wrapped, copied and assigned under the headless engine.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "headless.h"
#include "hge.h"
#include "hgefont.h"

namespace {

namespace fs = std::filesystem;

HGE* Engine() {
    static HGE* const hge = [] {
        headless::Install();
        HGE* engine = hgeCreate(HGE_VERSION);
        engine->System_Initiate();
        return engine;
    }();
    return hge;
}

// A scratch directory holding the description and one real picture, g.png, that "Bitmap" lines can name.
const std::string& Scratch() {
    static const std::string dir = [] {
        const fs::path path = fs::temp_directory_path() / ("font_fuzz_" + std::to_string(getpid()));
        fs::create_directories(path);
        fs::copy_file(fs::path(BURSTIFY_FIXTURES_DIR) / "fonts" / "glyphs.png", path / "g.png",
                      fs::copy_options::overwrite_existing);
        return path.string() + "/";
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HGE* hge = Engine();
    std::string bytes(reinterpret_cast<const char*>(data), size);
    // Picture names stay inside the scratch directory: a path out of it could name a device that never
    // ends (/dev/zero) and turn the run into an out-of-memory report about the fuzzer, not the parser.
    for (char& c : bytes) {
        if (c == '/' || c == '\\') c = '_';
    }
    const std::string path = Scratch() + "f.fnt";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

    {
        hgeFont font(path.c_str());
        hgeFont copy(font);
        const char* text = bytes.c_str();
        hge->Gfx_BeginScene(0);
        font.Render(400, 10, HGETEXT_CENTER, text);
        font.SetScale(1.5f);
        font.SetTracking(-2);
        font.SetRotation(0.3f);
        font.printf(800, 10, HGETEXT_RIGHT, "%s", text);
        font.printfb(10, 10, 120, 500, HGETEXT_CENTER | HGETEXT_MIDDLE, "%s", text);
        font.printfb(10, 10, 0, 0, HGETEXT_RIGHT | HGETEXT_BOTTOM, "%s", text);
        (void)font.GetStringWidth(text);
        copy = font;
        copy.Render(0, 0, HGETEXT_LEFT, text);
        hge->Gfx_EndScene();
    }
    headless::ClearLog();
    return 0;
}
