/*
 * Tests DDImage, an image that holds its pixels either as 32-bit ARGB memory bits or as a display
 * surface in the display's 16- or 32-bit format, and moves between the two as drawing calls
 * require. Each test starts the display fixture at a bit depth, builds images with MakeImage from
 * ARGB pixels, and reads or writes surface pixels in the native format with ReadSurface and
 * WriteSurface. The checks cover the choice of colour key, which drawing goes to the surface and
 * which to memory, lock counting, rebuilding after a display change and leaving surfaces of other
 * formats unwritten.
 */
#include "DisplayTestSupport.h"

#include "engine/raster/SwRaster.h"

namespace Vorn::DisplayTest {
namespace {

using namespace Platform;

using DDImageTest = DisplayFixture;

TEST_F(DDImageTest, TransparentPixelsGetAFreeColourKey)
{
    // Runs at both depths; the images and the display are reset at the end of each pass so the
    // next Start begins fresh.
    for (int bits : {16, 32}) {
        ASSERT_EQ(Start(bits), RESULT_OK);
        // Opaque black and a transparent pixel that would also convert to black: the key moves to 1.
        DDImage* image = MakeImage({0xFF000000, 0x00000000, 0xFFFFFFFF}, 3, 1);
        ASSERT_TRUE(image->GenerateDDSurface());
        ASSERT_TRUE(image->wantDDSurface);
        const auto px = ReadSurface(*image);
        EXPECT_EQ(px[0], 0u);
        EXPECT_EQ(px[1], 1u) << bits;
        SurfaceDesc desc;
        image->surface->GetSurfaceDesc(&desc);
        // The key range is the single value 1, low and high alike.
        EXPECT_EQ(desc.srcColorKey.low, 1u);
        EXPECT_EQ(desc.srcColorKey.high, 1u);
        EXPECT_TRUE(image->surface->HasColorKey());
        images.clear();
        display.reset();
    }
}

TEST_F(DDImageTest, ColourKeyedGenerationNeedsTheCornerOption)
{
    ASSERT_EQ(Start(16), RESULT_OK);
    DDImage* opaque = MakeImage({0xFF102030}, 1, 1);
    // With no transparent pixel no key is needed, and keyed generation succeeds.
    EXPECT_TRUE(opaque->GenerateDDSurfaceColorKeyed());
    DDImage* keyed = MakeImage({0xFF00FF00, 0x00000000}, 2, 1);
    // A transparent pixel without keyFromCorner makes keyed generation fail.
    EXPECT_FALSE(keyed->GenerateDDSurfaceColorKeyed());
    DDImage* corner = MakeImage({0xFF00FF00, 0x00000000}, 2, 1);
    // keyFromCorner takes the key from the top-left pixel, opaque green here, which is 0x07E0 in
    // 16-bit.
    corner->keyFromCorner = true;
    EXPECT_TRUE(corner->GenerateDDSurfaceColorKeyed());
    // The corner's colour is the key, and transparent pixels keep their own converted colour.
    SurfaceDesc desc;
    corner->surface->GetSurfaceDesc(&desc);
    EXPECT_EQ(desc.srcColorKey.low, 0x07E0u);
    EXPECT_EQ(ReadSurface(*corner), (std::vector<std::uint32_t>{0x07E0, 0x0000}));
}

TEST_F(DDImageTest, PartialAlphaStaysInMemory)
{
    ASSERT_EQ(Start(16), RESULT_OK);
    DDImage* image = MakeImage({0xFF102030, 0x80102030}, 2, 1);
    // A pixel with alpha 0x80 cannot be shown with a colour key, so no surface is made and the
    // image stays in memory bits.
    EXPECT_FALSE(image->GenerateDDSurface());
    EXPECT_EQ(image->surface, nullptr);
    // With no surface the fill lands in mBits as opaque red.
    image->FillRect(Rect(0, 0, 1, 1), Color(255, 0, 0, 255), DRAWMODE_NORMAL);
    EXPECT_EQ(image->mBits[0], 0xFFFF0000u);
    // Mirrored drawing needs the surface and so draws nothing.
    MemoryImage src;
    const std::uint32_t blue[1] = {0xFF0000FF};
    src.SetBits(blue, 1, 1);
    image->BltMirror(&src, 0, 0, Rect(0, 0, 1, 1), gOpaqueWhite, DRAWMODE_NORMAL);
    EXPECT_EQ(image->surface, nullptr);
    EXPECT_FALSE(image->LockSurface());
}

TEST_F(DDImageTest, LocksNestAndReadBackWidensChannels)
{
    ASSERT_EQ(Start(16), RESULT_OK);
    DDImage* image = MakeImage({0xFFFFFFFF, 0xFF000000}, 2, 1);
    // Each lock raises lockCount and each unlock lowers it; the locked pointer stays set until the
    // count is back to zero, and an unlock at zero returns false.
    ASSERT_TRUE(image->LockSurface());
    ASSERT_TRUE(image->LockSurface());
    EXPECT_EQ(image->lockCount, 2);
    EXPECT_TRUE(image->UnlockSurface());
    EXPECT_EQ(image->lockCount, 1);
    EXPECT_NE(image->surfaceDesc.surface, nullptr);
    EXPECT_TRUE(image->UnlockSurface());
    EXPECT_EQ(image->lockCount, 0);
    EXPECT_FALSE(image->UnlockSurface());

    // Writes white and black in 16-bit form straight onto the surface.
    WriteSurface(*image, {0xFFFF, 0x0000});
    // Dropping the memory copy makes GetBits read the pixels back from the surface.
    image->DeleteAllNonSurfaceData();
    const std::uint32_t* bits = image->GetBits();
    ASSERT_NE(bits, nullptr);
    // Read-back widens each channel as a left shift would: 16-bit white 0xFFFF gives 0xF8, 0xFC
    // and 0xF8, so 0xFFF8FCF8 with full alpha.
    EXPECT_EQ(bits[0], 0xFFF8FCF8u);
    EXPECT_EQ(bits[1], 0xFF000000u);
    // The bits end with MemoryImage::SENTINEL just past the last pixel.
    EXPECT_EQ(bits[2], MemoryImage::SENTINEL);
}

TEST_F(DDImageTest, CreatedImagesCountAsOpaqueAndDrawOnTheSurface)
{
    ASSERT_EQ(Start(32), RESULT_OK);
    images.push_back(std::make_unique<DDImage>(display.get()));
    DDImage* image = images.back().get();
    // Create followed by CommitBits leaves no transparency and no alpha, so the image can live on
    // a surface.
    image->Create(4, 2);
    image->CommitBits();
    EXPECT_FALSE(image->hasTrans);
    EXPECT_FALSE(image->hasAlpha);
    // The fill makes the surface and drops mBits; index 5 is column 1 of row 1 in a 4-wide image,
    // and its green reads 0xFE on the 32-bit surface.
    image->FillRect(Rect(1, 1, 2, 1), Color(0, 255, 0, 255), DRAWMODE_NORMAL);
    ASSERT_NE(image->surface, nullptr);
    EXPECT_EQ(image->mBits, nullptr);
    EXPECT_EQ(ReadSurface(*image)[5], 0x0000FE00u);
}

TEST_F(DDImageTest, ColourKeyedImagesDrawToMemoryExceptMirrored)
{
    ASSERT_EQ(Start(32), RESULT_OK);
    // Pixel 1 is transparent, so the image is colour keyed and hasTrans is set.
    DDImage* image = MakeImage({0xFF000000, 0x00000000, 0xFF000000, 0xFF000000}, 4, 1);
    ASSERT_TRUE(image->hasTrans);
    // Ordinary drawing on a keyed image goes to memory bits.
    image->FillRect(Rect(0, 0, 1, 1), Color(255, 0, 0, 255), DRAWMODE_NORMAL);
    ASSERT_NE(image->mBits, nullptr);
    EXPECT_EQ(image->mBits[0], 0xFFFF0000u);
    MemoryImage src;
    const std::uint32_t blue[1] = {0xFF0000FF};
    src.SetBits(blue, 1, 1);
    // Mirrored drawing needs the surface, so it builds the surface, draws there and drops mBits.
    image->BltMirror(&src, 3, 0, Rect(0, 0, 1, 1), gOpaqueWhite, DRAWMODE_NORMAL);
    ASSERT_NE(image->surface, nullptr);
    EXPECT_EQ(ReadSurface(*image)[3], 0xFF0000FFu);
    EXPECT_EQ(image->mBits, nullptr);
}

TEST_F(DDImageTest, SurfaceToSurfaceCopiesUseTheDisplayBlitter)
{
    ASSERT_EQ(Start(16), RESULT_OK);
    DDImage* src = MakeImage({0xFFFF0000, 0x00000000, 0xFF00FF00, 0xFF0000FF}, 2, 2);
    ASSERT_NE(src->GetSurface(), nullptr);
    DDImage* dst = MakeImage(std::vector<std::uint32_t>(4, 0xFFFFFFFF), 2, 2);
    ASSERT_NE(dst->GetSurface(), nullptr);
    // Both images are on surfaces, so the copy goes through the display blitter using the source's
    // key; pixel 1 of the destination stays white 0xFFFF.
    dst->Blt(src, 0, 0, Rect(0, 0, 2, 2), gOpaqueWhite, DRAWMODE_NORMAL);
    // The colour key kept the transparent pixel out; no native form was needed.
    EXPECT_EQ(ReadSurface(*dst), (std::vector<std::uint32_t>{0xF800, 0xFFFF, 0x07E0, 0x001F}));
    EXPECT_EQ(src->nativeAlphaData, nullptr);

    // From video memory to system memory the copy is drawn in software instead.
    DDImage* videoSrc = MakeImage({0xFF00FF00}, 1, 1);
    // Setting wantVideoMemory before GetSurface puts this source in video memory; the software
    // copy then leaves nativeAlphaData built for it.
    videoSrc->wantVideoMemory = true;
    ASSERT_NE(videoSrc->GetSurface(), nullptr);
    dst->Blt(videoSrc, 1, 1, Rect(0, 0, 1, 1), gOpaqueWhite, DRAWMODE_NORMAL);
    EXPECT_EQ(ReadSurface(*dst)[3], 0x07E0u);
    EXPECT_NE(videoSrc->nativeAlphaData, nullptr);
}

TEST_F(DDImageTest, RoutingInThreeDModeAndForOtherSources)
{
    ASSERT_EQ(Start(32), RESULT_OK);
    MemoryImage src;
    const std::uint32_t green[1] = {0xFF00FF00};
    src.SetBits(green, 1, 1);
    // In 3D mode an ordinary image drops its surface and draws in its memory bits.
    display->is3D = true;
    // An ordinary surface image draws into its memory bits; the cursor areas stay on their surfaces.
    DDImage* image = MakeImage({0xFF000000, 0xFF000000}, 2, 1);
    ASSERT_NE(image->GetSurface(), nullptr);
    image->Blt(&src, 1, 0, Rect(0, 0, 1, 1), gOpaqueWhite, DRAWMODE_NORMAL);
    EXPECT_EQ(image->surface, nullptr);
    ASSERT_NE(image->mBits, nullptr);
    EXPECT_EQ(image->mBits[1], 0xFF00FF00u);
    // oldCursorAreaImage belongs to the display and keeps drawing on its surface even in 3D mode.
    display->oldCursorAreaImage->Blt(&src, 0, 0, Rect(0, 0, 1, 1), gOpaqueWhite, DRAWMODE_NORMAL);
    EXPECT_EQ(ReadSurface(*display->oldCursorAreaImage)[0], 0xFF00FF00u);
    display->is3D = false;

    // A source of another class draws nothing, but the stretch still drops the memory copies.
    Image other;
    DDImage* target = MakeImage({0xFF000000, 0xFF000000}, 2, 1);
    ASSERT_NE(target->GetSurface(), nullptr);
    ASSERT_NE(target->mBits, nullptr);
    // The stretch calls the plain Image source once, as other.drawn shows, leaves the target's
    // surface at opaque black, and still drops the target's mBits.
    target->StretchBlt(&other, Rect(0, 0, 2, 1), Rect(0, 0, 1, 1), Rect(0, 0, 2, 1), gOpaqueWhite, DRAWMODE_NORMAL,
                       true);
    EXPECT_EQ(other.drawn, 1);
    EXPECT_EQ(target->mBits, nullptr);
    EXPECT_EQ(ReadSurface(*target), (std::vector<std::uint32_t>{0, 0}));
}

TEST_F(DDImageTest, FastStretchesBetweenSurfacesUseTheDisplayBlitterUnlessTinted)
{
    ASSERT_EQ(Start(32), RESULT_OK);
    DDImage* src = MakeImage({0xFFFF0000, 0xFF0000FF}, 2, 1);
    ASSERT_NE(src->GetSurface(), nullptr);
    DDImage* target = MakeImage(std::vector<std::uint32_t>(4, 0xFF000000), 4, 1);
    ASSERT_NE(target->GetSurface(), nullptr);
    // An untinted fast stretch between surfaces uses the display blitter: each source pixel covers
    // two target pixels, and no nativeAlphaData is made.
    target->StretchBlt(src, Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), gOpaqueWhite, DRAWMODE_NORMAL, true);
    EXPECT_EQ(ReadSurface(*target), (std::vector<std::uint32_t>{0xFF0000, 0xFF0000, 0xFF, 0xFF}));
    EXPECT_EQ(src->nativeAlphaData, nullptr);
    // An alpha of 128 in the colour sends the stretch down the software path, which builds
    // nativeAlphaData.
    target->StretchBlt(src, Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), Color(255, 255, 255, 128),
                       DRAWMODE_NORMAL, true);
    EXPECT_NE(src->nativeAlphaData, nullptr);
}

TEST_F(DDImageTest, SurfacesFollowADisplayChange)
{
    ASSERT_EQ(Start(32), RESULT_OK);
    DDImage* image = MakeImage({0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}, 2, 2);
    ASSERT_TRUE(image->GenerateDDSurface());
    // PurgeBits drops the memory copy, so the surface holds the only pixels.
    image->PurgeBits();
    ASSERT_NE(image->surface, nullptr);
    EXPECT_EQ(image->mBits, nullptr);  // the surface is the only copy now

    // What the application does around a new display mode: drop the display data, start again, rebuild.
    image->DeleteExtraBuffers();
    EXPECT_EQ(image->surface, nullptr);
    ASSERT_NE(image->mBits, nullptr);
    EXPECT_EQ(image->mBits[0], 0xFFFF0000u);
    DisplayEnvironment::SetDesktopBits(16);
    ASSERT_EQ(display->Init(window.get(), true), RESULT_OK);
    EXPECT_EQ(display->bitCount, 16);
    // ReInit rebuilds the surface in the new 16-bit format: red, green, blue and white become
    // 0xF800, 0x07E0, 0x001F and 0xFFFF.
    image->ReInit();
    ASSERT_NE(image->surface, nullptr);
    EXPECT_EQ(ReadSurface(*image), (std::vector<std::uint32_t>{0xF800, 0x07E0, 0x001F, 0xFFFF}));
}

TEST_F(DDImageTest, VideoMemoryChangeKeepsThePixels)
{
    ASSERT_EQ(Start(32), RESULT_OK);
    DDImage* image = MakeImage({0xFF123456}, 1, 1);
    ASSERT_NE(image->GetSurface(), nullptr);
    // The fill goes to the surface and leaves no memory copy; blue 255 reads back as 0xFE.
    image->FillRect(Rect(0, 0, 1, 1), Color(0, 0, 255), DRAWMODE_NORMAL);
    EXPECT_EQ(image->mBits, nullptr);
    // Changing the memory kind reads the surface into mBits and drops it; the next GetSurface
    // makes it in video memory.
    image->SetVideoMemory(true);
    EXPECT_EQ(image->surface, nullptr);
    ASSERT_NE(image->mBits, nullptr);
    EXPECT_EQ(image->mBits[0], 0xFF0000FEu);
    ASSERT_NE(image->GetSurface(), nullptr);
    SurfaceDesc desc;
    image->surface->GetSurfaceDesc(&desc);
    EXPECT_NE(desc.caps & DDSCAPS_VIDEOMEMORY, 0u);
}

TEST_F(DDImageTest, FailedRelockLeavesNoLockBehind)
{
    ASSERT_EQ(Start(32), RESULT_OK);
    DDImage* src = MakeImage({0xFFFF0000, 0xFF00FF00}, 2, 1);
    ASSERT_NE(src->GetSurface(), nullptr);
    for (bool stretch : {false, true}) {
        DDImage* dst = MakeImage(std::vector<std::uint32_t>(4, 0xFF000000), 4, 1);
        // The lock is held when the surfaces are lost, so the blit's own lock fails; the image
        // must then end with lockCount 0 and no locked pointer.
        ASSERT_TRUE(dst->LockSurface());
        DisplayEnvironment::LoseAllSurfaces();
        if (stretch)
            dst->StretchBlt(src, Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), gOpaqueWhite, DRAWMODE_NORMAL,
                            true);
        else
            dst->Blt(src, 0, 0, Rect(0, 0, 2, 1), gOpaqueWhite, DRAWMODE_NORMAL);
        EXPECT_EQ(dst->lockCount, 0) << stretch;
        EXPECT_EQ(dst->surfaceDesc.surface, nullptr) << stretch;
        EXPECT_FALSE(dst->UnlockSurface());
        // Brings back the source lost in this pass before the next one.
        src->surface->Restore();
    }
}

TEST_F(DDImageTest, SurfacesOfOtherFormatsAreNeverWritten)
{
    ASSERT_EQ(Start(32), RESULT_OK);
    SurfaceDesc desc;
    desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    desc.width = 4;
    desc.height = 2;
    // A 24-bit system-memory surface matches neither display format.
    desc.pixelFormat = PixelFormat24();
    DrawSurface* odd = nullptr;
    ASSERT_EQ(display->directDraw->CreateSurface(&desc, &odd), DD_OK);
    images.push_back(std::make_unique<DDImage>(display.get()));
    DDImage* image = images.back().get();
    image->SetSurface(odd);
    odd->Release();
    image->SetImageMode(false, false);

    SurfaceDesc locked;
    ASSERT_EQ(odd->Lock(nullptr, &locked, DDLOCK_WAIT), DD_OK);
    const auto* bytes = static_cast<const std::uint8_t*>(locked.surface);
    // Keeps both rows' bytes, pitch included, to compare after all the drawing calls.
    const std::vector<std::uint8_t> before(bytes, bytes + locked.pitch * 2);
    odd->Unlock(nullptr);

    MemoryImage src;
    const std::vector<std::uint32_t> white(4, 0xFFFFFFFF);
    src.SetBits(white.data(), 2, 2);
    const Color c(255, 255, 255, 255);
    // Every kind of drawing in turn; none of them may change the 24-bit surface.
    image->FillRect(Rect(0, 0, 4, 2), c, DRAWMODE_NORMAL);
    image->FillRect(Rect(0, 0, 4, 2), c, DRAWMODE_ADDITIVE);
    image->DrawLine(0, 0, 3, 1, c, DRAWMODE_NORMAL);
    image->DrawLineAA(0, 0, 3, 1, c, DRAWMODE_NORMAL);
    image->Blt(&src, 0, 0, Rect(0, 0, 2, 2), Color(9, 9, 9, 200), DRAWMODE_NORMAL);
    image->Blt(&src, 0, 0, Rect(0, 0, 2, 2), c, DRAWMODE_ADDITIVE);
    image->BltMirror(&src, 0, 0, Rect(0, 0, 2, 2), c, DRAWMODE_NORMAL);
    image->StretchBlt(&src, Rect(0, 0, 4, 2), Rect(0, 0, 2, 2), Rect(0, 0, 4, 2), c, DRAWMODE_NORMAL, true);
    image->BltRotated(&src, 0, 0, Rect(0, 0, 2, 2), Rect(0, 0, 4, 2), c, DRAWMODE_NORMAL, 0.3, 1, 1);
    image->BltMatrix(&src, 2, 1, Matrix3(), Rect(0, 0, 4, 2), c, DRAWMODE_NORMAL, Rect(0, 0, 2, 2), false);
    const Span span{0, 0, 4};
    const std::uint8_t cover[4] = {255, 255, 255, 255};
    image->FillScanLinesWithCoverage(&span, 1, c, DRAWMODE_NORMAL, cover, 0, 0, 4, 0);
    ASSERT_EQ(odd->Lock(nullptr, &locked, DDLOCK_WAIT), DD_OK);
    bytes = static_cast<const std::uint8_t*>(locked.surface);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + locked.pitch * 2), before);
    odd->Unlock(nullptr);
    // Every call leaves the lock count at zero, and SurfacePixelFormatCode gives 0 for this
    // format.
    EXPECT_EQ(image->lockCount, 0);
    EXPECT_EQ(image->SurfacePixelFormatCode(), 0);
}

TEST_F(DDImageTest, CoverageSpansBlendOnTheSurfaceWhateverTheFlags)
{
    ASSERT_EQ(Start(16), RESULT_OK);
    // A colour-keyed image: other drawing would go to memory, coverage spans still use the surface.
    DDImage* image = MakeImage({0xFF000000, 0x00000000, 0xFF000000, 0xFF000000}, 4, 1);
    ASSERT_NE(image->GetSurface(), nullptr);
    WriteSurface(*image, {0x1234, 0x1234, 0x1234, 0x1234});
    const Span span{0, 0, 4};
    const std::uint8_t cover[4] = {0, 255, 127, 255};
    // Coverage 0 leaves pixel 0 untouched, while 255 and 127 blend white in by that weight,
    // checked for pixels 1 and 2.
    image->FillScanLinesWithCoverage(&span, 1, Color(255, 255, 255, 255), DRAWMODE_ADDITIVE, cover, 0, 0, 4, 0);
    const auto px = ReadSurface(*image);
    const std::uint32_t c = 0xF000 | 0x07C0 | 0x001E;  // place(255, m, 0) per mask
    // Per channel the old value weighs 256 - r and the colour c weighs r; the sum is shifted down
    // 8 and masked back to the channel.
    const auto blend = [c](std::uint32_t d, std::uint32_t r) {
        std::uint32_t v = 0;
        for (std::uint32_t m : {0xF800u, 0x07E0u, 0x001Fu})
            v |= ((((d & m) * (256 - r)) + ((c & m) * r)) >> 8) & m;
        return v;
    };
    EXPECT_EQ(px[0], 0x1234u);
    EXPECT_EQ(px[1], blend(0x1234, 255));
    EXPECT_EQ(px[2], blend(0x1234, 127));
    EXPECT_EQ(image->mBits, nullptr);
}

TEST_F(DDImageTest, MatrixBlitsDrawThroughTheRasterizerOnTheSurface)
{
    ASSERT_EQ(Start(16), RESULT_OK);
    DDImage* image = MakeImage(std::vector<std::uint32_t>(16 * 16, 0xFF000000), 16, 16);
    ASSERT_NE(image->GetSurface(), nullptr);
    // Sets up the rasterizer's tables before BltMatrix draws through it.
    SwRasterInitTable();
    MemoryImage src;
    const std::vector<std::uint32_t> white(8 * 8, 0xFFFFFFFF);
    src.SetBits(white.data(), 8, 8);
    // With the identity matrix at 8,8 the white source lights pixel 8,8 but not corner 0,0, and
    // the blit leaves the surface unlocked.
    image->BltMatrix(&src, 8, 8, Matrix3(), Rect(0, 0, 16, 16), gOpaqueWhite, DRAWMODE_NORMAL, Rect(0, 0, 8, 8), false);
    const auto px = ReadSurface(*image);
    EXPECT_NE(px[8 * 16 + 8], 0u);
    EXPECT_EQ(px[0], 0u);
    EXPECT_EQ(image->lockCount, 0);
}

}  // namespace
}  // namespace Vorn::DisplayTest
