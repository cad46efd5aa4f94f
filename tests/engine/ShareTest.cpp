#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/frame/Application.h"
#include "engine/services/Share.h"
#include "support/Fixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class ShareTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = fs::temp_directory_path() / ("share-test-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "capture");
        Share::Reset();
        Share::SetDirectory(root / "cache");
        Share::SetPlatformHooks({
            [this](const std::string& text) {
                clipboard.push_back(text);
                return clipboardWorks;
            },
            [this](const std::string& url) {
                openedUrls.push_back(url);
                return true;
            },
        });
        Application::isHeadless = false;
    }
    void TearDown() override {
        Share::Reset();
        Application::isHeadless = false;
        MainThread::Drain();
        fs::remove_all(root);
        EngineTest::TearDown();
    }

    fs::path Picture(const std::string& bytes, const std::string& name = "shot.png") {
        const fs::path p = root / "capture" / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }

    // Shares and returns the result once the main thread has run the callback.
    std::optional<ShareResult> ShareNow(const std::string& text, const std::string& file) {
        std::optional<ShareResult> result;
        Share::Open("Look", text, file, [&](const ShareResult& r) { result = r; });
        EXPECT_FALSE(result.has_value()) << "the result is posted, not called inside Open";
        MainThread::Drain();
        return result;
    }

    fs::path root;
    std::vector<std::string> clipboard, openedUrls;
    bool clipboardWorks = true;
};

TEST_F(ShareTest, HeadlessLogsWhatItWouldDoAndOpensNothing) {
    Application::isHeadless = true;
    auto result = ShareNow("my score", Picture("png bytes").string());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, ShareOutcome::Logged);
    EXPECT_TRUE(openedUrls.empty());
    EXPECT_TRUE(clipboard.empty());
    const std::string expected = "share: subject \"Look\", text \"my score\" to the clipboard, open " +
                                 Share::FileUrl(root / "cache" / "shot.png") + " (headless: nothing opened)";
    EXPECT_TRUE(Logged(expected)) << expected;
}

TEST_F(ShareTest, DesktopCopiesTheFilePutsTheTextOnTheClipboardAndOpensTheCopy) {
    const fs::path source = Picture("first");
    auto result = ShareNow("my score", source.string());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, ShareOutcome::Shared);
    const fs::path copy = root / "cache" / "shot.png";
    EXPECT_EQ(fs::weakly_canonical(result->file), fs::weakly_canonical(copy));
    EXPECT_EQ(ReadAll(copy), "first");
    EXPECT_EQ(clipboard, (std::vector<std::string>{"my score"}));
    EXPECT_EQ(openedUrls, (std::vector<std::string>{Share::FileUrl(copy)}));

    // A second share replaces the copy, so only the newest picture is there.
    Picture("second");
    ShareNow("again", source.string());
    EXPECT_EQ(ReadAll(copy), "second");
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "cache"), fs::directory_iterator()), 1);
}

TEST_F(ShareTest, AFileAlreadyInTheShareDirectoryIsOpenedWhereItIs) {
    fs::create_directories(root / "cache");
    const fs::path inPlace = root / "cache" / "picture.png";
    std::ofstream(inPlace) << "pixels";
    auto result = ShareNow("", inPlace.string());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, ShareOutcome::Shared);
    EXPECT_TRUE(clipboard.empty()) << "no text, nothing for the clipboard";
    EXPECT_EQ(openedUrls, (std::vector<std::string>{Share::FileUrl(inPlace)}));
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
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        clipboardWorks = c.clipboardWorks;
        openedUrls.clear();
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
    EXPECT_EQ(clipboard, (std::vector<std::string>{"just words"}));
    EXPECT_TRUE(openedUrls.empty());
}

TEST_F(ShareTest, FileUrlsArePercentEncoded) {
    EXPECT_EQ(Share::FileUrl("/tmp/a b%#?.png"), "file:///tmp/a%20b%25%23%3F.png");
    EXPECT_EQ(Share::FileUrl("/tmp/\xc3\xa9t\xc3\xa9.png"), "file:///tmp/%C3%A9t%C3%A9.png");
    EXPECT_EQ(Share::FileUrl("/tmp/plain-name_1.png"), "file:///tmp/plain-name_1.png");
}

}  // namespace
