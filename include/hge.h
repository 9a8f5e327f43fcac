// The engine interface: window, frame loop, input, timer, random numbers, textures, resources, quad
// drawing and the log. The game and the toolkit reach the engine only through this header.
//
// Coordinates are pixels of the logical screen (HGE_SCREENWIDTH x HGE_SCREENHEIGHT), origin at the top
// left, y growing downward. Colours are 32-bit 0xAARRGGBB.
#pragma once

#include <cstdint>

// The interface version that hgeCreate accepts.
#define HGE_VERSION 0x160

// Texture handle; 0 means "no texture".
typedef std::uint32_t HTEXTURE;
// Render target handle; 0 means "the screen".
typedef std::uint32_t HTARGET;

// A frame function returns true to end the frame loop.
typedef bool (*hgeCallback)();

// Blend mode 2: texture colour times vertex colour, alpha blended over what is already drawn.
#define BLEND_COLORMUL_ALPHA 2

// Key codes reported by Input_GetKey. 0 means no key went down this frame.
#define HGEK_LBUTTON 1
#define HGEK_RBUTTON 2
#define HGEK_MBUTTON 4
#define HGEK_ESCAPE 0x1B
#define HGEK_SPACE 0x20

// Engine states, by the type of value they take. The numbers are part of the interface.
enum hgeBoolState {
    HGE_WINDOWED = 11,   // false: full screen at the desktop's own mode, the logical screen scaled to fit
    HGE_USESOUND = 18,   // accepted and ignored: this engine has no sound
    HGE_HIDEMOUSE = 25,  // true hides the system cursor over the window
};
enum hgeFuncState {
    HGE_FRAMEFUNC = 1,  // the frame function; a change made during a frame applies from the next frame
};
enum hgeIntState {
    HGE_SCREENWIDTH = 8,   // logical screen width in pixels (default 800)
    HGE_SCREENHEIGHT = 9,  // logical screen height in pixels (default 600)
    HGE_FPS = 23,          // frames per second the loop is held at (default 60)
};
enum hgeStringState {
    HGE_TITLE = 7,  // window title (copied)
};

// One corner of a quad.
struct hgeVertex {
    float x, y;      // screen position
    float z;         // depth, 0..1 (kept for the interface; drawing order decides what is on top)
    std::uint32_t col;  // 0xAARRGGBB, multiplied with the texture colour
    float tx, ty;    // texture coordinates, 0..1 across the whole texture
};

// A textured quad: vertices 0..3 are top-left, top-right, bottom-right, bottom-left of the unrotated shape.
struct hgeQuad {
    hgeVertex v[4];
    HTEXTURE tex;  // 0: drawn in its vertex colours alone
    int blend;     // BLEND_COLORMUL_ALPHA
};

class HGE {
public:
    // Drops one reference; the engine is destroyed when the last one goes.
    virtual void Release() = 0;

    // Opens the window. False when no window can be opened; the log says why in one line.
    virtual bool System_Initiate() = 0;
    // Closes the window and frees every texture still loaded.
    virtual void System_Shutdown() = 0;
    // Calls the frame function once per frame until it returns true or the player closes the window.
    // In the browser the loop is driven by the page; the call returns at once and the page keeps running.
    virtual bool System_Start() = 0;
    // Writes one line, printf-style, to the engine log (standard error, prefixed with the program's name).
    virtual void System_Log(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        = 0;

    virtual void System_SetState(hgeBoolState state, bool value) = 0;
    virtual void System_SetState(hgeFuncState state, hgeCallback value) = 0;
    virtual void System_SetState(hgeIntState state, int value) = 0;
    virtual void System_SetState(hgeStringState state, const char* value) = 0;
    virtual bool System_GetState(hgeBoolState state) = 0;
    virtual hgeCallback System_GetState(hgeFuncState state) = 0;
    virtual int System_GetState(hgeIntState state) = 0;
    virtual const char* System_GetState(hgeStringState state) = 0;

    // Reads a whole file. Returns the bytes (owned by the engine until Resource_Free) and their count in
    // *size when size is not null; null when the file cannot be read.
    virtual void* Resource_Load(const char* filename, std::uint32_t* size = nullptr) = 0;
    virtual void Resource_Free(void* resource) = 0;

    // A random integer from min to max, both ends included.
    virtual int Random_Int(int min, int max) = 0;

    // Frames counted over the last whole second.
    virtual int Timer_GetFPS() = 0;

    // Cursor position in logical screen pixels.
    virtual void Input_GetMousePos(float* x, float* y) = 0;
    // Code of the key or button that went down this frame, else 0; HGEK_LBUTTON is the left mouse button.
    // Every call in one frame gives the same answer.
    virtual int Input_GetKey() = 0;

    // Starts drawing into target (0: the screen). Quads are drawn in the order they are submitted.
    virtual bool Gfx_BeginScene(HTARGET target = 0) = 0;
    // Shows the frame.
    virtual void Gfx_EndScene() = 0;
    // Fills the whole logical screen with colour.
    virtual void Gfx_Clear(std::uint32_t color) = 0;
    // Draws one quad on top of everything drawn so far in this frame.
    virtual void Gfx_RenderQuad(const hgeQuad* quad) = 0;

    // Loads a picture. With size 0, filename names a file; otherwise it points at size bytes of an
    // encoded picture in memory. Returns 0 on failure; the log says which file and why.
    virtual HTEXTURE Texture_Load(const char* filename, std::uint32_t size = 0, bool bMipmap = false) = 0;
    virtual void Texture_Free(HTEXTURE tex) = 0;
    // Pixel size spanned by texture coordinates 0 to 1; 0 for an unknown handle.
    virtual int Texture_GetWidth(HTEXTURE tex, bool bOriginal = false) = 0;
    virtual int Texture_GetHeight(HTEXTURE tex, bool bOriginal = false) = 0;

protected:
    ~HGE() = default;
};

// Returns the engine and adds one reference. Every call returns the same engine until the last reference
// is released. Returns null when ver is not HGE_VERSION.
HGE* hgeCreate(int ver);

// Milliseconds of elapsed time since the program started: the clock of the game's timers. Under the
// headless engine of the tests it is a virtual clock that the test sets.
std::int64_t hgeClock();
