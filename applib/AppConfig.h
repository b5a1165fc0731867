#pragma once

namespace applib {

// The addresses and identifiers of outside services that the sharing, mail and store
// links use, kept together so a release changes them in one place. The app identifier,
// product name and version are the platform's report (engine::AppInfo), where the build
// sets them.
struct AppConfig final {
    // Receives the support e-mail.
    static constexpr const char* supportAddress = "support@targetsix.example";
    // Web host of the Android store (download links).
    static constexpr const char* androidStoreHost = "play.google.com";
    // Host of the Apple store, for both its itms-apps and https links.
    static constexpr const char* appleStoreHost = "apps.apple.com";
    // The maker's developer page in the Apple store.
    static constexpr const char* appleDeveloperPage = "https://apps.apple.com/developer/tarvo-games/id1480214963";
    // This app's numeric identifier in the Apple store: ten digits.
    static constexpr const char* appleStoreId = "1480215072";
};

} // namespace applib
