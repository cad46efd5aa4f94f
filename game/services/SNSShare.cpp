/*
 * Shares text, alone or with a picture of the current frame, and shows a short note on what became
 * of the picture. TakePhotoShare starts a routine on the live instance, which waits for the
 * frame's end, reads and encodes the pixels, writes the file and opens the share with a callback.
 * The callback sets the note, and OnGUI draws it until its time runs out. Photo sharing does
 * nothing until Start has set the instance; Share works without one.
 */
#include "game/services/SNSShare.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/base/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/render/Capture.h"
#include "engine/services/Share.h"
#include "engine/store/Directories.h"
#include "engine/base/Time.h"
#include "engine/render/Screen.h"
#include "engine/ui/UI.h"
#include <algorithm>

namespace game {

namespace {

bool WriteAll(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The path as a player reads it, with ~ for the home folder.
std::string Shortened(const std::filesystem::path& path) {
    const std::string text = path.string();
    const char* home = std::getenv("HOME");
    const std::string prefix = home ? std::string(home) + "/" : std::string();
    // The slash at the end of the prefix keeps a home of /home/a from matching /home/ab/x.png.
    // With HOME unset or empty the prefix has at most one character, and the path stays whole.
    if (prefix.size() > 1 && text.rfind(prefix, 0) == 0) return "~/" + text.substr(prefix.size());
    return text;
}

}  // namespace

void SNSShare::Start() {
    // A second copy removes its whole game object, not just this component, and never takes over
    // the instance.
    if (instance && instance.get() != this) {
        engine::Destroy(&gameObject());
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(&gameObject());
}

void SNSShare::TakePhotoShare(const std::string& txt) {
    SNSShare* self = instance.get();
    if (!self) return;
    // Headless runs draw only the frames somebody reads; this one will be.
    engine::Capture::RequestFrame();
    self->StartRoutine(self->TakeSSAndShare(txt));
}

void SNSShare::Share(const std::string& txt) { engine::Share::Open(kTextSubject, txt); }

// The text is taken by value because the routine outlives the call that started it; a reference
// could dangle after the first wait.
engine::Routine SNSShare::TakeSSAndShare(std::string txt) {
    co_await engine::Wait::EndOfFrame();

    std::vector<std::uint8_t> image;
    int width = 0, height = 0;
    const std::filesystem::path path = engine::Directories::Cache() / kFileName;
    bool saved = false;
    if (!engine::Capture::ReadFrame(image, width, height)) {
        engine::Debug::Log("share: no frame to capture");
    } else {
        const std::vector<std::uint8_t> png = engine::Capture::EncodePng(image, width, height);
        if (png.empty()) engine::Debug::Log("share: the frame could not be encoded");
        else if (!WriteAll(path, png)) engine::Debug::Log("share: cannot write " + path.string());
        else saved = true;
    }
    // The screen-sized image is not kept past the share.
    std::vector<std::uint8_t>().swap(image);

    // Without a fresh picture the text still goes out; an older file would show the wrong game.
    if (!saved) {
        engine::Share::Open(kPhotoSubject, txt);
        co_return;
    }
    // The callback holds a Ref and tests it, so a result arriving after this object is gone is
    // dropped.
    engine::Ref<SNSShare> self(this);
    engine::Share::Open(kPhotoSubject, txt, path.string(), [self](const engine::ShareResult& result) {
        if (!self) return;
        if (!result.saved.empty()) {
            self->ShowNote("Picture saved to " + Shortened(result.saved) + (result.onClipboard ? " and copied" : ""));
        } else if (result.onClipboard) {
            self->ShowNote("Picture copied to the clipboard");
        } else {
            self->ShowNote("The picture could not be saved: " + result.message);
        }
    });
}

void SNSShare::ShowNote(std::string text) {
    note_ = std::move(text);
    // A new note replaces the old one and restarts the time: set at second 10, it is cleared by
    // the first OnGUI at or after 14.
    noteUntil_ = engine::Time::realtimeSinceStartup + kNoteSeconds;
}

void SNSShare::OnGUI() {
    if (note_.empty()) return;
    if (engine::Time::realtimeSinceStartup >= noteUntil_) {
        note_.clear();
        return;
    }
    const float w = static_cast<float>(engine::Screen::width);
    const float h = static_cast<float>(engine::Screen::height);
    // A height of 1080 gives 37.8 and a band of about 60; a height of 400 would give 14, so the
    // minimum of 18 applies.
    const float lineHeight = std::max(18.f, h * 0.035f);
    // Along the top edge: the bottom holds the end screen's buttons and the banner.
    const engine::Rect band{0, 0, w, lineHeight * 1.6f};
    engine::GUI::Box(band, engine::Color(0, 0, 0, 0.6f));
    engine::GUI::Label(band, note_, static_cast<int>(lineHeight), engine::Color::White(), engine::TextAnchor::MiddleCenter);
}

}  // namespace game
