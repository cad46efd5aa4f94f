/*
 * Feeds addresses to OpenUrl while a platform hook notes them down in place of a browser, so a
 * test sees both the answer and what got through. Refusal gives an empty string for an allowed
 * address; a refused one must not arrive at the hook. The hook and the headless flag outlive a
 * single test, so the fixture sets them before each test and puts them back after.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/frame/Application.h"
#include "engine/services/OpenUrl.h"
#include "support/Fixture.h"

using namespace engine;

namespace {

class OpenUrlTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Application::isHeadless = false;
        OpenUrl::SetPlatformHook([this](const std::string& url) {
            opened.push_back(url);
            return hookAnswer;
        });
    }
    void TearDown() override {
        // The hook holds this fixture's address, so it has to be removed before the fixture is
        // destroyed.
        OpenUrl::SetPlatformHook({});
        Application::isHeadless = false;
        EngineTest::TearDown();
    }
    std::vector<std::string> opened;
    bool hookAnswer = true;
};

TEST_F(OpenUrlTest, RefusesEverythingButPlainHttpAndHttps) {
    // Grouped as other schemes, blanks and control characters, non-ASCII bytes, missing slashes or
    // host, and bad ports: 99999 is above 65535, the highest port.
    const std::string refused[] = {
        "",
        "ftp://example.com/file",
        "javascript:alert(1)",
        "file:///etc/passwd",
        "mailto:someone@example.com",
        "http://a b",
        " http://example.com",
        "http://example.com/\n",
        std::string("http://exam\x01ple.com"),
        "http://example.com/\x7f",
        "http://ex\xc3\xa9mple.com",
        "http:example.com",
        "http:/example.com",
        "http://",
        "http:///path",
        "http://host:99999/",
        "http://host:port/",
        "http://host:/",
        "http://[::1/",
        "http://example.com/<script>",
        "http://example.com\\@evil.com",
        "1http://example.com",
        "://example.com",
        "example.com",
    };
    for (const auto& url : refused) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(OpenUrl::Refusal(url).empty());
        EXPECT_FALSE(OpenUrl::Open(url));
    }
    EXPECT_TRUE(opened.empty()) << "a refused address never reaches the platform";
    EXPECT_GT(LogCount("open url refused: scheme not allowed: javascript"), 0);
}

TEST_F(OpenUrlTest, AcceptsHttpAndHttpsAddresses) {
    const std::vector<std::string> accepted = {
        "http://example.com",
        "https://example.com/path?q=1&r=a%20b#frag",
        "HTTPS://Example.com:8443/",
        "http://[::1]:8080/",
        "https://user@example.com/",
        "http://127.0.0.1/",
    };
    for (const auto& url : accepted) {
        SCOPED_TRACE(url);
        EXPECT_EQ(OpenUrl::Refusal(url), "");
        EXPECT_TRUE(OpenUrl::Open(url));
    }
    // Comparing the whole list shows that addresses arrive once, in order and unchanged: the
    // upper-case scheme keeps its capitals.
    EXPECT_EQ(opened, accepted);
}

TEST_F(OpenUrlTest, HeadlessRunsLogTheAddressAndOpenNothing) {
    Application::isHeadless = true;
    // Headless counts as success, though the hook is not called.
    EXPECT_TRUE(OpenUrl::Open("https://example.com/page"));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(Logged("open url: https://example.com/page"));
}

TEST_F(OpenUrlTest, APlatformThatCannotOpenOrIsMissingGivesFalse) {
    hookAnswer = false;
    EXPECT_FALSE(OpenUrl::Open("https://example.com/"));
    // One entry proves the hook ran, so the false came from its own answer.
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(Logged("open url: the system could not open https://example.com/"));

    OpenUrl::SetPlatformHook({});
    EXPECT_FALSE(OpenUrl::Open("https://example.com/"));
    EXPECT_TRUE(Logged("open url: no platform handler for https://example.com/"));
}

}  // namespace
