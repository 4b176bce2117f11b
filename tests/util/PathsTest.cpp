/*
 * Tests the path helpers that split, join and resolve file names written with either slash, the
 * folder helpers that create and delete trees on disk, and the per-user data folder found through
 * XDG_DATA_HOME and HOME. The disk tests work inside a TempFolder made by mkdtemp, which is
 * removed with all its contents when the test ends. The AppDataFolder fixture saves both
 * environment variables in SetUp and restores them in TearDown, because setenv changes them for
 * the whole process, and it also clears the stored app data folder.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/util/Common.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder under the system temp folder, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable buffer, which
        // pattern.data() gives.
        std::string pattern = (fs::temp_directory_path() / "vorn-util-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    // With an error_code, remove_all reports failure instead of throwing, and a destructor must
    // not throw.
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

// Opening the ofstream creates the file, and the one byte keeps it from being empty.
void Touch(const fs::path& file) {
    std::ofstream(file) << "x";
}

TEST(PathNames, SplittingAndSlashes) {
    // With true, the extension after the last dot is dropped, so "a.b.png" keeps "a.b". A dot in a
    // folder name is not taken as an extension, and a path that ends in a separator has an empty
    // name.
    EXPECT_EQ(Vorn::GetFileName("data\\img\\a.b.png", true), "a.b");
    EXPECT_EQ(Vorn::GetFileName("data\\img\\a.b.png", false), "a.b.png");
    EXPECT_EQ(Vorn::GetFileName("x.png", false), "x.png");
    EXPECT_EQ(Vorn::GetFileName("x.png", true), "x");
    EXPECT_EQ(Vorn::GetFileName("dir.d/file", true), "file");
    EXPECT_EQ(Vorn::GetFileName("dir/", false), "");

    // With true, the folder keeps its trailing separator. A bare file name has no folder.
    EXPECT_EQ(Vorn::GetFileDir("a/b/c.txt", true), "a/b/");
    EXPECT_EQ(Vorn::GetFileDir("a/b\\c.txt", false), "a/b");
    EXPECT_EQ(Vorn::GetFileDir("c.txt", true), "");

    // Each call removes only one trailing separator.
    EXPECT_EQ(Vorn::RemoveTrailingSlash("a/b//"), "a/b/");
    EXPECT_EQ(Vorn::RemoveTrailingSlash("a\\"), "a");
    EXPECT_EQ(Vorn::RemoveTrailingSlash(""), "");
    // The flag picks a backslash over a slash. A string that already ends in either, or an empty
    // string, comes back unchanged.
    EXPECT_EQ(Vorn::AddTrailingSlash("a", true), "a\\");
    EXPECT_EQ(Vorn::AddTrailingSlash("a", false), "a/");
    EXPECT_EQ(Vorn::AddTrailingSlash("a\\", false), "a\\");
    EXPECT_EQ(Vorn::AddTrailingSlash("", false), "");
}

TEST(PathNames, ResolveRelativePath) {
    struct Case {
        const char* path;
        const char* base;
        const char* expected;
    };
    // Leading "." and ".." parts are used up against the base, and each ".." drops the base's last
    // folder. A ".." that reaches the start of a relative base is kept, and a root stays the root.
    // Paths that start with a slash or a drive letter come back as they are, and a base without a
    // trailing separator gets one. For example, "../../x.png" in "a/b/" drops b, then a, and
    // leaves "x.png".
    const Case cases[] = {
        {"..\\images\\x.png", "C:\\game\\fonts\\", "C:\\game\\images\\x.png"},
        {"img/x.png", "fonts", "fonts/img/x.png"},
        {"./a/../b.png", "fonts/", "fonts/a/../b.png"}, // only leading components resolve
        {"../../x.png", "a/b/", "x.png"},
        {"../x.png", "../", "../../x.png"},
        {"/abs/x.png", "fonts/", "/abs/x.png"},
        {"x.png", "fonts", "fonts/x.png"},
        {"D:\\x.png", "fonts", "D:\\x.png"},
        {"a\\x.png", "fonts/", "fonts\\a\\x.png"}, // a backslash anywhere picks backslashes
        {"../x.png", "", "../x.png"},
        {"../x.png", "/", "/x.png"}, // the root has no parent
        {"../../x.png", "C:\\", "C:\\x.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Vorn::ResolveRelativePath(c.path, c.base), c.expected) << c.path << " in " << c.base;
    }
}

// The path mixes a slash and a backslash, and both must split folders. The second call shows that
// an existing tree is not an error.
TEST(Folders, MakeDirectoriesCreatesEveryLevelAndAcceptsBackslashes) {
    TempFolder temp;
    const std::string nested = temp.path.string() + "/one\\two/three";
    Vorn::MakeDirectories(nested);
    EXPECT_TRUE(fs::is_directory(temp.path / "one" / "two" / "three"));
    Vorn::MakeDirectories(nested); // existing folders are fine
    EXPECT_TRUE(fs::is_directory(temp.path / "one" / "two" / "three"));
}

// A trailing slash on the tree is accepted. A missing folder and the root both return false.
TEST(Folders, DeleteTreeRemovesEverythingBelow) {
    TempFolder temp;
    const fs::path root = temp.path / "tree";
    fs::create_directories(root / "sub" / "deeper");
    Touch(root / "a.txt");
    Touch(root / "sub" / "b.txt");
    Touch(root / "sub" / "deeper" / "c.txt");
    EXPECT_TRUE(Vorn::DeleteTree(root.string() + "/"));
    EXPECT_FALSE(fs::exists(root));

    EXPECT_FALSE(Vorn::DeleteTree((temp.path / "missing").string()));
    EXPECT_FALSE(Vorn::DeleteTree("/"));
}

// Links inside the tree are removed as links, so the folder and the file they point to survive.
TEST(Folders, DeleteTreeNeverFollowsSymbolicLinks) {
    TempFolder temp;
    const fs::path outside = temp.path / "outside";
    fs::create_directories(outside / "keep-dir");
    Touch(outside / "keep.txt");

    const fs::path root = temp.path / "tree";
    fs::create_directories(root);
    fs::create_directory_symlink(outside, root / "dir-link");
    fs::create_symlink(outside / "keep.txt", root / "file-link");

    EXPECT_TRUE(Vorn::DeleteTree(root.string()));
    EXPECT_FALSE(fs::exists(root));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    EXPECT_TRUE(fs::is_directory(outside / "keep-dir"));

    // A link given as the tree itself (with or without a trailing slash) is not walked either.
    fs::create_directory_symlink(outside, temp.path / "top-link");
    // A link given as the tree itself returns false and leaves its target in place.
    EXPECT_FALSE(Vorn::DeleteTree((temp.path / "top-link").string() + "/"));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
}

class AppDataFolder : public ::testing::Test {
protected:
    void SetUp() override {
        SaveVariable("XDG_DATA_HOME", savedXdg);
        SaveVariable("HOME", savedHome);
    }
    void TearDown() override {
        RestoreVariable("XDG_DATA_HOME", savedXdg);
        RestoreVariable("HOME", savedHome);
        Vorn::SetAppDataFolder("");
    }

    // nullopt records that the variable was unset, so RestoreVariable unsets it again instead of
    // setting it to an empty string.
    static void SaveVariable(const char* name, std::optional<std::string>& saved) {
        const char* value = std::getenv(name);
        saved = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }
    static void RestoreVariable(const char* name, const std::optional<std::string>& saved) {
        if (saved) {
            setenv(name, saved->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    // Keeps the permission bits plus the setuid, setgid and sticky bits, so a result of 0700 also
    // proves that none of those are set. If stat fails, info stays zeroed and the mode reads as 0.
    static mode_t ModeOf(const fs::path& path) {
        struct stat info {};
        stat(path.c_str(), &info);
        return info.st_mode & 07777;
    }

    std::optional<std::string> savedXdg;
    std::optional<std::string> savedHome;
    // Being a member, the folder is made fresh for each test and removed after TearDown.
    TempFolder temp;
};

TEST_F(AppDataFolder, IsPrivateToTheUserUnderTheXdgDataHome) {
    // With an absolute XDG_DATA_HOME, the folder is XDG_DATA_HOME/Maker/Product/, and both new
    // levels are created with mode 0700.
    setenv("XDG_DATA_HOME", (temp.path / "xdg").c_str(), 1);
    const std::string folder = Vorn::MakeUserDataFolder("Maker", "Product");
    EXPECT_EQ(folder, (temp.path / "xdg" / "Maker" / "Product").string() + "/");
    EXPECT_EQ(ModeOf(temp.path / "xdg" / "Maker" / "Product"), 0700u);
    EXPECT_EQ(ModeOf(temp.path / "xdg" / "Maker"), 0700u);

    // An existing folder with wider rights is narrowed; nothing ever widens it.
    chmod((temp.path / "xdg" / "Maker" / "Product").c_str(), 0777);
    // Called again on an existing folder with mode 0777, it narrows the folder back to 0700 and
    // returns the same path. GrantEveryoneAccess then returns false and leaves the mode as it is.
    EXPECT_EQ(Vorn::MakeUserDataFolder("Maker", "Product"), folder);
    EXPECT_EQ(ModeOf(temp.path / "xdg" / "Maker" / "Product"), 0700u);
    EXPECT_FALSE(Vorn::GrantEveryoneAccess(folder));
    EXPECT_EQ(ModeOf(temp.path / "xdg" / "Maker" / "Product"), 0700u);
}

TEST_F(AppDataFolder, FallsBackToLocalShareAndKeepsATrailingSeparator) {
    // With XDG_DATA_HOME unset, the folder falls back to HOME/.local/share, and the returned
    // string ends in a separator.
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", temp.path.c_str(), 1);
    const std::string folder = Vorn::MakeUserDataFolder("M", "P");
    EXPECT_EQ(folder, (temp.path / ".local" / "share" / "M" / "P").string() + "/");
    EXPECT_TRUE(fs::is_directory(folder));

    // A relative XDG_DATA_HOME is ignored, so the same folder under HOME is returned.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(Vorn::MakeUserDataFolder("M", "P"), folder);

    // The folder is empty until set. SetAppDataFolder adds a missing trailing slash and keeps an
    // existing one.
    EXPECT_EQ(Vorn::GetAppDataFolder(), "");
    Vorn::SetAppDataFolder("/data/x");
    EXPECT_EQ(Vorn::GetAppDataFolder(), "/data/x/");
    Vorn::SetAppDataFolder(folder);
    EXPECT_EQ(Vorn::GetAppDataFolder(), folder);
}

} // namespace
