/*
 * Plays the part of a rewarded-video SDK inside the process, with one State shared by the static
 * methods. A successful initialize() lets load() put a placement into the ready set; show() takes
 * it out and opens an AdVideoScreen, whose callbacks become listener answers. Answers pass through
 * later(), which drops them once reset() has raised the generation. Listeners travel in Held, so
 * that an answer first checks whether there is still someone to hear it.
 */
#include "platform/ads/AdNetwork.h"

#include "core/Logs.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "platform/DelayedCalls.h"
#include "platform/ads/AdVideoScreen.h"
#include "platform/ads/AdsConfig.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>

namespace platform::ads {
namespace {

// A listener as the network keeps it until its answer: weakly when it is an engine
// object, which may be destroyed with its scene before the answer comes.
template <typename L>
class Held {
public:
    explicit Held(L* listener) : m_listener(listener) {
        // A cross-cast: the listener interface is unrelated to engine::Object, so only the
        // run-time type tells whether the same object is both. A null listener casts to null and
        // stays untracked, and get() then returns null, which the answers test for.
        if (const auto* object = dynamic_cast<const engine::Object*>(listener)) {
            m_tracked = true;
            m_life = object->lifeToken();
        }
    }
    // An untracked listener has an empty m_life, which also counts as expired, so m_tracked must
    // be tested first or plain listeners would never be answered.
    [[nodiscard]] L* get() const { return m_tracked && m_life.expired() ? nullptr : m_listener; }

private:
    L* m_listener;
    bool m_tracked = false;
    std::weak_ptr<const void> m_life;
};

struct State {
    bool initialized = false;
    std::string gameId;
    // The transparent comparison lets isReady() search with a string_view without building a
    // string. Being a set, it holds a placement once however often it is loaded, so two loads
    // still pay for one show.
    std::set<std::string, std::less<>> ready;
    engine::Ref<AdVideoScreen> video;
    bool failLoads = false;
    bool failShows = false;
    double loadDelay = config::kLoadDelaySeconds;
    double videoSeconds = config::kVideoSeconds;
    // Answers carry the generation they were asked in; reset() makes older ones vanish.
    std::uint64_t generation = 0;
};

State& state() {
    static State s;
    return s;
}

// Work asked for in generation 3 finds 4 after a reset() and does nothing, so a caller needs no
// way to cancel what it posted.
void later(double seconds, std::function<void()> work) {
    const std::uint64_t generation = state().generation;
    DelayedCalls::post(seconds, [generation, work = std::move(work)] {
        if (generation == state().generation)
            work();
    });
}

bool knownPlacement(std::string_view id) {
    return std::find(config::kPlacements.begin(), config::kPlacements.end(), id) != config::kPlacements.end();
}

void showFailure(const Held<ShowListener>& held, const std::string& placement, ShowError error, std::string message) {
    later(0, [held, placement, error, message = std::move(message)] {
        if (ShowListener* l = held.get())
            l->onShowFailure(placement, error, message);
    });
}

} // namespace

const char* errorName(InitializationError error) {
    switch (error) {
    case InitializationError::Unknown: return "UNKNOWN";
    case InitializationError::InvalidArgument: return "INVALID_ARGUMENT";
    }
    // Reached only by a value outside the enumerators. Leaving out a default case lets the
    // compiler warn when a new code has no name above.
    return "UNKNOWN";
}

const char* errorName(LoadError error) {
    switch (error) {
    case LoadError::NotInitialized: return "NOT_INITIALIZED";
    case LoadError::InvalidArgument: return "INVALID_ARGUMENT";
    case LoadError::NoFill: return "NO_FILL";
    case LoadError::Internal: return "INTERNAL_ERROR";
    }
    return "INTERNAL_ERROR";
}

const char* errorName(ShowError error) {
    switch (error) {
    case ShowError::NotInitialized: return "NOT_INITIALIZED";
    case ShowError::NotReady: return "NOT_READY";
    case ShowError::AlreadyShowing: return "ALREADY_SHOWING";
    case ShowError::VideoPlayerError: return "VIDEO_PLAYER_ERROR";
    case ShowError::Interrupted: return "INTERRUPTED";
    }
    return "VIDEO_PLAYER_ERROR";
}

const char* stateName(CompletionState state) { return state == CompletionState::Completed ? "COMPLETED" : "SKIPPED"; }

void AdNetwork::initialize(std::string_view gameId, bool testMode, InitializationListener* listener) {
    State& s = state();
    // An empty identifier answers with a failure but leaves an earlier successful initialisation,
    // and its identifier, in place.
    const bool ok = !gameId.empty();
    if (ok) {
        // Taken at once, so a load asked right after initialize() is served.
        s.initialized = true;
        s.gameId = gameId;
    }
    core::Logs::write(core::LogLevel::Info, std::string("local ad network: initialize ") + std::string(gameId) +
                                                (testMode ? " (test mode)" : ""));
    later(s.loadDelay, [held = Held<InitializationListener>(listener), ok] {
        if (InitializationListener* l = held.get()) {
            if (ok)
                l->onInitializationComplete();
            else
                l->onInitializationFailed(InitializationError::InvalidArgument, "the game identifier is empty");
        }
    });
}

bool AdNetwork::isInitialized() { return state().initialized; }
const std::string& AdNetwork::gameId() { return state().gameId; }

void AdNetwork::load(std::string_view placementId, LoadListener* listener) {
    const State& s = state();
    // The switches count as they stand when the request is made.
    const bool initialized = s.initialized;
    const bool fail = s.failLoads;
    // The work runs even when the listener is null or gone, since a successful load must still
    // mark the placement ready. Whether the network was initialised is captured too: a load asked
    // before initialize() fails even if initialize() follows before the answer.
    later(s.loadDelay, [held = Held<LoadListener>(listener), placement = std::string(placementId), initialized, fail] {
        LoadListener* l = held.get();
        if (!initialized) {
            if (l)
                l->onAdFailedToLoad(placement, LoadError::NotInitialized, "the ad network is not initialized");
        } else if (!knownPlacement(placement)) {
            if (l)
                l->onAdFailedToLoad(placement, LoadError::InvalidArgument, "unknown placement");
        } else if (fail) {
            if (l)
                l->onAdFailedToLoad(placement, LoadError::NoFill, "no ad to show (test switch)");
        } else {
            state().ready.insert(placement);
            if (l)
                l->onAdLoaded(placement);
        }
    });
}

void AdNetwork::show(std::string_view placementId, ShowListener* listener) {
    State& s = state();
    const Held<ShowListener> held(listener);
    const std::string placement(placementId);
    // The order of the checks decides which error is reported when several apply. The refusals all
    // come before the erase below, so a refused show, even one refused by the test switch, does
    // not use up a loaded placement.
    if (!s.initialized)
        return showFailure(held, placement, ShowError::NotInitialized, "the ad network is not initialized");
    if (isShowing())
        return showFailure(held, placement, ShowError::AlreadyShowing, "another video is showing");
    if (!s.ready.contains(placement))
        return showFailure(held, placement, ShowError::NotReady, "the placement is not loaded");
    if (s.failShows)
        return showFailure(held, placement, ShowError::VideoPlayerError, "the video could not be played (test switch)");

    s.ready.erase(placement);
    const std::uint64_t generation = s.generation;
    s.video = AdVideoScreen::open(
        s.videoSeconds,
        [held, placement, generation](std::optional<CompletionState> ended) {
            // Stops the screen that reset() destroys from reporting an interruption. later() alone
            // would not do: it would take the new generation and let the answer through.
            if (generation != state().generation)
                return;
            // An empty state means that the screen was destroyed before the end or a skip, which
            // the listener hears as a failure instead of a completion.
            if (ended) {
                later(0, [held, placement, ended] {
                    if (ShowListener* l = held.get())
                        l->onShowComplete(placement, *ended);
                });
            } else {
                showFailure(held, placement, ShowError::Interrupted, "the video was closed before its end");
            }
        },
        [held, placement] {
            later(0, [held, placement] {
                if (ShowListener* l = held.get())
                    l->onShowClick(placement);
            });
        });
    later(0, [held, placement] {
        if (ShowListener* l = held.get())
            l->onShowStart(placement);
    });
}

bool AdNetwork::isReady(std::string_view placementId) { return state().ready.contains(placementId); }

bool AdNetwork::isShowing() {
    const AdVideoScreen* video = state().video.get();
    // A video already being destroyed does not count, though the Ref may still reach it, so a
    // listener can ask for the next show from its completion answer without getting
    // AlreadyShowing.
    return video && !video->isDestroying() && !video->gameObject()->isDestroying();
}

void AdNetwork::setFailLoads(bool fail) { state().failLoads = fail; }
void AdNetwork::setFailShows(bool fail) { state().failShows = fail; }
// Negative values become 0, and so does NaN, because std::max returns its first argument when the
// comparison is false. A load already asked keeps the delay it was posted with.
void AdNetwork::setLoadDelay(double seconds) { state().loadDelay = std::max(0.0, seconds); }
void AdNetwork::setVideoSeconds(double seconds) { state().videoSeconds = std::max(0.0, seconds); }

void AdNetwork::reset() {
    State& s = state();
    // Must come before the video is destroyed: the screen's onDestroy() calls back with an empty
    // state, and only the changed generation keeps that from becoming an Interrupted answer.
    ++s.generation;
    if (AdVideoScreen* video = s.video.get(); video && !video->gameObject()->isDestroying())
        engine::GameObject::destroy(video->gameObject());
    s.video.reset();
    s.initialized = false;
    s.gameId.clear();
    s.ready.clear();
    s.failLoads = false;
    s.failShows = false;
    s.loadDelay = config::kLoadDelaySeconds;
    s.videoSeconds = config::kVideoSeconds;
}

} // namespace platform::ads
