#pragma once

#include <string>
#include <string_view>

namespace platform::ads {

enum class InitializationError { Unknown, InvalidArgument };
enum class LoadError { NotInitialized, InvalidArgument, NoFill, Internal };
enum class ShowError { NotInitialized, NotReady, AlreadyShowing, VideoPlayerError, Interrupted };
// How a shown video ended: watched to the end, or closed early with the skip button.
enum class CompletionState { Completed, Skipped };

// The names an ad network gives its codes in its answers ("NO_FILL" and so on).
[[nodiscard]] const char* errorName(InitializationError error);
[[nodiscard]] const char* errorName(LoadError error);
[[nodiscard]] const char* errorName(ShowError error);
[[nodiscard]] const char* stateName(CompletionState state);

class InitializationListener {
public:
    virtual ~InitializationListener() = default;
    virtual void onInitializationComplete() = 0;
    virtual void onInitializationFailed(InitializationError error, const std::string& message) = 0;
};

class LoadListener {
public:
    virtual ~LoadListener() = default;
    virtual void onAdLoaded(const std::string& placementId) = 0;
    virtual void onAdFailedToLoad(const std::string& placementId, LoadError error, const std::string& message) = 0;
};

class ShowListener {
public:
    virtual ~ShowListener() = default;
    virtual void onShowFailure(const std::string& placementId, ShowError error, const std::string& message) = 0;
    virtual void onShowStart(const std::string& placementId) = 0;
    virtual void onShowClick(const std::string& placementId) = 0;
    virtual void onShowComplete(const std::string& placementId, CompletionState state) = 0;
};

// A local rewarded-video network in the shape of a mobile ads SDK. initialize() with the
// game's identifier comes first; load() readies a placement (config::kPlacements) and
// answers config::kLoadDelaySeconds later; show() of a ready placement covers the screen
// with a countdown "video" of config::kVideoSeconds that answers Completed at its end, or
// Skipped when its skip button is pressed; a tap on the video counts as a click. A shown
// placement must be loaded again before the next show.
//
// Answers reach the listeners on the main thread through DelayedCalls, never inside the
// call that asked. A listener that is an engine object (a component) is held weakly: an
// answer for one that has been destroyed is dropped. Any other listener must outlive its
// answers. The video counts unscaled time, so a paused game does not freeze it. It is part
// of the loaded scene; a scene change that ends it early answers Interrupted as a show
// failure. Main thread only.
class AdNetwork final {
public:
    static void initialize(std::string_view gameId, bool testMode, InitializationListener* listener = nullptr);
    [[nodiscard]] static bool isInitialized();
    [[nodiscard]] static const std::string& gameId();

    static void load(std::string_view placementId, LoadListener* listener);
    static void show(std::string_view placementId, ShowListener* listener);
    [[nodiscard]] static bool isReady(std::string_view placementId);
    [[nodiscard]] static bool isShowing();

    // Test switches: loads answer NoFill; shows answer VideoPlayerError and show nothing.
    static void setFailLoads(bool fail);
    static void setFailShows(bool fail);
    static void setLoadDelay(double seconds);
    static void setVideoSeconds(double seconds);
    // Back to a fresh process: not initialised, nothing loaded, the video closed, switches
    // off, pending answers dropped.
    static void reset();
};

} // namespace platform::ads
