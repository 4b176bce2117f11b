/*
 * Implements a 3D device, its textures and palettes on a GL context that lives on a hidden SDL
 * window. The device draws into a colour texture attached to a frame buffer object and keeps that
 * picture in step with a DrawSurface's memory: `rendered` marks the GL picture as newer, and
 * GiveMemory reads it back; `memoryWritten` marks the memory as newer, and TakeMemory uploads it
 * before the next draw. Every draw goes through PrepareDraw, which sends only the state that
 * differs from the Applied record. Textures keep their texels in memory and upload them on the
 * next draw after a writing lock or a palette change. The GL names of textures released on another
 * thread are deleted later on the device's thread.
 */
#include "platform/gl/Device3D.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/Backend.h"
#include "platform/internal/BackendImpl.h"

namespace Vorn::Platform {

namespace {

// The number of texture locks still to fail, set by FailNextTextureLocks and counted down by
// Texture3D::Lock.
std::atomic<int> gFailingTextureLocks{0};

// Keeps Mesa's DRI driver loaded once a context has brought it in. Destroying the last context unloads
// it, and with it the globals that hold the driver's allocations: the 3D self test's probe context would
// then leave blocks nothing points to (which the leak checker reports with stacks into unmapped code, so
// no suppression can name them), and every later context would load and set up the driver again.
void KeepGlDriverLoaded()
{
    // dl_iterate_phdr visits every loaded object; each one whose name contains "_dri.so" is
    // pinned. RTLD_NOLOAD only gets a handle to a file that is already loaded, and RTLD_NODELETE
    // keeps it from being unloaded.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) -> int {
            const char* name = info->dlpi_name;
            if (name != nullptr && std::strstr(name, "_dri.so") != nullptr)
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);  // the handle is never closed
            return 0;
        },
        nullptr);
}

// A GL context of its own on a hidden window: the device renders into a frame buffer object, never into
// a window, so the window only carries the context.
struct GlContext {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;

    bool Make(std::string* reason)
    {
        // The size does not matter, because drawing goes into a frame buffer object.
        window = SDL_CreateWindow("3D device", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window == nullptr) {
            *reason = std::string("no GL window: ") + SDL_GetError();
            return false;
        }
        context = SDL_GL_CreateContext(window);
        if (context == nullptr) {
            *reason = std::string("no GL context: ") + SDL_GetError();
            // On failure the window is destroyed too, so a failed Make holds nothing.
            Free();
            return false;
        }
        // The driver is loaded only once a context exists, so pinning it has to follow context
        // creation.
        KeepGlDriverLoaded();
        return true;
    }
    void MakeCurrent() const { SDL_GL_MakeCurrent(window, context); }
    void Free()
    {
        if (context != nullptr)
            SDL_GL_DeleteContext(context);
        if (window != nullptr)
            SDL_DestroyWindow(window);
        // Cleared so that a second Free, from a failed Make or from the destructor, does nothing.
        context = nullptr;
        window = nullptr;
    }
};

// The headless backend never has GL. Any other backend needs a working window system, and the
// reason says why not when it has none.
bool BackendHasGl(std::string* reason)
{
    if (ActiveBackend() == BackendKind::Headless) {
        *reason = "3D is not supported: the headless backend has no GL context";
        return false;
    }
    if (!InitBackend()) {
        *reason = "3D is not supported: no window system (" + LastBackendError() + ")";
        return false;
    }
    return true;
}

// glGetString gives null without a current context or on an error; that becomes an empty string.
std::string GlString(GLenum name)
{
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? text : "";
}

// What the probe learnt of the GL implementation, once per process.
struct GlFacts {
    // Set only once BackendHasGl passes, so a call made before a window system exists is tried
    // again later.
    bool probed = false;
    bool usable = false;
    std::string reason;
    std::string vendor;
    std::string renderer;
    std::string driver;  // learnt while the driver is loaded: it may go with the probe's context
    int maxTextureSize = 0;
};

GlFacts& Facts()
{
    static GlFacts facts;
    return facts;
}

bool HasFramebufferObjects()
{
    int major = 0;
    // A context older than 3.0 does not know GL_MAJOR_VERSION and leaves major at 0, which sends
    // the check to the extension string.
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    if (major >= 3)
        return true;
    const std::string extensions = GlString(GL_EXTENSIONS);
    return extensions.find("GL_ARB_framebuffer_object") != std::string::npos;
}

// The file of the GL driver in this process: Mesa's DRI driver when loaded, else the GL library.
std::string DriverFile()
{
    // Keeps the first DRI driver file and the first GL library file seen, and prefers the DRI
    // file.
    struct Search {
        std::string dri;
        std::string gl;
    } search;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) -> int {
            auto* found = static_cast<Search*>(data);
            const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            if (name.find("_dri.so") != std::string::npos && found->dri.empty())
                found->dri = name;
            else if (found->gl.empty() &&
                     (name.find("libGLX_") != std::string::npos || name.find("/libGL.so") != std::string::npos))
                found->gl = name;
            return 0;
        },
        &search);
    return !search.dri.empty() ? search.dri : search.gl;
}

const GlFacts& Probe()
{
    GlFacts& facts = Facts();
    if (facts.probed)
        return facts;
    if (!BackendHasGl(&facts.reason))
        return facts;  // asked again once a window system is there
    // Set before the context is made, so a failed context is not tried again and its reason stays.
    facts.probed = true;
    GlContext probe;
    if (!probe.Make(&facts.reason)) {
        facts.reason = "3D is not supported: " + facts.reason;
        return facts;
    }
    probe.MakeCurrent();
    facts.vendor = GlString(GL_VENDOR);
    facts.renderer = GlString(GL_RENDERER);
    facts.driver = DriverFile();
    // Stays 0 when the probe fails; GetCaps and CreateTexture then use 64 as the largest size.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &facts.maxTextureSize);
    facts.usable = HasFramebufferObjects();
    if (!facts.usable)
        facts.reason = "3D is not supported: the GL driver has no frame buffer objects";
    // Only the probe's context and window go; the driver stays loaded through KeepGlDriverLoaded.
    probe.Free();
    return facts;
}

// The year of the file's modification time, in UTC. An empty path or a failed stat gives 0.
int YearOfFile(const std::string& path)
{
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0)
        return 0;
    std::tm when{};
    gmtime_r(&info.st_mtime, &when);
    return when.tm_year + 1900;
}

// Fills a 16-byte identifier from the text with two 64-bit running hashes. Each one xors in a byte
// and multiplies; the second also adds a constant at each step. Both are stored in host byte
// order, and equal texts give equal identifiers.
void Digest(const std::string& text, std::uint8_t out[16])
{
    std::uint64_t a = 0xcbf29ce484222325ull;
    std::uint64_t b = 0x84222325cbf29ce4ull;
    for (const unsigned char c : text) {
        a = (a ^ c) * 0x100000001b3ull;
        b = (b ^ c) * 0x100000001b3ull + 0x9e3779b97f4a7c15ull;
    }
    std::memcpy(out, &a, 8);
    std::memcpy(out + 8, &b, 8);
}

// Blend values with no case here become GL_ONE.
GLenum GlBlend(std::uint32_t value)
{
    switch (value) {
    case kBlendZero:
        return GL_ZERO;
    case kBlendOne:
        return GL_ONE;
    case kBlendSrcAlpha:
        return GL_SRC_ALPHA;
    case kBlendInvSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    default:
        return GL_ONE;
    }
}

GLenum GlPrimitive(PrimitiveType type)
{
    switch (type) {
    case PrimitiveType::LineStrip:
        return GL_LINE_STRIP;
    case PrimitiveType::TriangleList:
        return GL_TRIANGLES;
    case PrimitiveType::TriangleStrip:
        return GL_TRIANGLE_STRIP;
    case PrimitiveType::TriangleFan:
        return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

// Rejects values outside the enum, which GlPrimitive would otherwise quietly draw as triangles.
bool ValidPrimitive(PrimitiveType type)
{
    switch (type) {
    case PrimitiveType::LineStrip:
    case PrimitiveType::TriangleList:
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan:
        return true;
    }
    return false;
}

// How a combine stage computes one part from the texture (argument 1) and the vertex colour (argument 2).
GLint GlCombine(std::uint32_t op) { return op == kTextureOpModulate ? GL_MODULATE : GL_REPLACE; }
// GL_MODULATE multiplies source 0 by source 1, the vertex colour; any other op replaces with
// source 0. SelectArg2 makes source 0 the vertex colour, and any other op makes it the texture.
GLint GlCombineSource(std::uint32_t op) { return op == kTextureOpSelectArg2 ? GL_PRIMARY_COLOR : GL_TEXTURE; }

// A surface layout as GL takes it for upload and read-back.
struct GlLayout {
    GLenum format;
    GLenum type;
    int bytes;
};

// 32 bits upload as BGRA bytes and 16 bits with a 6-bit green at 0x7E0 as 5-6-5. Every other
// 16-bit format is taken as 1-5-5-5.
GlLayout LayoutOf(const PixelFormat& f)
{
    if (f.bitCount == 32)
        return {GL_BGRA, GL_UNSIGNED_BYTE, 4};
    if (f.bitCount == 16 && f.greenMask == 0x7E0)
        return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2};
    return {GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2};
}

}  // namespace

int BytesPerTexel(TexelFormat format)
{
    switch (format) {
    case TexelFormat::A8R8G8B8:
        return 4;
    case TexelFormat::A4R4G4B4:
    case TexelFormat::R5G6B5:
        return 2;
    case TexelFormat::P8:
        return 1;
    }
    // Values outside the enum count as 4 bytes.
    return 4;
}

PixelFormat PixelFormatOf(TexelFormat format)
{
    switch (format) {
    case TexelFormat::A8R8G8B8:
        return PixelFormat{32, 0xFF0000, 0xFF00, 0xFF};
    case TexelFormat::A4R4G4B4:
        return PixelFormat{16, 0x0F00, 0x00F0, 0x000F};
    case TexelFormat::R5G6B5:
        return PixelFormat{16, 0xF800, 0x07E0, 0x001F};
    case TexelFormat::P8:
        // Palettized texels have no channel masks.
        return PixelFormat{8, 0, 0, 0};
    }
    return PixelFormat{};
}

std::uint32_t AlphaMaskOf(TexelFormat format)
{
    switch (format) {
    case TexelFormat::A8R8G8B8:
        return 0xFF000000u;
    case TexelFormat::A4R4G4B4:
        return 0xF000u;
    default:
        return 0;
    }
}

// Negative counts become 0.
void FailNextTextureLocks(int count) { gFailingTextureLocks = std::max(count, 0); }

// ---- palette -------------------------------------------------------------------------------------------

void Palette3D::Release()
{
    if (--mRefs == 0)
        delete this;
}

HRESULT Palette3D::GetEntries(std::uint32_t* out256) const
{
    if (out256 == nullptr)
        return DDERR_INVALIDPARAMS;
    // Copies the whole entry table, as sized by mEntries.
    std::memcpy(out256, mEntries, sizeof mEntries);
    return DD_OK;
}

HRESULT Palette3D::SetEntries(const std::uint32_t* entries256)
{
    if (entries256 == nullptr)
        return DDERR_INVALIDPARAMS;
    std::memcpy(mEntries, entries256, sizeof mEntries);
    // The new version makes every P8 texture using this palette upload again at its next draw
    // (UploadIfStale compares versions).
    ++mVersion;
    return DD_OK;
}

// ---- device --------------------------------------------------------------------------------------------

struct Device3D::Impl : SurfaceRenderLink {
    GlContext gl;
    const void* swapIntervalSetFor = nullptr;  // the shown window the swap interval was set on
    // -1 matches no real interval, so the first present always sets it.
    int swapInterval = -1;
    // The thread that made the device. Read-back, upload marks and immediate texture deletion
    // happen only on it, because its context is current there.
    std::thread::id owner = std::this_thread::get_id();
    // The frame buffer object and its colour texture, made by the first Link through
    // MakeColourBuffer.
    GLuint framebuffer = 0;
    GLuint colour = 0;
    int targetWidth = 0;
    int targetHeight = 0;
    DrawSurface* target = nullptr;
    bool rendered = false;      // the GL picture is newer than the surface's memory
    bool memoryWritten = false;  // the surface's memory is newer than the GL picture
    Viewport3D viewport;
    bool blend = false;
    std::uint32_t srcBlend = kBlendOne;
    std::uint32_t destBlend = kBlendZero;
    std::uint32_t minFilter = kFilterPoint;
    std::uint32_t magFilter = kFilterPoint;
    std::uint32_t addressU = kAddressWrap;
    std::uint32_t addressV = kAddressWrap;
    std::uint32_t colorOp = kTextureOpModulate;
    std::uint32_t alphaOp = kTextureOpSelectArg1;
    // The stage 0 texture; Forget clears it when that texture is released.
    Texture3D* texture = nullptr;
    // Textures may be released on another thread (an image deleted by the loading thread): the GL side
    // of them waits for the device's own thread, where the context is.
    std::mutex texturesLock;
    // Textures alive on this device, which the destructor orphans. namesToDelete holds GL names
    // waiting for the device's thread.
    std::set<Texture3D*> textures;
    std::vector<GLuint> namesToDelete;

    bool OnOwnerThread() const { return std::this_thread::get_id() == owner; }

    void MakeCurrent() const { gl.MakeCurrent(); }

    // Storage is replaced only when the size changes. The texture is always RGBA8 whatever the
    // surface's format, and upload and read-back convert. The frame buffer stays bound afterwards.
    void MakeColourBuffer(int width, int height)
    {
        if (colour != 0 && width == targetWidth && height == targetHeight)
            return;
        if (colour == 0)
            glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        if (framebuffer == 0)
            glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        targetWidth = width;
        targetHeight = height;
        glBindTexture(GL_TEXTURE_2D, 0);
        // The colour texture was bound behind the record's back, so the record is brought back in
        // line with the unbind above.
        applied.boundTexture = 0;
    }

    // The target's memory goes into the colour buffer: the CPU drew there since the last draw.
    void TakeMemory()
    {
        if (!memoryWritten || target == nullptr)
            return;
        memoryWritten = false;
        const GlLayout layout = LayoutOf(target->Format());
        glBindTexture(GL_TEXTURE_2D, colour);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The row length in pixels comes from the pitch, so padded rows upload correctly: a
        // 1280-byte pitch of 4-byte pixels gives 320.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, target->Pitch() / layout.bytes);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, targetWidth, targetHeight, layout.format, layout.type,
                        target->LinkedMemory());
        // Reset so that later uploads read tight rows.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        applied.boundTexture = 0;
    }

    // Reads the whole picture back into the surface's memory in its own format. It makes the
    // context current itself, because it also runs from BeforeMemoryAccess and Link.
    void GiveMemory()
    {
        if (!rendered || target == nullptr)
            return;
        rendered = false;
        MakeCurrent();
        const GlLayout layout = LayoutOf(target->Format());
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ROW_LENGTH, target->Pitch() / layout.bytes);
        glReadPixels(0, 0, targetWidth, targetHeight, layout.format, layout.type, target->LinkedMemory());
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    }

    void BeforeMemoryAccess(DrawSurface&) override
    {
        // On other threads nothing is read back or marked, because the context belongs to the
        // owner thread.
        if (OnOwnerThread())
            GiveMemory();
    }
    void AfterMemoryWrite(DrawSurface&) override
    {
        if (OnOwnerThread())
            memoryWritten = true;
    }

    // The old target gets the rendered picture back before it is unlinked and its reference
    // released. The new target is referenced, memoryWritten makes the first draw upload its
    // current content, and the viewport becomes the whole surface.
    void Link(DrawSurface* surface)
    {
        if (target != nullptr) {
            GiveMemory();
            target->SetRenderLink(nullptr);
            target->Release();
        }
        target = surface;
        if (target == nullptr)
            return;
        target->AddRef();
        target->SetRenderLink(this);
        MakeCurrent();
        MakeColourBuffer(target->Width(), target->Height());
        memoryWritten = true;
        rendered = false;
        applied.viewport = false;
        viewport = Viewport3D{0, 0, static_cast<std::uint32_t>(target->Width()),
                              static_cast<std::uint32_t>(target->Height()), 0, 1};
    }

    // The picture in pixel units: the device puts pixel centres on whole numbers, GL half a pixel further on;
    // row 0 of the target is GL's bottom row, so the colour buffer reads back top row first.
    // What the context was last told, so that a draw only sends what changed. Only this device uses its
    // context, so nothing else changes it behind the record.
    struct Applied {
        bool fixed = false;  // depth, culling, lighting and dither off, scissor on
        bool viewport = false;
        // -1 matches neither 0 nor 1, so the first ApplyBlend and ApplyTexture always send their
        // state.
        int blend = -1;  // 0 off, 1 on
        std::uint32_t srcBlend = 0, destBlend = 0;
        int texturing = -1;
        // ~0u is never a real texture name, so the first bind is always sent.
        GLuint boundTexture = ~0u;
        std::uint32_t colorOp = 0, alphaOp = 0;
    } applied;

    // Runs once per context. The combine mode takes source 1 from the vertex colour, so the colour
    // and alpha ops combine a texture-or-colour source 0 with it.
    void ApplyFixedState()
    {
        if (applied.fixed)
            return;
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_LIGHTING);
        glDisable(GL_DITHER);
        glEnable(GL_SCISSOR_TEST);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PRIMARY_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PRIMARY_COLOR);
        applied.fixed = true;
    }

    void ApplyViewport()
    {
        if (applied.viewport)
            return;
        const auto x = static_cast<GLint>(viewport.x);
        const auto y = static_cast<GLint>(viewport.y);
        const auto w = static_cast<GLsizei>(viewport.width);
        const auto h = static_cast<GLsizei>(viewport.height);
        glViewport(x, y, w, h);
        // The scissor matches the viewport, so clears and draws stay inside it.
        glScissor(x, y, w, h);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(x - 0.5, x + w - 0.5, y - 0.5, y + h - 0.5, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        applied.viewport = true;
    }

    // The blend function is sent only while blending is on; a change made while it is off is sent
    // when blending comes back on.
    void ApplyBlend()
    {
        const int on = blend ? 1 : 0;
        if (on != applied.blend) {
            if (blend)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
            applied.blend = on;
        }
        if (blend && (srcBlend != applied.srcBlend || destBlend != applied.destBlend)) {
            glBlendFunc(GlBlend(srcBlend), GlBlend(destBlend));
            applied.srcBlend = srcBlend;
            applied.destBlend = destBlend;
        }
    }

    void BindTexture(GLuint name)
    {
        if (name != applied.boundTexture) {
            glBindTexture(GL_TEXTURE_2D, name);
            applied.boundTexture = name;
        }
    }

    // ApplySampling sets parameters of the bound texture, so it has to follow BindTexture.
    // UploadIfStale binds the same name, which leaves the record correct.
    void ApplyTexture()
    {
        const int on = texture != nullptr ? 1 : 0;
        if (on != applied.texturing) {
            if (on != 0)
                glEnable(GL_TEXTURE_2D);
            else
                glDisable(GL_TEXTURE_2D);
            applied.texturing = on;
        }
        if (texture == nullptr)
            return;
        BindTexture(texture->mName);
        texture->UploadIfStale();
        texture->ApplySampling(minFilter == kFilterLinear ? GL_LINEAR : GL_NEAREST,
                               magFilter == kFilterLinear ? GL_LINEAR : GL_NEAREST, addressU == kAddressClamp ? GL_CLAMP_TO_EDGE : GL_REPEAT,
                               addressV == kAddressClamp ? GL_CLAMP_TO_EDGE : GL_REPEAT);
        if (colorOp != applied.colorOp) {
            glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GlCombine(colorOp));
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GlCombineSource(colorOp));
            applied.colorOp = colorOp;
        }
        if (alphaOp != applied.alphaOp) {
            glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GlCombine(alphaOp));
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GlCombineSource(alphaOp));
            applied.alphaOp = alphaOp;
        }
    }

    // The list is swapped out under the lock and deleted outside it. The caller must have made the
    // context current.
    void DeleteReleasedNames()
    {
        std::vector<GLuint> names;
        {
            std::lock_guard lock(texturesLock);
            names.swap(namesToDelete);
        }
        if (names.empty())
            return;
        glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
        applied.boundTexture = ~0u;  // a deleted name may have been bound, and may come back for another
    }

    // Can run on any thread: it only moves the name onto the list that the device's thread deletes
    // from.
    void Forget(Texture3D* released)
    {
        std::lock_guard lock(texturesLock);
        textures.erase(released);
        if (texture == released)
            texture = nullptr;
        namesToDelete.push_back(released->mName);
    }

    // The order matters: context current, released names deleted, the frame buffer bound, the
    // CPU's drawing uploaded into the colour texture, and only then the state sent.
    void PrepareDraw()
    {
        MakeCurrent();
        DeleteReleasedNames();
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        TakeMemory();
        ApplyFixedState();
        ApplyViewport();
        ApplyBlend();
        ApplyTexture();
    }

    // Textures are orphaned first, so a later Release of theirs never reaches this freed Impl.
    // Link(nullptr) then gives the target its picture back and releases it, and the frame buffer
    // and colour texture go before the context.
    ~Impl() override
    {
        MakeCurrent();
        DeleteReleasedNames();
        for (Texture3D* t : textures)
            t->Orphan();
        Link(nullptr);
        MakeCurrent();
        if (framebuffer != 0)
            glDeleteFramebuffers(1, &framebuffer);
        if (colour != 0)
            glDeleteTextures(1, &colour);
        gl.Free();
    }
};

bool Device3D::Supported(std::string* reason)
{
    // The backend can change between calls (tests choose it); what GL offers is learnt once.
    std::string noBackend;
    // Only the headless case is checked here; for other backends Probe calls BackendHasGl itself
    // and can still try again.
    if (ActiveBackend() == BackendKind::Headless && !BackendHasGl(&noBackend)) {
        if (reason != nullptr)
            *reason = noBackend;
        return false;
    }
    const GlFacts& facts = Probe();
    if (reason != nullptr)
        *reason = facts.usable ? "" : facts.reason;
    return facts.usable;
}

HRESULT Device3D::Create(DrawSurface* target, Device3D** out, std::string* reason)
{
    std::string why;
    // With a null out or target nothing is written; every later failure leaves *out null.
    if (out == nullptr || target == nullptr)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (!Supported(&why)) {
        if (reason != nullptr)
            *reason = why;
        return DDERR_UNSUPPORTED;
    }
    const std::uint32_t bits = target->Format().bitCount;
    // Only 16- and 32-bit surfaces that carry the 3D device capability can be targets.
    if ((target->Caps() & DDSCAPS_3DDEVICE) == 0 || (bits != 16 && bits != 32)) {
        if (reason != nullptr)
            *reason = "the render target is not a 16 or 32-bit 3D device surface";
        return DDERR_INVALIDPIXELFORMAT;
    }
    // A surface that already has a render link is refused, so one surface has at most one device.
    if (target->RenderLink() != nullptr) {
        if (reason != nullptr)
            *reason = "another device renders into the surface";
        return DDERR_SURFACEBUSY;
    }
    auto* impl = new Impl;
    // Each device gets its own context on its own hidden window, apart from the probe's.
    if (!impl->gl.Make(&why)) {
        delete impl;
        if (reason != nullptr)
            *reason = "3D is not supported: " + why;
        return DDERR_UNSUPPORTED;
    }
    impl->Link(target);
    *out = new Device3D(impl);
    return DD_OK;
}

std::string GlDriverDescription()
{
    std::string noBackend;
    if (!BackendHasGl(&noBackend))
        return "";
    const GlFacts& facts = Probe();
    // Empty when there is no GL backend, or when the probe learnt neither a vendor nor a renderer.
    return facts.vendor.empty() && facts.renderer.empty() ? "" : facts.vendor + " " + facts.renderer;
}

HRESULT Device3D::GetAdapterIdentifier(AdapterIdentifier* out)
{
    if (out == nullptr)
        return DDERR_INVALIDPARAMS;
    const GlFacts& facts = Probe();
    if (!facts.usable)
        return DDERR_UNSUPPORTED;
    out->description = facts.vendor + " " + facts.renderer;
    out->driver = facts.driver;
    out->driverYear = YearOfFile(out->driver);
    // The identifier is a digest of the description, so the same GL implementation always gives
    // the same identifier.
    Digest(out->description, out->identifier);
    return DD_OK;
}

Device3D::Device3D(Impl* impl) : mImpl(impl) {}

Device3D::~Device3D() { delete mImpl; }

void Device3D::Release()
{
    // The device is deleted with its last reference, and the destructor deletes the Impl.
    if (--mRefs == 0)
        delete this;
}

HRESULT Device3D::GetCaps(DeviceCaps* out) const
{
    if (out == nullptr)
        return DDERR_INVALIDPARAMS;
    // At least 64 even when the probe never ran and the size is still 0.
    const auto largest = static_cast<std::uint32_t>(std::max(Facts().maxTextureSize, 64));
    *out = DeviceCaps{1, 1, largest, largest, 0, kTextureCapsAlphaPalette};
    return DD_OK;
}

HRESULT Device3D::EnumTextureFormats(const std::function<bool(TexelFormat)>& each) const
{
    if (!each)
        return DDERR_INVALIDPARAMS;
    // Offers the four formats in this order and stops at the first one the callback turns down.
    for (const TexelFormat f : {TexelFormat::A8R8G8B8, TexelFormat::A4R4G4B4, TexelFormat::R5G6B5, TexelFormat::P8})
        if (!each(f))
            break;
    return DD_OK;
}

HRESULT Device3D::SetRenderTarget(DrawSurface* target)
{
    if (target == nullptr || (target->Caps() & DDSCAPS_3DDEVICE) == 0)
        return DDERR_INVALIDPARAMS;
    if (target->IsLost() != DD_OK)
        return DDERR_SURFACELOST;
    // Setting the current target again does nothing; any other surface already linked elsewhere is
    // refused.
    if (target == mImpl->target)
        return DD_OK;
    if (target->RenderLink() != nullptr)
        return DDERR_SURFACEBUSY;
    mImpl->Link(target);
    return DD_OK;
}

HRESULT Device3D::SetViewport(const Viewport3D& viewport)
{
    // The viewport must be non-empty and inside the target. On a 640x480 target, x 600 with width
    // 100 reaches 700 and is refused.
    if (viewport.width == 0 || viewport.height == 0 ||
        viewport.x + viewport.width > static_cast<std::uint32_t>(mImpl->targetWidth) ||
        viewport.y + viewport.height > static_cast<std::uint32_t>(mImpl->targetHeight))
        return DDERR_INVALIDPARAMS;
    mImpl->viewport = viewport;
    // Marked stale, so the next draw sends the viewport, scissor and projection.
    mImpl->applied.viewport = false;
    return DD_OK;
}

HRESULT Device3D::GetViewport(Viewport3D* out) const
{
    if (out == nullptr)
        return DDERR_INVALIDPARAMS;
    *out = mImpl->viewport;
    return DD_OK;
}

HRESULT Device3D::Clear(std::uint32_t count, const RectL* rects, std::uint32_t flags, std::uint32_t color, float,
                        std::uint32_t)
{
    // Only whole-target clears are supported. The depth and stencil values are ignored, and
    // without the target flag nothing happens.
    if (count != 0 || rects != nullptr)
        return DDERR_UNSUPPORTED;
    if ((flags & kClearTarget) == 0)
        return DD_OK;
    Impl& d = *mImpl;
    d.PrepareDraw();
    // The colour is 0xAARRGGBB, with alpha in the top byte.
    glClearColor(static_cast<float>(color >> 16 & 0xFF) / 255.0f, static_cast<float>(color >> 8 & 0xFF) / 255.0f,
                 static_cast<float>(color & 0xFF) / 255.0f, static_cast<float>(color >> 24) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The next access to the surface's memory, or ReadBack, reads the picture back.
    d.rendered = true;
    return DD_OK;
}

HRESULT Device3D::BeginScene() { return mImpl->target != nullptr ? DD_OK : D3DERR_DEVICELOST; }

HRESULT Device3D::EndScene()
{
    mImpl->MakeCurrent();
    // Only flushes: the picture reaches the surface's memory lazily, through GiveMemory.
    glFlush();
    return DD_OK;
}

HRESULT Device3D::SetRenderState(RenderState state, std::uint32_t value)
{
    Impl& d = *mImpl;
    switch (state) {
    case RenderState::AlphaBlendEnable:
        d.blend = value != 0;
        break;
    case RenderState::SrcBlend:
        d.srcBlend = value;
        break;
    case RenderState::DestBlend:
        d.destBlend = value;
        break;
    default:
        // Depth, culling, lighting, dither and specular stay off: a 2D picture never uses them.
        break;
    }
    return DD_OK;
}

HRESULT Device3D::SetTextureStageState(int stage, StageState state, std::uint32_t value)
{
    // Only stage 0 exists; other stages are refused rather than ignored.
    if (stage != 0)
        return DDERR_UNSUPPORTED;
    Impl& d = *mImpl;
    switch (state) {
    case StageState::MinFilter:
        d.minFilter = value;
        break;
    case StageState::MagFilter:
        d.magFilter = value;
        break;
    case StageState::MipFilter:
        // Min and mag filters are kept per texture in Texture3D::ApplySampling; the mip filter is
        // not.
        break;  // textures have one level: no mipmaps to choose between
    case StageState::AddressU:
        d.addressU = value;
        break;
    case StageState::AddressV:
        d.addressV = value;
        break;
    case StageState::ColorOp:
        d.colorOp = value;
        break;
    case StageState::AlphaOp:
        d.alphaOp = value;
        break;
    }
    return DD_OK;
}

HRESULT Device3D::SetTexture(int stage, Texture3D* texture)
{
    if (stage != 0)
        return DDERR_UNSUPPORTED;
    // A texture from another device is refused; null turns texturing off at the next draw.
    if (texture != nullptr && texture->mDevice != this)
        return DDERR_INVALIDPARAMS;
    mImpl->texture = texture;
    return DD_OK;
}

HRESULT Device3D::DrawPrimitive(PrimitiveType type, std::uint32_t vertexFormat, const DeviceVertex* vertices,
                                int count, std::uint32_t)
{
    if (!ValidPrimitive(type))
        return D3DERR_INVALIDPRIMITIVETYPE;
    // Only transformed vertices are taken, with positions already in the target's pixels.
    if (vertexFormat != kFvfTLVertex || vertices == nullptr || count < 0)
        return DDERR_INVALIDPARAMS;
    if (mImpl->target == nullptr)
        return D3DERR_DEVICELOST;
    if (count == 0)
        return DD_OK;
    Impl& d = *mImpl;
    d.PrepareDraw();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // Two floats, x and y, are read per vertex; any further position fields are skipped by the
    // stride.
    glVertexPointer(2, GL_FLOAT, sizeof(DeviceVertex), &vertices->x);
    // GL_BGRA as the size reads each colour's bytes as B, G, R, A, which on a little-endian host
    // is a 32-bit 0xAARRGGBB word.
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(DeviceVertex), &vertices->color);
    if (d.texture != nullptr) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, sizeof(DeviceVertex), &vertices->u);
    } else {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glDrawArrays(GlPrimitive(type), 0, count);
    // The client arrays are turned off again, so no later GL call reads the caller's vertices.
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    d.rendered = true;
    // The draw is marked rendered even when it fails; only the result reports the error.
    return glGetError() == GL_NO_ERROR ? DD_OK : DDERR_GENERIC;
}

HRESULT Device3D::CreateTexture(int width, int height, TexelFormat format, Texture3D** out)
{
    if (out == nullptr)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    // Sizes are bounded by the probed maximum, at least 64. The switch also refuses values outside
    // the enum.
    const int largest = std::max(Facts().maxTextureSize, 64);
    if (width < 1 || height < 1 || width > largest || height > largest)
        return DDERR_INVALIDPARAMS;
    switch (format) {
    case TexelFormat::A8R8G8B8:
    case TexelFormat::A4R4G4B4:
    case TexelFormat::R5G6B5:
    case TexelFormat::P8:
        break;
    default:
        return DDERR_INVALIDPIXELFORMAT;
    }
    // The device's context must be current for glGenTextures.
    mImpl->MakeCurrent();
    auto* texture = new Texture3D(this, width, height, format);
    glGenTextures(1, &texture->mName);
    std::lock_guard lock(mImpl->texturesLock);
    // Registered under the lock, so the destructor can orphan the texture and Forget can remove
    // it.
    mImpl->textures.insert(texture);
    *out = texture;
    return DD_OK;
}

HRESULT Device3D::CreatePalette(const std::uint32_t* entries256, Palette3D** out)
{
    if (out == nullptr || entries256 == nullptr)
        return DDERR_INVALIDPARAMS;
    // The palette has no tie to the device and lives by its own reference count.
    auto* palette = new Palette3D;
    palette->SetEntries(entries256);
    *out = palette;
    return DD_OK;
}

HRESULT Device3D::ReadBack()
{
    if (mImpl->target == nullptr)
        return D3DERR_DEVICELOST;
    // Reads back only when the GL picture is newer than the surface's memory.
    mImpl->GiveMemory();
    return DD_OK;
}

HRESULT Device3D::PresentToWindow(Window* window, bool waitForRefresh)
{
    Impl& d = *mImpl;
    if (d.target == nullptr)
        return D3DERR_DEVICELOST;
    // Presenting needs the owner thread, because it makes the device's context current on the
    // shown window.
    if (window == nullptr || window->Native() == nullptr || !d.OnOwnerThread())
        return DDERR_UNSUPPORTED;
    auto* shown = static_cast<SDL_Window*>(window->Native()->GlWindow());
    if (shown == nullptr)
        return DDERR_UNSUPPORTED;
    d.MakeCurrent();
    // What the CPU drew into the surface since the last draw (a cursor) goes into the picture first.
    d.TakeMemory();
    if (SDL_GL_MakeCurrent(shown, d.gl.context) != 0) {
        // On failure the context goes back to its hidden window, so later draws still work.
        d.MakeCurrent();
        return DDERR_UNSUPPORTED;
    }
    // The program paces its frames itself; the swap waits for the refresh only where the program asks
    // for frames without tearing.
    const int interval = waitForRefresh ? 1 : 0;
    // The swap interval is sent only when the window or the wanted interval changes.
    if (d.swapIntervalSetFor != shown || d.swapInterval != interval) {
        SDL_GL_SetSwapInterval(interval);
        d.swapIntervalSetFor = shown;
        d.swapInterval = interval;
    }
    int width = 0, height = 0;
    // Drawable size is in GL pixels, which can differ from the window's size.
    SDL_GL_GetDrawableSize(shown, &width, &height);
    const Rect32 fit = FitFrameInside(width, height, d.targetWidth, d.targetHeight);
    GLfloat clear[4] = {0, 0, 0, 0};
    // The clear colour and scissor are saved and restored, so what the Applied record and a later
    // Clear expect still holds.
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The target's first row is the picture's top; the window's first GL row is its bottom.
    const int top = height - fit.y;
    glBlitFramebuffer(0, 0, d.targetWidth, d.targetHeight, fit.x, top, fit.x + fit.width, top - fit.height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    SDL_GL_SwapWindow(shown);
    // Binds the device's frame buffer again for both reading and drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, d.framebuffer);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
    // glViewport was changed here, so the next draw sends the viewport again.
    d.applied.viewport = false;
    d.MakeCurrent();
    window->Native()->ShownByGl();
    return DD_OK;
}

// ---- texture -------------------------------------------------------------------------------------------

Texture3D::Texture3D(Device3D* device, int width, int height, TexelFormat format)
    : mDevice(device), mWidth(width), mHeight(height), mPitch(width * BytesPerTexel(format)), mFormat(format),
      mTexels(new std::uint8_t[static_cast<std::size_t>(width) * height * BytesPerTexel(format)]())
{
}

Texture3D::~Texture3D()
{
    // The palette reference taken in SetPalette is dropped here; the GL name is dealt with in
    // Release or Orphan.
    if (mPalette != nullptr)
        mPalette->Release();
    delete[] mTexels;
}

// Texture parameters belong to the texture object, so each texture keeps its own record, and the
// texture must be bound when this runs.
void Texture3D::ApplySampling(int minFilter, int magFilter, int wrapS, int wrapT)
{
    if (minFilter != mMinFilter) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
        mMinFilter = minFilter;
    }
    if (magFilter != mMagFilter) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
        mMagFilter = magFilter;
    }
    if (wrapS != mWrapS) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS);
        mWrapS = wrapS;
    }
    if (wrapT != mWrapT) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapT);
        mWrapT = wrapT;
    }
}

void Texture3D::Orphan()
{
    // The device goes first: its context takes the GL texture with it.
    glDeleteTextures(1, &mName);
    mName = 0;
    // With no device left, a later Release only frees the memory.
    mDevice = nullptr;
}

// On the last reference the GL name goes to the device. It is deleted at once on the owner thread,
// otherwise at the device's next draw or on its destruction.
void Texture3D::Release()
{
    if (--mRefs != 0)
        return;
    if (mDevice != nullptr) {
        Device3D::Impl& d = *mDevice->mImpl;
        d.Forget(this);
        if (d.OnOwnerThread()) {
            d.MakeCurrent();
            d.DeleteReleasedNames();
        }
    }
    delete this;
}

HRESULT Texture3D::Lock(SurfaceDesc* out, std::uint32_t flags)
{
    if (out == nullptr)
        return DDERR_INVALIDPARAMS;
    // One lock at a time: a second lock before Unlock is refused.
    if (mLocked)
        return D3DERR_TEXTURE_LOCKED;
    int failing = gFailingTextureLocks.load();
    // When another thread changes the count first, the exchange fails and this lock goes ahead
    // normally, so each injected failure is used once.
    if (failing > 0 && gFailingTextureLocks.compare_exchange_strong(failing, failing - 1))
        return DDERR_SURFACELOST;
    *out = SurfaceDesc{};
    out->size = kSurfaceDescSize;
    out->flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    out->width = static_cast<std::uint32_t>(mWidth);
    out->height = static_cast<std::uint32_t>(mHeight);
    out->pitch = mPitch;
    out->pixelFormat = PixelFormatOf(mFormat);
    // The caller gets the texture's own texel memory, with rows width times texel size apart.
    out->surface = mTexels;
    mLocked = true;
    // A read-only lock does not mark the texture dirty at Unlock.
    mLockWrites = (flags & DDLOCK_READONLY) == 0;
    return DD_OK;
}

HRESULT Texture3D::Unlock()
{
    if (!mLocked)
        return D3DERR_TEXTURE_NOT_LOCKED;
    mLocked = false;
    // Only marks the texture dirty; the upload waits for the next draw that uses it.
    if (mLockWrites)
        mDirty = true;
    return DD_OK;
}

HRESULT Texture3D::SetPalette(Palette3D* palette)
{
    if (mFormat != TexelFormat::P8)
        return DDERR_INVALIDPIXELFORMAT;
    // The new palette is referenced before the old one is released, so setting the same palette
    // again does not drop its last reference.
    if (palette != nullptr)
        palette->AddRef();
    if (mPalette != nullptr)
        mPalette->Release();
    mPalette = palette;
    mDirty = true;
    return DD_OK;
}

void Texture3D::UploadIfStale()
{
    // No palette counts as version 0. A P8 texture uploads again whenever its palette's version
    // differs from the one last uploaded.
    const unsigned paletteVersion = mPalette != nullptr ? mPalette->mVersion : 0;
    if (!mDirty && (mFormat != TexelFormat::P8 || paletteVersion == mUploadedPaletteVersion))
        return;
    mDirty = false;
    mUploadedPaletteVersion = paletteVersion;
    glBindTexture(GL_TEXTURE_2D, mName);
    // Rows are tight and byte-aligned, so 2-byte texels of odd width upload correctly.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    switch (mFormat) {
    case TexelFormat::A8R8G8B8:
        // 8_8_8_8_REV with BGRA reads each texel as a 32-bit 0xAARRGGBB word, whatever the byte
        // order.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, mWidth, mHeight, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, mTexels);
        break;
    case TexelFormat::A4R4G4B4:
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, mWidth, mHeight, 0, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, mTexels);
        break;
    case TexelFormat::R5G6B5:
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, mWidth, mHeight, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, mTexels);
        break;
    case TexelFormat::P8: {
        // Palettized texels are looked up here: the palette's alpha travels with each colour.
        std::uint32_t entries[256] = {};
        // Without a palette every entry stays zero, so every texel becomes transparent black.
        if (mPalette != nullptr)
            mPalette->GetEntries(entries);
        std::vector<std::uint32_t> argb(static_cast<std::size_t>(mWidth) * mHeight);
        for (std::size_t i = 0; i < argb.size(); ++i)
            argb[i] = entries[mTexels[i]];
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, mWidth, mHeight, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     argb.data());
        break;
    }
    }
}

}  // namespace Vorn::Platform
