/*
 * Tests sharing a picture or a text, and handing a picture to the desktop's clipboard tool. In the
 * share tests, hooks stand in for the desktop: they record what they are given and answer with
 * flags that a test can flip. A share copies the picture into a cache directory, saves a dated
 * copy in the pictures folder and offers it to the clipboard, then posts its result to the main
 * thread, so a test has to drain that queue before it can look. Folders, hooks and the headless
 * flag are shared state, set up and put back around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/frame/Application.h"
#include "engine/services/ImageClipboard.h"
#include "engine/services/Share.h"
#include "support/Fixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Binary, so that the bytes compare unchanged. A file that cannot be opened reads as an empty
// string.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class ShareTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        root = fs::temp_directory_path() / ("share-test-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "capture");
        // Comes first, so that it cannot undo the directories and hooks set after it.
        Share::Reset();
        Share::SetDirectory(root / "cache");
        // In order: copy text, open a URL, copy a picture. The lambdas hold `this`, so they must
        // not be called once the fixture is gone; TearDown resets Share for that reason.
        Share::SetPlatformHooks({
            [this](const std::string& text) {
                clipboard.push_back(text);
                return clipboardWorks;
            },
            [this](const std::string& url) {
                openedUrls.push_back(url);
                return true;
            },
            [this](const fs::path& png) {
                // Keeps the contents, not the path: the next share may overwrite the file under
                // the same name.
                pictures.push_back(ReadAll(png));
                return pictureClipboardWorks;
            },
        });
        Share::SetPicturesDirectory(root / "Pictures");
        Application::isHeadless = false;
    }
    void TearDown() override {
        Share::Reset();
        Application::isHeadless = false;
        // Runs what is still posted while the fixture and its folders exist.
        MainThread::Drain();
        fs::remove_all(root);
        EngineTest::TearDown();
    }

    fs::path Picture(const std::string& bytes, const std::string& name = "shot.png") {
        // Lies outside the cache directory, so a share has to copy it. The same name overwrites
        // the earlier picture.
        const fs::path p = root / "capture" / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }

    // Shares and returns the result once the main thread has run the callback.
    std::optional<ShareResult> ShareNow(const std::string& text, const std::string& file) {
        // The callback writes to this local by reference, so the queue is drained before
        // returning. Stays empty if no callback came.
        std::optional<ShareResult> result;
        Share::Open("Look", text, file, [&](const ShareResult& r) { result = r; });
        EXPECT_FALSE(result.has_value()) << "the result is posted, not called inside Open";
        MainThread::Drain();
        return result;
    }

    fs::path root;
    std::vector<std::string> clipboard, openedUrls, pictures;
    // The hooks read both flags when they are called, so a test may change them between shares.
    bool clipboardWorks = true;
    bool pictureClipboardWorks = true;
};

TEST_F(ShareTest, HeadlessSavesTheDatedCopyLogsAndTouchesNoClipboard) {
    Application::isHeadless = true;
    auto result = ShareNow("my score", Picture("png bytes").string());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, ShareOutcome::Logged);
    EXPECT_TRUE(openedUrls.empty());
    EXPECT_TRUE(clipboard.empty());
    EXPECT_TRUE(pictures.empty());
    ASSERT_FALSE(result->saved.empty());
    EXPECT_EQ(ReadAll(result->saved), "png bytes");
    // The log line names both copies: the cache file as a URL and the dated one as a path.
    const std::string expected = "share: subject \"Look\", text \"my score\", picture " +
                                 Share::FileUrl(root / "cache" / "shot.png") + ", saved as " + result->saved.string() +
                                 " (headless: no clipboard)";
    EXPECT_TRUE(Logged(expected)) << expected;
}

TEST_F(ShareTest, DesktopKeepsTheFileSavesADatedCopyAndPutsThePictureNotTheTextOnTheClipboard) {
    const fs::path source = Picture("first");
    auto result = ShareNow("my score", source.string());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, ShareOutcome::Shared);
    const fs::path copy = root / "cache" / "shot.png";
    // Both sides are made canonical, since the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(fs::weakly_canonical(result->file), fs::weakly_canonical(copy));
    EXPECT_EQ(ReadAll(copy), "first");
    EXPECT_TRUE(clipboard.empty()) << "what the user had on the clipboard is not replaced by the text";
    EXPECT_EQ(pictures, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(result->onClipboard);
    EXPECT_TRUE(openedUrls.empty()) << "no viewer pops up";
    ASSERT_EQ(result->saved.parent_path(), root / "Pictures");
    const std::string name = result->saved.filename().string();
    // The saved name starts with the subject, then the date, of which only the century is checked.
    EXPECT_EQ(name.rfind("Look 20", 0), 0u) << name;
    EXPECT_EQ(ReadAll(result->saved), "first");

    // A second share replaces the file in the cache and keeps both saved copies.
    Picture("second");
    // Same source path, new contents: the cache keeps one file under that name, while the dated
    // copy needs a new name even though the two shares are moments apart.
    auto again = ShareNow("again", source.string());
    ASSERT_TRUE(again);
    EXPECT_EQ(ReadAll(copy), "second");
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "cache"), fs::directory_iterator()), 1);
    EXPECT_NE(again->saved, result->saved);
    EXPECT_EQ(ReadAll(result->saved), "first");
    EXPECT_EQ(ReadAll(again->saved), "second");
}

TEST_F(ShareTest, AFileAlreadyInTheShareDirectoryStaysWhereItIs) {
    fs::create_directories(root / "cache");
    const fs::path inPlace = root / "cache" / "picture.png";
    std::ofstream(inPlace) << "pixels";
    auto result = ShareNow("", inPlace.string());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, ShareOutcome::Shared);
    EXPECT_EQ(fs::weakly_canonical(result->file), fs::weakly_canonical(inPlace));
    // Still one entry: the picture was not copied next to itself.
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "cache"), fs::directory_iterator()), 1);
}

TEST_F(ShareTest, APictureOnlySavedOrOnlyCopiedIsStillShared) {
    // Saving and copying are separate routes, and either one is enough for Shared. Here the
    // clipboard refuses and the saved copy remains.
    pictureClipboardWorks = false;
    auto saved = ShareNow("t", Picture("a").string());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->outcome, ShareOutcome::Shared);
    EXPECT_FALSE(saved->onClipboard);
    EXPECT_FALSE(saved->saved.empty());

    pictureClipboardWorks = true;
    // An empty path turns saving off, which leaves only the clipboard.
    Share::SetPicturesDirectory({});
    auto copied = ShareNow("t", Picture("b").string());
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->outcome, ShareOutcome::Shared);
    EXPECT_TRUE(copied->onClipboard);
    EXPECT_TRUE(copied->saved.empty());
}

TEST_F(ShareTest, FailuresAreReportedAndLogged) {
    struct Case {
        const char* name;
        std::string text;
        std::string file;
        bool clipboardWorks;
    } cases[] = {
        {"missing file", "text", "/nonexistent/dir/shot.png", true},
        {"nothing at all", "", "", true},
        {"text alone and no clipboard", "text", "", false},
        {"a picture neither saved nor copied", "text", "shot", false},
    };
    // By reference, because the "shot" marker is replaced below by the path of a real picture,
    // known only at run time.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        clipboardWorks = c.clipboardWorks;
        pictureClipboardWorks = c.clipboardWorks;
        if (c.file == "shot") {
            c.file = Picture("x").string();
            // The pictures folder cannot be made: a file is in its way.
            Share::SetPicturesDirectory(root / "capture" / "shot.png" / "Pictures");
        }
        openedUrls.clear();
        // Otherwise a message logged by an earlier case could satisfy the check below.
        Debug::ClearHistory();
        auto result = ShareNow(c.text, c.file);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->outcome, ShareOutcome::Failed);
        EXPECT_FALSE(result->message.empty());
        EXPECT_TRUE(Logged("share: " + result->message));
        EXPECT_TRUE(openedUrls.empty());
    }
}

TEST_F(ShareTest, TextAloneGoesToTheClipboard) {
    auto result = ShareNow("just words", "");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, ShareOutcome::Shared);
    // Only without a picture does the text go to the clipboard; next to a picture it is left out,
    // as the desktop test shows.
    EXPECT_EQ(clipboard, (std::vector<std::string>{"just words"}));
    EXPECT_TRUE(openedUrls.empty());
}

TEST_F(ShareTest, ThePicturesFolderIsTheUsersOwn) {
    struct Case {
        const char* what;
        const char* xdgPictures;  // null: unset
        std::string userDirs;     // user-dirs.dirs; empty: none
        fs::path expected;
    } cases[] = {
        {"the variable", "/srv/pics", "", "/srv/pics"},
        {"user-dirs.dirs", nullptr, "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", root / "home" / "Bilder"},
        {"the fallback", nullptr, "", root / "home" / "Pictures"},
    };
    const char* savedHome = std::getenv("HOME");
    // A copy, because setenv may invalidate the pointer that getenv returned; savedHome then only
    // tells whether HOME was set.
    const std::string home = savedHome ? savedHome : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew, so that the user-dirs.dirs of one case does not reach the fallback case.
        fs::remove_all(root / "config");
        fs::create_directories(root / "config");
        if (!c.userDirs.empty()) std::ofstream(root / "config" / "user-dirs.dirs") << c.userDirs;
        setenv("HOME", (root / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        if (c.xdgPictures) setenv("XDG_PICTURES_DIR", c.xdgPictures, 1);
        else unsetenv("XDG_PICTURES_DIR");
        EXPECT_EQ(Share::UserPicturesDirectory(), c.expected);
    }
    unsetenv("XDG_PICTURES_DIR");
    unsetenv("XDG_CONFIG_HOME");
    if (savedHome) setenv("HOME", home.c_str(), 1);
}

TEST_F(ShareTest, FileUrlsArePercentEncoded) {
    // Slashes stay, and other reserved characters turn into their byte in hex. The percent sign
    // must be encoded too, or a name holding %20 would decode to a space.
    EXPECT_EQ(Share::FileUrl("/tmp/a b%#?.png"), "file:///tmp/a%20b%25%23%3F.png");
    // Encoded byte by byte: the accented letter is two bytes in UTF-8, so it becomes two escapes,
    // in capital hex digits.
    EXPECT_EQ(Share::FileUrl("/tmp/\xc3\xa9t\xc3\xa9.png"), "file:///tmp/%C3%A9t%C3%A9.png");
    EXPECT_EQ(Share::FileUrl("/tmp/plain-name_1.png"), "file:///tmp/plain-name_1.png");
}

}  // namespace

namespace {

// The desktop's clipboard tool, played by a script that keeps what it was given.
TEST(ImageClipboardTest, HandsThePictureToTheDesktopsToolOrSaysWhyNot) {
    const fs::path dir = fs::temp_directory_path() / ("image-clipboard-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "bin");
    const fs::path png = dir / "shot.png";
    std::ofstream(png, std::ios::binary) << "picture bytes";
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // Copied before the environment changes; afterwards the raw pointers serve only to tell set
    // from unset.
    const std::string savedDisplay = display ? display : "", savedWayland = wayland ? wayland : "";
    // With no Wayland display and an X display named, xclip is the tool to look for.
    unsetenv("WAYLAND_DISPLAY");
    setenv("DISPLAY", ":99", 1);
    // PATH holds nothing but the empty bin folder, so an xclip installed on the machine is not
    // found and the first call must fail, naming the tool.
    setenv("PATH", (dir / "bin").c_str(), 1);

    std::string why;
    EXPECT_FALSE(engine::ImageClipboard::CopyPng(png, why));
    EXPECT_NE(why.find("xclip"), std::string::npos) << why;

    const fs::path tool = dir / "bin" / "xclip";
    // The script writes its arguments to one file and its standard input to another. It calls
    // /bin/cat by its full path because PATH no longer leads there.
    std::ofstream(tool) << "#!/bin/sh\necho \"$@\" > " << (dir / "args").string() << "\n/bin/cat > " << (dir / "got").string() << "\n";
    // Without the execute permission the script could not be started as a program.
    fs::permissions(tool, fs::perms::owner_all);
    why.clear();
    EXPECT_TRUE(engine::ImageClipboard::CopyPng(png, why)) << why;
    EXPECT_EQ(ReadAll(dir / "got"), "picture bytes");
    // The final newline comes from the script's echo.
    EXPECT_EQ(ReadAll(dir / "args"), "-selection clipboard -target image/png -in\n");

    setenv("PATH", savedPath.c_str(), 1);
    if (display) setenv("DISPLAY", savedDisplay.c_str(), 1);
    else unsetenv("DISPLAY");
    // Needs no else: the variable was already removed above.
    if (wayland) setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
    fs::remove_all(dir);
}

}  // namespace
