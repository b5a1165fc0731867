#include "app/App.h"

#include "app/DemoScene.h"
#include "app/GameScenes.h"
#include "app/Options.h"
#include "applib/DialogNotification.h"
#include "core/Random.h"
#include "engine/AppInfo.h"
#include "engine/Application.h"
#include "engine/Automation.h"
#include "engine/DataDir.h"
#include "engine/EngineLog.h"
#include "engine/GameLoop.h"
#include "engine/InstanceLock.h"
#include "engine/Prefs.h"
#include "engine/ResourcePaths.h"
#include "engine/SceneManager.h"
#include "engine/Sound.h"
#include "engine/WebRequest.h"
#include "platform/StandInSwitches.h"

#include <csignal>
#include <iostream>

namespace app {
namespace {

void onSignal(int) { engine::Application::quit(); }

void report(const std::string& file, const engine::ScriptFailure& f) {
    std::cerr << file;
    if (f.line > 0)
        std::cerr << ":" << f.line;
    std::cerr << ": " << f.message << "\n";
}

// Everything the run set up, undone in reverse whichever way the run ends.
struct Session {
    ~Session() {
        // While the last scene is still loaded, so its components can react.
        engine::Application::notifyQuitting();
        engine::SceneManager::reset();
        engine::WebRequest::shutdown();
        engine::Sound::shutdown();
        engine::Prefs::close();
        engine::EngineLog::uninstall();
    }
};

} // namespace

int run(const std::vector<std::string>& args) {
    const ParsedOptions parsed = parseOptions(args);
    if (!parsed.options) {
        std::cerr << "targetsix: " << parsed.error << "\n" << usage();
        return 2;
    }
    const Options& o = *parsed.options;
    if (o.help) {
        std::cout << usage();
        return 0;
    }
    if (o.version) {
        std::cout << engine::AppInfo::productName() << " " << engine::AppInfo::version() << "\n";
        return 0;
    }

    // A bad script fails before any window opens.
    std::optional<engine::Automation> script;
    if (!o.script.empty()) {
        engine::ScriptFailure failure;
        script = engine::Automation::load(o.script, &failure);
        if (!script) {
            report(o.script, failure);
            return 1;
        }
    }

    if (!o.dataDir.empty())
        engine::DataDir::set(o.dataDir);
    // Before anything opens a store or the log.
    const engine::InstanceLock lock(engine::DataDir::get());
    if (!lock.acquired()) {
        const std::string message = engine::AppInfo::productName() + " is already running with the data folder " +
                                    engine::DataDir::get().string() + ". Close it before starting it again.";
        std::cerr << "targetsix: " << message << "\n";
        if (o.backend == engine::render::BackendKind::Window)
            engine::render::Backend::showMessage(engine::AppInfo::productName(), message);
        return 1;
    }
    Session session;
    engine::EngineLog::install();
    engine::EngineLog::info("resources in " + engine::ResourcePaths::root().string());
    if (o.seed)
        core::Random::seed(*o.seed);
    if (!o.lang.empty())
        engine::AppInfo::setSystemLanguage(o.lang);
    for (const std::string& name : o.standIns) {
        if (!platform::StandInSwitches::apply(name)) {
            std::cerr << "targetsix: no stand-in switch named " << name << "\n";
            return 2;
        }
    }
    engine::Prefs::open();
    if (o.notificationUrl)
        applib::DialogNotification::configure(*o.notificationUrl);

    registerGameScenes();
    registerDemoScene();
    const std::string scene = o.scene.empty() ? firstScene() : o.scene;
    if (!engine::SceneManager::hasScene(scene)) {
        std::cerr << "targetsix: no scene named " << scene << "; there are:";
        for (const std::string& name : engine::SceneManager::sceneNames())
            std::cerr << " " << name;
        std::cerr << "\n";
        return 2;
    }

    std::string error;
    auto backend = engine::render::Backend::create(o.backend, o.size, &error, !o.sizeGiven);
    if (!backend) {
        std::cerr << "targetsix: " << error << "\n";
        if (o.backend == engine::render::BackendKind::Window)
            std::cerr << "targetsix: without a display, try --backend offscreen\n";
        return 1;
    }
    engine::GameLoop loop(std::move(backend));
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    if (script)
        if (auto f = script->runSetup()) {
            report(o.script, *f);
            return 1;
        }
    engine::SceneManager::loadSceneNow(scene);
    if (!script)
        return loop.run();
    if (auto f = script->run(loop)) {
        report(o.script, *f);
        return 1;
    }
    return 0;
}

} // namespace app
