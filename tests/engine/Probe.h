#pragma once

#include "core/Logs.h"
#include "engine/Engine.h"
#include "engine/render/NullBackend.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace enginetest {

// Records every callback it receives as "<label>:<callback>" in a shared log.
class Probe : public engine::Component {
public:
    explicit Probe(std::vector<std::string>* log, std::string label) : m_log(log), m_label(std::move(label)) {}
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void fixedUpdate() override { note("fixedUpdate"); }
    void update() override {
        note("update");
        if (onUpdate)
            onUpdate();
    }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }
    std::function<void()> onUpdate;
    void note(const std::string& what) { m_log->push_back(m_label + ":" + what); }

private:
    std::vector<std::string>* m_log;
    std::string m_label;
};

// A headless loop over a fresh engine state for each test.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SceneManager::reset();
        loop =
            std::make_unique<engine::GameLoop>(std::make_unique<engine::render::NullBackend>(engine::Size{540, 960}));
    }
    void TearDown() override {
        engine::SceneManager::reset();
        loop.reset();
    }
    // Registers a scene and loads it at once.
    void load(const std::string& name, engine::SceneBuilder builder) {
        engine::SceneManager::registerScene(name, std::move(builder));
        ASSERT_TRUE(engine::SceneManager::loadSceneNow(name));
    }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    std::vector<std::string> log;
    std::unique_ptr<engine::GameLoop> loop;
};

using Log = std::vector<std::string>;

// Holds every log line written while it lives (main thread only), then gives the sink back.
class LogCapture {
public:
    LogCapture() {
        core::Logs::setSink([this](core::LogLevel level, std::string_view line) {
            if (level == core::LogLevel::Exception)
                exceptions.emplace_back(line);
        });
    }
    ~LogCapture() { core::Logs::setSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    Log exceptions; // the exception lines, in order
};

} // namespace enginetest
