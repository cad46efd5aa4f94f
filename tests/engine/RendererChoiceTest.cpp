// Which renderer a window asks SDL for: the software one on a Linux machine without a GPU device,
// SDL's own choice everywhere else, and always what the user's SDL_RENDER_DRIVER says.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/RendererChoice.h"
#include "support/Process.h"

using namespace engine;

namespace {

using Nodes = std::optional<std::vector<std::string>>;

// Calls ChooseRenderer with made-up queries, so the result depends neither on the machine's
// devices nor on its environment.
TEST(RendererChoiceTest, SoftwareOnlyOnLinuxWithoutAGpuNodeAndNoUserChoice) {
    struct Case {
        const char* what;
        RendererQuery query;
        // Empty when no driver is forced; the reason then tells whether SDL's own choice or the
        // user's variable decides.
        const char* driver;
        const char* reason;
    };
    // A list that is present but empty, meaning that no node was found. It must not be confused
    // with std::nullopt, which stands for a /dev/dri that could not be read and leads to SDL's own
    // choice instead of software.
    const std::vector<std::string> none;
    const Case cases[] = {
        {"no GPU at all", {"Linux", none, std::nullopt}, "software",
         "no GPU device in /dev/dri or /dev/nvidia0, so OpenGL would draw in software"},
        {"a dri folder holding no node", {"Linux", Nodes{{"dri/by-path"}}, std::nullopt}, "software",
         "no GPU device in /dev/dri or /dev/nvidia0, so OpenGL would draw in software"},
        {"nvidia's control node alone", {"Linux", Nodes{{"nvidiactl"}}, std::nullopt}, "software",
         "no GPU device in /dev/dri or /dev/nvidia0, so OpenGL would draw in software"},
        {"a render node", {"Linux", Nodes{{"dri/by-path", "dri/renderD128"}}, std::nullopt}, "",
         "SDL's own choice: GPU device /dev/dri/renderD128"},
        {"a card without a render node", {"Linux", Nodes{{"dri/card0"}}, std::nullopt}, "",
         "SDL's own choice: GPU device /dev/dri/card0"},
        {"nvidia's driver without its DRM module", {"Linux", Nodes{{"nvidia0"}}, std::nullopt}, "",
         "SDL's own choice: GPU device /dev/nvidia0"},
        {"/dev/dri unreadable", {"Linux", std::nullopt, std::nullopt}, "", "SDL's own choice: /dev/dri cannot be read"},
        {"the user asks for OpenGL", {"Linux", none, std::string("opengl")}, "",
         "SDL_RENDER_DRIVER=\"opengl\" from the environment"},
        {"the user set it empty", {"Linux", none, std::string()}, "", "SDL_RENDER_DRIVER=\"\" from the environment"},
        {"the user's value is logged on one line", {"Linux", none, std::string("soft\nware")}, "",
         "SDL_RENDER_DRIVER=\"soft?ware\" from the environment"},
        {"a browser", {"Emscripten", none, std::nullopt}, "", "SDL's own choice on Emscripten"},
        {"another desktop", {"Windows", none, std::nullopt}, "", "SDL's own choice on Windows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RendererChoice got = ChooseRenderer(c.query);
        // Driver and reason are both compared whole, so a change of wording fails here too. With
        // several nodes the reason names the one that counts as a GPU: dri/renderD128, not the
        // dri/by-path before it.
        EXPECT_EQ(got.driver, c.driver);
        EXPECT_EQ(got.reason, c.reason);
    }
}

TEST(RendererChoiceTest, GpuNodesAreNumberedRenderCardAndNvidiaNodes) {
    struct Case {
        const char* node;
        bool gpu;
    };
    // The whole name has to match: the dri/ folder for cards and render nodes, then at least one
    // digit and nothing after it. So dri/card and dri/card0x both fail, and card0 fails for want
    // of its folder.
    const Case cases[] = {
        {"dri/renderD128", true}, {"dri/card0", true},      {"dri/card12", true},   {"nvidia0", true},
        {"nvidia3", true},        {"dri/by-path", false},   {"dri/card", false},    {"dri/renderD", false},
        {"nvidiactl", false},     {"nvidia-modeset", false}, {"card0", false},      {"dri/card0x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsGpuNode(c.node), c.gpu) << c.node;
}

// A temporary folder plays /dev, and the names returned are relative to it. The list is not
// filtered: dri/by-path is in it although IsGpuNode turns it down.
TEST(RendererChoiceTest, FindGpuNodesListsDriAndNvidiaZero) {
    namespace fs = std::filesystem;
    testsupport::TempDir dev;
    EXPECT_EQ(FindGpuNodes(dev.path()), Nodes{std::vector<std::string>{}});  // no dri folder: nothing there

    fs::create_directories(dev / "dri/by-path");
    // Written before card0 but expected after it: the result is in name order, not in the order of
    // creation.
    testsupport::WriteFile(dev / "dri/renderD128", "");
    testsupport::WriteFile(dev / "dri/card0", "");
    testsupport::WriteFile(dev / "nvidiactl", "");  // only nvidia0 is looked for
    EXPECT_EQ(FindGpuNodes(dev.path()), (Nodes{{"dri/by-path", "dri/card0", "dri/renderD128"}}));
    testsupport::WriteFile(dev / "nvidia0", "");
    EXPECT_EQ(FindGpuNodes(dev.path()), (Nodes{{"dri/by-path", "dri/card0", "dri/renderD128", "nvidia0"}}));

    // A missing dri gives an empty list, but one that cannot be listed gives no list at all.
    // ChooseRenderer treats the two differently.
    testsupport::TempDir odd;
    testsupport::WriteFile(odd / "dri", "");  // there, but not a folder that can be listed
    EXPECT_EQ(FindGpuNodes(odd.path()), std::nullopt);
}

}  // namespace
