#pragma once

namespace applib {

// The addresses and identifiers of outside services that the sharing, mail and store
// links and the notification dialog use, kept together so a release changes them in one
// place. The app identifier, product name and version are the platform's report
// (engine::AppInfo), where the build sets them.
struct AppConfig final {
    // Receives the support e-mail.
    static constexpr const char* supportAddress = "support@targetsix.example";
    // Web host of the Android store (download links).
    static constexpr const char* androidStoreHost = "play.google.com";
    // Host of the Apple store, for both its itms-apps and https links.
    static constexpr const char* appleStoreHost = "apps.apple.com";
    // The maker's page of apps in the Android store's web site (the desktop opens it).
    static constexpr const char* androidDeveloperPage = "https://play.google.com/store/apps/developer?id=Tarvo+Games";
    // The maker's developer page in the Apple store.
    static constexpr const char* appleDeveloperPage = "https://apps.apple.com/developer/tarvo-games/id1480214963";
    // This app's numeric identifier in the Apple store: ten digits.
    static constexpr const char* appleStoreId = "1480215072";

    // The notification service (DialogNotification's pathNotification): an http or https
    // address without query, to which the request's query is appended. Empty: no service,
    // and the game fetches nothing; a release names its service here. `targetsix
    // --notification-url` replaces it for one run.
    static constexpr const char* notificationUrl = "";
    // "scheme://host[:port]" of the picture host, before the path "/uc?export=view&id=".
    // Empty: the notification service's own scheme and host.
    static constexpr const char* pictureHost = "";
    // The online game services (targetsix-services): an http or https address. Empty: the
    // local stand-in, which plays alone. `targetsix --services-url` replaces it for one run.
    static constexpr const char* servicesUrl = "";
    // A PEM file of the certificates the services' https answers must chain to, in place of
    // the system's; empty: the system's. `targetsix --services-ca` replaces it for one run.
    static constexpr const char* servicesCaFile = "";
};

} // namespace applib
