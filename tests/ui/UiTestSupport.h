#pragma once
// Shared pieces of the shell tests: a world with a scene built by the test, the default
// bridge installed for the test's lifetime, a throw-away assets tree, and a screen that
// records its hooks.

#include <gtest/gtest.h>
#include <unistd.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "online/DefaultUiHostBridge.h"
#include "platform/Assets.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "ui/GameContext.h"
#include "ui/UIBase.h"

namespace quox::uitest {

// A world whose scene "main" is built by build, with services that hold the default bridge
// (build adds the others it needs to ctx).
class ShellWorld {
public:
    explicit ShellWorld(std::function<void(Node&)> build) {
        Log::SetSink(nullptr);
        ctx.bridge = &bridge;
        world.SetScreenSize(720, 1280);
        world.RegisterScene("main", std::move(build));
        world.LoadScene("main");
    }
    ~ShellWorld() { Log::ResetSink(); }
    ShellWorld(const ShellWorld&) = delete;
    ShellWorld& operator=(const ShellWorld&) = delete;

    // Runs frames of dt until seconds of game time have passed.
    void Run(float seconds, float dt = 1.0f / 60) {
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) {
            world.Step(dt);
        }
    }

    DefaultUiHostBridge bridge;
    GameContext ctx;
    World world;
};

// A temporary assets root with the given files (path relative to the root → text).
class TempAssets {
public:
    explicit TempAssets(std::initializer_list<std::pair<std::string, std::string>> files) {
        char pattern[] = "/tmp/quox-ui-assets-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            ADD_FAILURE() << "no temporary folder";
            return;
        }
        _root = pattern;
        for (const auto& [path, text] : files) {
            const std::filesystem::path file = _root / path;
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file, std::ios::binary) << text;
        }
        Assets::SetRoot(_root.string());
    }
    ~TempAssets() {
        Assets::SetRoot("");
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

private:
    std::filesystem::path _root;
};

// A screen that appends "<name>.<hook>[ <first int parameter>]" to a shared journal.
class RecordingScreen : public UIBase {
public:
    RecordingScreen(std::string name, std::vector<std::string>* journal)
        : UIBase(std::move(name)), _journal(journal) {}

    void Init() override { _journal->push_back(Name() + ".Init"); }
    void OnEnter(const UIParams& obj) override {
        std::string line = Name() + ".OnEnter";
        if (!obj.empty() && obj[0].type() == typeid(int)) {
            line += ' ';
            line += std::to_string(std::any_cast<int>(obj[0]));
        }
        _journal->push_back(line);
        if (onEnter) {
            onEnter(obj);
        }
    }
    void OnAfterShow() override { _journal->push_back(Name() + ".OnAfterShow"); }

    // Extra work of OnEnter (a screen that opens or closes screens itself).
    std::function<void(const UIParams&)> onEnter;

private:
    std::vector<std::string>* _journal;
};

}  // namespace quox::uitest
