#include "CurlClient.h"

#include <curl/curl.h>

#include <cctype>
#include <mutex>
#include <string_view>

namespace online {
namespace {

std::size_t keep(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

CURL* handle(void* curl) { return static_cast<CURL*>(curl); }

std::string lowerCased(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trimmed(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos)
        return {};
    return std::string(text.substr(start, text.find_last_not_of(" \t\r\n") - start + 1));
}

// One head line; a status line starts the headers afresh, so an interim answer's go.
std::size_t keepHeader(char* data, std::size_t size, std::size_t count, void* out) {
    auto& headers = *static_cast<std::vector<std::pair<std::string, std::string>>*>(out);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/"))
        headers.clear();
    else if (const std::size_t colon = line.find(':'); colon != std::string_view::npos)
        headers.emplace_back(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
    return size * count;
}

} // namespace

CurlClient::CurlClient(CurlClientOptions options) : m_options(std::move(options)) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_curl = curl_easy_init();
}

CurlClient::~CurlClient() { curl_easy_cleanup(handle(m_curl)); }

CurlAnswer CurlClient::request(const std::string& method, const std::string& url, const std::string& body,
                               const std::vector<std::string>& headers) {
    CurlAnswer answer;
    CURL* curl = handle(m_curl);
    if (curl == nullptr) {
        answer.error = "no libcurl handle";
        return answer;
    }
    curl_easy_reset(curl); // keeps the connection, forgets the last request's settings
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(m_options.timeout.count()));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_options.caFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, m_options.caFile.c_str());
    if (m_options.tlsVersions != 0)
        curl_easy_setopt(curl, CURLOPT_SSLVERSION, m_options.tlsVersions);
    const std::string local = "host!" + m_options.localAddress;
    if (!m_options.localAddress.empty())
        curl_easy_setopt(curl, CURLOPT_INTERFACE, local.c_str());
    if (m_options.freshConnections) {
        curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    }
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    if (!body.empty() || method == "POST" || method == "PUT") {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }
    curl_slist* list = nullptr;
    for (const std::string& header : headers)
        list = curl_slist_append(list, header.c_str());
    if (!body.empty())
        list = curl_slist_append(list, "Content-Type: application/json");
    // A body goes with its head, never after a wait for "100 Continue".
    list = curl_slist_append(list, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keep);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, keepHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &answer.headers);
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);

    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
        long connects = 0;
        curl_easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &connects);
        answer.newConnection = connects > 0;
    } else {
        answer.error = error[0] != '\0' ? error : curl_easy_strerror(code);
    }
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_slist_free_all(list);
    return answer;
}

std::vector<std::string> CurlAnswer::header(const std::string& name) const {
    std::vector<std::string> values;
    for (const auto& [n, v] : headers)
        if (lowerCased(n) == lowerCased(name))
            values.push_back(v);
    return values;
}

} // namespace online
