#pragma once

// HTTP and HTTPS client of the media library (blocking; run it off the API and callback pools).

#include <cstddef>
#include <string>

namespace rtc {

struct RtcHttpResult
{
    bool success = false;  // true exactly for HTTP status 200
    std::string body;      // reply body
    int status = 0;        // HTTP status; 0 when no response came
    std::string url;
    int transportCode = 0; // 0 when a response came; else the transport's error number (see logResult)
};

class RtcHttpClient
{
public:
    static RtcHttpClient &instance();

    // Largest reply body taken; a longer one ends the request as a transport failure.
    static constexpr size_t kMaxReplyBytes = 1024 * 1024;

    // POSTs body with content type "application/json". url is "http://", "https://" or scheme-less
    // "host[:port][/path]" (plain HTTP). timeoutSeconds bounds the connection, each read and write, and
    // the whole request, so neither a stalled nor a slowly dripping peer holds the caller for ever.
    // Never throws on network failure.
    void post(RtcHttpResult &result, const std::string &url, const std::string &jsonBody, int timeoutSeconds);

    // "status:N length:M" of a reply, for log lines: reply bodies are not logged.
    static std::string describe(const RtcHttpResult &result);

    // One text with the url, transport code and status of a request, for log lines and event records.
    std::string logResult(const RtcHttpResult &result) const;

private:
    RtcHttpClient() = default;
};

} // namespace rtc
