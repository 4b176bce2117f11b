/*
 * Loads the records that a manifest describes and keeps what each load produced: shared image
 * references and font objects in maps keyed by record, and sound ids inside the sound records
 * themselves. Loading runs group by group. BeginGroupLoad fixes the group's list and a cursor, and
 * each LoadNextPending call loads one record until the list ends or the first error occurs;
 * RaiseError keeps that error's text. ReleaseRecord undoes one load and serves both group
 * unloading and the destructor. The Find methods turn a missing or unloaded id into a
 * ResourceManagerException.
 */
#include "engine/resources/ResourceManager.h"

#include <cstdint>
#include <memory>

#include "engine/graphics/DDImage.h"
#include "engine/graphics/ImageLib.h"
#include "engine/graphics/ImageSet.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/resources/ImageFont.h"
#include "engine/resources/SysFont.h"
#include "engine/sound/SoundManager.h"
#include "engine/util/Common.h"

namespace Vorn {

namespace {

// The compose colour that is restored after every image load, so a record's alphacolor affects
// only its own load.
constexpr int kNormalAlphaComposeColor = 0xFFFFFF;
// The longest tag text a font record passes on; the rest of its tags attribute is dropped.
constexpr std::size_t kMaxTagText = 1023;
// A font path with this prefix names another font record by id instead of a file.
const std::string kRefPrefix = "!ref:";

// Each alpha file pixel's low byte becomes the alpha of the image pixel at (x0 + x, y0 + y).
void CopyAlpha(const ImageLib::Image& alpha, std::uint32_t* bits, int pitch, int x0, int y0)
{
    // pitch is the image's row length in pixels. The caller keeps the alpha block inside the
    // image, because this loop checks no bounds.
    for (int y = 0; y < alpha.height; ++y) {
        for (int x = 0; x < alpha.width; ++x) {
            std::uint32_t& pixel = bits[(y0 + y) * pitch + x0 + x];
            // Only the top byte of the image pixel changes; its three colour bytes are kept.
            pixel = (alpha.bits[y * alpha.width + x] << 24) | (pixel & 0xFFFFFF);
        }
    }
}

}  // namespace

ResourceManager::ResourceManager(ResourceHost* app) : mApp(app) {}

ResourceManager::~ResourceManager()
{
    // The records belong to the manifest base class and are deleted after this body runs, so each
    // one is released here while it still exists.
    for (ResMap* map : {&mImageMap, &mSoundMap, &mFontMap})
        for (auto& entry : *map)
            ReleaseRecord(entry.second);
}

bool ResourceManager::IsLoaded(const BaseRes* res) const
{
    // Each kind keeps its loaded state in a different place: a sound in its own id, fonts and
    // images in this class's maps.
    switch (res->kind) {
    case RES_SOUND:
        return static_cast<const SoundRes*>(res)->soundId != -1;
    case RES_FONT: {
        const auto found = mLoadedFonts.find(res);
        return found != mLoadedFonts.end() && found->second.font != nullptr;
    }
    default: {
        const auto found = mLoadedImages.find(res);
        return found != mLoadedImages.end() && found->second.GetImage() != nullptr;
    }
    }
}

void ResourceManager::ReleaseRecord(BaseRes* res)
{
    res->ReleaseData();
    switch (res->kind) {
    case RES_SOUND: {
        auto* sound = static_cast<SoundRes*>(res);
        if (sound->soundId >= 0) {
            if (SoundManager* sounds = mApp ? mApp->GetSoundManager() : nullptr)
                sounds->UnloadSound(sound->soundId);
            // The id goes back to -1 even without a host or sound manager, so the record counts as
            // unloaded either way.
            sound->soundId = -1;
        }
        break;
    }
    case RES_FONT: {
        const auto found = mLoadedFonts.find(res);
        if (found != mLoadedFonts.end()) {
            // The font and, for a font built from an image, its glyph image are owned here and are
            // freed together.
            delete found->second.font;
            delete found->second.fontImage;
            mLoadedFonts.erase(found);
        }
        break;
    }
    default:
        // Dropping the map's shared reference is the whole release of an image record.
        mLoadedImages.erase(res);
        break;
    }
}

void ResourceManager::BeginGroupLoad(const std::string& group)
{
    mErrorText.clear();
    mHasError = false;
    // operator[] creates an empty list for an unknown group, so loading such a group loads nothing
    // and succeeds.
    mLoadList = &mGroupMap[group];
    mLoadCursor = mLoadList->begin();
}

bool ResourceManager::LoadNextPending()
{
    if (mHasError || mLoadList == nullptr)
        return false;
    while (mLoadCursor != mLoadList->end()) {
        // The cursor moves past the record before it loads, so a failing record is not retried.
        // After a failure, mHasError stops further calls until the next BeginGroupLoad.
        BaseRes* res = *mLoadCursor++;
        // Program-made records get no file load, and records already loaded through another group
        // are skipped.
        if (res->programMade || IsLoaded(res))
            continue;
        switch (res->kind) {
        case RES_SOUND:
            // One record per call: its load result is returned, so a failure ends a LoadGroup loop
            // at once.
            return LoadSoundRecord(static_cast<SoundRes*>(res));
        case RES_FONT:
            return LoadFontRecord(static_cast<FontRes*>(res));
        default:
            return LoadImageRecord(static_cast<ImageRes*>(res));
        }
    }
    return false;
}

void ResourceManager::OnRecordLoaded(BaseRes*) {}

bool ResourceManager::LoadGroup(const std::string& group)
{
    mErrorText.clear();
    mHasError = false;
    BeginGroupLoad(group);
    while (LoadNextPending()) {
    }
    // A group is marked as loaded only when every record loaded without error.
    if (mHasError)
        return false;
    mLoadedGroups.insert(group);
    return true;
}

bool ResourceManager::HasLoadedGroup(const std::string& group) const
{
    return mLoadedGroups.count(group) != 0;
}

void ResourceManager::UnloadGroupInMap(ResMap& map, const std::string& group)
{
    // An empty group name matches every record. Records stay in their maps; only their loaded data
    // goes.
    for (auto& entry : map)
        if (group.empty() || entry.second->group == group)
            ReleaseRecord(entry.second);
}

void ResourceManager::UnloadGroup(const std::string& group)
{
    UnloadGroupInMap(mImageMap, group);
    UnloadGroupInMap(mSoundMap, group);
    UnloadGroupInMap(mFontMap, group);
    mLoadedGroups.erase(group);
}

int ResourceManager::CountGroupRecords(const std::string& group, const ResMap& map) const
{
    // Unlike a named group, the empty name also counts program-made records.
    if (group.empty())
        return static_cast<int>(map.size());
    int count = 0;
    for (const auto& entry : map)
        if (entry.second->group == group && !entry.second->programMade)
            ++count;
    return count;
}

int ResourceManager::CountGroupResources(const std::string& group) const
{
    return CountGroupImages(group) + CountGroupSounds(group) + CountGroupFonts(group);
}

bool ResourceManager::LoadImageRecord(ImageRes* res)
{
    // ImageLib reads this global while the image is created. It is put back right after, before
    // any return.
    ImageLib::AlphaComposeColor = static_cast<int>(res->alphaColor);
    bool created = false;
    SharedImageRef ref = GetImageSet().GetSharedImage(res->path, res->variant, &created);
    ImageLib::AlphaComposeColor = kNormalAlphaComposeColor;

    MemoryImage* image = ref.GetDDImage();
    if (image == nullptr)
        return RaiseError(StrFormat("Failed to load image: %s", res->path.c_str()));
    // Alpha files are merged only into an image that this call created, so an image already in the
    // set is not altered a second time.
    if (created) {
        if (!res->alphaImage.empty() && !ApplyAlphaImage(res, image))
            return false;
        if (!res->alphaGridImage.empty() && !ApplyGridAlphaImage(res, image))
            return false;
    }

    image->CommitBits();
    // The reference is stored before the flags are applied, and from here on the record counts as
    // loaded.
    mLoadedImages[res] = ref;
    image->purgeBits = res->purgeBits;

    auto* surfaceImage = dynamic_cast<DDImage*>(image);
    // A surface is requested only for an image without alpha, and such an image also drops its
    // bits.
    if (res->ddSurface) {
        image->CommitBits();
        if (!image->hasAlpha && surfaceImage != nullptr) {
            surfaceImage->wantDDSurface = true;
            image->purgeBits = true;
        }
    }
    // When a surface already exists, palettizing is only requested for later; otherwise the bits
    // are palettized now.
    if (res->palletize) {
        if (surfaceImage != nullptr && surfaceImage->surface != nullptr)
            image->wantPalettize = true;
        else
            image->Palletize();
    }
    if (res->a4r4g4b4)
        image->d3dFlags |= 4;
    if (res->a8r8g8b8)
        image->d3dFlags |= 8;
    if (res->minSubdivide)
        image->d3dFlags |= 1;
    if (res->anim.animType != ANIM_NONE) {
        delete image->animInfo;
        image->animInfo = new AnimInfo(res->anim);
    }
    image->numRows = res->rows;
    image->numCols = res->cols;
    if (image->purgeBits)
        image->PurgeBits();

    OnRecordLoaded(res);
    return true;
}

bool ResourceManager::ApplyAlphaImage(ImageRes* res, MemoryImage* image)
{
    std::unique_ptr<ImageLib::Image> alpha(ImageLib::GetImage(res->alphaImage, true));
    if (!alpha)
        return RaiseError(StrFormat("Failed to load image: %s", res->alphaImage.c_str()));
    // Example: a 64x32 image needs a 64x32 alpha file.
    if (alpha->width != image->width || alpha->height != image->height)
        return RaiseError(StrFormat("AlphaImage size mismatch between %s and %s", res->path.c_str(),
                                    res->alphaImage.c_str()));
    CopyAlpha(*alpha, image->GetBits(), image->width, 0, 0);
    image->BitsChanged();
    return true;
}

bool ResourceManager::ApplyGridAlphaImage(ImageRes* res, MemoryImage* image)
{
    std::unique_ptr<ImageLib::Image> alpha(ImageLib::GetImage(res->alphaGridImage, true));
    if (!alpha)
        return RaiseError(StrFormat("Failed to load image: %s", res->alphaGridImage.c_str()));
    const int cols = res->cols;
    const int rows = res->rows;
    // Checking cols and rows first keeps the divisions from dividing by zero. Example: a 200x100
    // image with 4 columns and 2 rows needs a 50x50 alpha file, copied to the 8 cells at (col*50,
    // row*50). With 3 columns, 200/3 is 66, so only a 66-pixel-wide file passes.
    if (cols < 1 || rows < 1 || alpha->width != image->width / cols || alpha->height != image->height / rows)
        return RaiseError(StrFormat("GridAlphaImage size mismatch between %s and %s", res->path.c_str(),
                                    res->alphaGridImage.c_str()));
    std::uint32_t* bits = image->GetBits();
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col)
            CopyAlpha(*alpha, bits, image->width, col * alpha->width, row * alpha->height);
    image->BitsChanged();
    return true;
}

bool ResourceManager::LoadSoundRecord(SoundRes* res)
{
    SoundManager* sounds = mApp ? mApp->GetSoundManager() : nullptr;
    if (sounds == nullptr)
        return RaiseError(StrFormat("Failed to load sound: %s", res->path.c_str()));
    const int id = sounds->FindFreeSoundId();
    // A negative id means the manager has no free slot.
    if (id < 0)
        return RaiseError("Out of free sound ids");
    if (!sounds->LoadSoundAt(static_cast<unsigned>(id), res->path))
        return RaiseError(StrFormat("Failed to load sound: %s", res->path.c_str()));
    // A negative volume leaves the manager's default volume, and a pan of 0 is not sent.
    if (res->volume >= 0)
        sounds->SetSoundDefaultVolume(static_cast<unsigned>(id), res->volume);
    if (res->pan != 0)
        sounds->SetSoundDefaultPan(static_cast<unsigned>(id), res->pan);
    // The id is stored only after the load succeeds, so a failed sound still counts as unloaded.
    res->soundId = id;
    OnRecordLoaded(res);
    return true;
}

bool ResourceManager::LoadFontRecord(FontRes* res)
{
    LoadedFont loaded;
    // There are four kinds: a system font, an image font built on an image attribute, an image
    // font read from the path, and a clone of another font record.
    if (res->sysFont) {
        // Older systems draw bold by drawing twice; the face itself stays normal there.
        const bool simulate = IsWin9x();
        auto* font = new SysFont(res->path, res->size, simulate ? false : res->bold, res->italic, res->underline);
        if (simulate)
            font->simulateBold = res->bold;
        font->drawShadow = res->shadow;
        loaded.font = font;
    } else if (!res->imagePath.empty()) {
        // The image is kept in the LoadedFont so that it is freed together with the font.
        loaded.fontImage = GetImageSet().GetImage(res->imagePath, true);
        if (loaded.fontImage == nullptr)
            return RaiseError(StrFormat("Failed to load image: %s", res->imagePath.c_str()));
        loaded.font = new ImageFont(loaded.fontImage, res->path);
    } else if (!res->path.starts_with(kRefPrefix)) {
        loaded.font = new ImageFont(mApp, res->path);
    } else {
        // The referenced font is looked up by the id text as written, with no id prefix. It must
        // already be loaded, so its record has to load earlier in this group or in an earlier
        // group.
        const std::string id = res->path.substr(kRefPrefix.size());
        Font* source = FindFontById(id);
        if (source == nullptr)
            return RaiseError("Ref font not found: " + id);
        loaded.font = source->Clone();
    }

    // Every image font is checked here, a clone included. A font whose data did not load is freed
    // together with its image.
    if (auto* imageFont = dynamic_cast<ImageFont*>(loaded.font)) {
        if (imageFont->fontData == nullptr || !imageFont->fontData->loaded) {
            delete loaded.font;
            delete loaded.fontImage;
            return RaiseError(StrFormat("Failed to load font: %s", res->path.c_str()));
        }
        if (!res->tags.empty()) {
            const std::string tags = res->tags.substr(0, kMaxTagText);
            std::size_t start = 0;
            while (start < tags.size()) {
                // Tags split at commas and blanks, and empty pieces are skipped. Example: "bold,
                // shadow" gives "bold" and "shadow".
                const std::size_t end = tags.find_first_of(", \r\n\t", start);
                const std::string tag = tags.substr(start, end == std::string::npos ? std::string::npos : end - start);
                if (!tag.empty())
                    imageFont->InsertTag(tag);
                if (end == std::string::npos)
                    break;
                start = end + 1;
            }
            // Layers are ensured only when the record names tags.
            imageFont->EnsureLayers();
        }
    }

    mLoadedFonts[res] = loaded;
    OnRecordLoaded(res);
    return true;
}

void ResourceManager::ThrowNotFound(const char* format, const std::string& id)
{
    // RaiseError keeps an earlier error's text, so the exception carries the first error rather
    // than this one.
    RaiseError(StrFormat(format, id.c_str()));
    throw ResourceManagerException(mErrorText);
}

SharedImageRef ResourceManager::FindImageOrThrow(const std::string& id)
{
    const auto found = mImageMap.find(id);
    if (found != mImageMap.end()) {
        const auto loaded = mLoadedImages.find(found->second);
        if (loaded != mLoadedImages.end() && loaded->second.GetImage() != nullptr)
            return loaded->second;
        // A program-made record with no image gives an empty reference only while allowProgramMade
        // is set; otherwise it throws like an unknown id.
        if (found->second->programMade && allowProgramMade)
            return SharedImageRef();
    }
    ThrowNotFound("Image resource not found: %s", id);
}

int ResourceManager::FindSoundOrThrow(const std::string& id)
{
    const auto found = mSoundMap.find(id);
    if (found != mSoundMap.end()) {
        const auto* sound = static_cast<const SoundRes*>(found->second);
        if (sound->soundId != -1)
            return sound->soundId;
        // -1 stands for a program-made sound that has no id yet.
        if (sound->programMade && allowProgramMade)
            return -1;
    }
    ThrowNotFound("Sound resource not found: %s", id);
}

Font* ResourceManager::FindFontOrThrow(const std::string& id)
{
    const auto found = mFontMap.find(id);
    if (found != mFontMap.end()) {
        if (Font* font = FindFontById(id))
            return font;
        if (found->second->programMade && allowProgramMade)
            return nullptr;
    }
    ThrowNotFound("Font resource not found: %s", id);
}

Font* ResourceManager::FindFontById(const std::string& id)
{
    const auto found = mFontMap.find(id);
    if (found == mFontMap.end())
        return nullptr;
    const auto loaded = mLoadedFonts.find(found->second);
    // A font record that has not loaded has no entry in mLoadedFonts.
    return loaded == mLoadedFonts.end() ? nullptr : loaded->second.font;
}

bool LoadResourceManifest(ResourceManager& manager)
{
    if (manager.ReadManifest(kResourceManifestFile))
        return true;
    ShowResourceError(manager);
    return false;
}

void ShowResourceError(ResourceManager& manager)
{
    if (ResourceHost* host = manager.Host())
        host->PopupA(manager.ErrorText());
}

}  // namespace Vorn
