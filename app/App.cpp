#include "app/App.h"

#include "app/DemoScene.h"
#include "app/GameScenes.h"
#include "app/Options.h"
#include "applib/AppConfig.h"
#include "applib/DialogNotification.h"
#include "core/Random.h"
#include "engine/AppInfo.h"
#include "engine/Application.h"
#include "engine/Automation.h"
#include "engine/DataDir.h"
#include "engine/EngineLog.h"
#include "engine/GameLoop.h"
#include "engine/Input.h"
#include "engine/InstanceLock.h"
#include "engine/Prefs.h"
#include "engine/ResourcePaths.h"
#include "engine/SceneManager.h"
#include "engine/Sound.h"
#include "engine/TaskWorker.h"
#include "engine/WebRequest.h"
#include "platform/StandInSwitches.h"
#include "platform/gameservices/OnlineServices.h"

#include <csignal>
#include <iostream>
#include <iterator>
#include <memory>

#ifdef __EMSCRIPTEN__
#include "engine/SqliteStore.h"
#include "engine/web/Browser.h"

#include <emscripten.h>
#endif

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
        engine::TaskWorker::shutdown();
        engine::Sound::shutdown();
        engine::Prefs::close();
        engine::EngineLog::uninstall();
    }
};

#ifdef __EMSCRIPTEN__
// The page tells its tests (and anyone watching) how the script in its address ended.
// clang-format off
EM_JS(void, ts_script_ended, (int ok, const char* message), {
    if (Module.targetsix && Module.targetsix.scriptEnded)
        Module.targetsix.scriptEnded(ok !== 0, UTF8ToString(message));
});
// clang-format on

// What the browser's frame callback runs on. main returns while the browser goes on
// calling the frame, so this outlives run() on purpose and is never torn down: the tab's
// end is the game's.
struct WebRun {
    std::unique_ptr<engine::GameLoop> loop;
    std::optional<engine::Automation> script;
    std::string scriptFile;
};

// clang-format off
EM_JS(void, ts_first_frame, (), {
    if (Module.targetsix && Module.targetsix.firstFrameDrawn)
        Module.targetsix.firstFrameDrawn();
});
// clang-format on

// One frame of the script; once it ends the page is told, and the game goes on under the
// player's hands.
void advanceScript(WebRun& run) {
    const auto progress = run.script->advance(*run.loop);
    if (progress == engine::Automation::Progress::Running)
        return;
    std::string message = "script finished";
    if (const auto f = run.script->failure()) {
        report(run.scriptFile, *f);
        message = run.scriptFile + ":" + std::to_string(f->line) + ": " + f->message;
    }
    ts_script_ended(progress == engine::Automation::Progress::Finished ? 1 : 0, message.c_str());
    run.script.reset();
}

// The game quit (the back key on the menu): the page stops drawing and leaves, as a phone
// app closes.
// clang-format off
EM_JS(void, ts_quit, (), {
    if (Module.targetsix && Module.targetsix.quit)
        Module.targetsix.quit();
});
// clang-format on

void webFrame(void* arg) {
    auto* run = static_cast<WebRun*>(arg);
    static bool drawn = false;
    if (engine::Application::quitRequested()) {
        emscripten_cancel_main_loop();
        ts_quit();
        return;
    }
    if (run->script)
        advanceScript(*run);
    else
        run->loop->frame();
    if (!drawn) {
        drawn = true;
        ts_first_frame();
    }
}
#endif

} // namespace

#ifdef __EMSCRIPTEN__
// For the page: the browser's back button is the game's back key, and tests read which
// scene is loaded.
extern "C" EMSCRIPTEN_KEEPALIVE void ts_back_key() { engine::Input::pushKey(engine::Key::Escape, {}); }

// What the page's hidden text input (the phone's keyboard, while a field is edited) hands
// on: typed text, and the editing keys by their index in kEditKeys. Both go through the
// game's input queue, as the window's own key events do.
extern "C" EMSCRIPTEN_KEEPALIVE void ts_type_text(const char* utf8) { engine::Input::pushText(utf8); }

extern "C" EMSCRIPTEN_KEEPALIVE void ts_edit_key(int index) {
    static constexpr engine::Key kEditKeys[] = {engine::Key::Backspace, engine::Key::Return, engine::Key::Delete,
                                                engine::Key::Left,      engine::Key::Right,  engine::Key::Home,
                                                engine::Key::End,       engine::Key::Escape};
    if (index >= 0 && index < static_cast<int>(std::size(kEditKeys)))
        engine::Input::pushKey(kEditKeys[index], {});
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* ts_active_scene() {
    static std::string name;
    name = engine::SceneManager::activeScene().name();
    return name.c_str();
}
#endif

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
        // Unopenable, the lock cannot tell whether another game runs: the start is refused
        // all the same, with the reason rather than a game that may not be there.
        const std::string message = lock.problem().empty()
                                        ? engine::AppInfo::productName() + " is already running with the data folder " +
                                              engine::DataDir::get().string() + ". Close it before starting it again."
                                        : engine::AppInfo::productName() + " cannot lock its data folder " +
                                              engine::DataDir::get().string() + " (" + lock.problem() +
                                              "), so it cannot tell whether it is already running there.";
        std::cerr << "targetsix: " << message << "\n";
        if (o.backend == engine::render::BackendKind::Window)
            engine::render::Backend::showMessage(engine::AppInfo::productName(), message);
        return 1;
    }
    auto session = std::make_unique<Session>();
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
    // At start, muted or not: the device is ready for the first tap, and M unmutes at once.
    engine::Sound::open();
    if (o.notificationUrl)
        applib::DialogNotification::configure(*o.notificationUrl);
    platform::gameservices::OnlineServices::configure(o.servicesUrl.value_or(applib::AppConfig::servicesUrl),
                                                      o.servicesCa.value_or(applib::AppConfig::servicesCaFile));
    // What an earlier run left in the outbox goes out now, signed in or not.
    platform::gameservices::OnlineServices::drain();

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
    auto loop = std::make_unique<engine::GameLoop>(std::move(backend));
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    if (script)
        if (auto f = script->runSetup()) {
            report(o.script, *f);
            return 1;
        }
    engine::SceneManager::loadSceneNow(scene);
#ifdef __EMSCRIPTEN__
    // Every committed transaction goes on to IndexedDB, and so does every other file the
    // game writes whole into its data folder (the online account); the browser paces the
    // frames.
    engine::SqliteStore::setCommitListener([] { engine::browser::persistDataFolder(); });
    engine::DataDir::setKeeper(engine::browser::persistDataFolder);
    loop->setPaced(false);
    // main returns at once and the runtime stays up for the frames; what the run set up
    // stays up with it.
    (void)session.release();
    auto* web = new WebRun{std::move(loop), std::move(script), o.script};
    emscripten_set_main_loop_arg(webFrame, web, 0, 0);
    return 0;
#endif
    if (!script)
        return loop->run();
    if (auto f = script->run(*loop)) {
        report(o.script, *f);
        return 1;
    }
    return 0;
}

} // namespace app
