#pragma once
// One HTTP GET with the body as text, or a failure with a text and a code.
// The completion always arrives later on the game thread, never inside get().

#include <functional>
#include <string>

namespace tav {

struct HttpResponse {
    bool ok = false;    // transport succeeded and the status was 2xx
    long status = 0;    // HTTP status when one was received
    std::string body;   // the body (when ok)
    std::string error;  // failure text (when !ok)
    long errorCode = 0; // failure code: the transport's code, or the HTTP status
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual void get(const std::string& url, std::function<void(const HttpResponse&)> done) = 0;
};

} // namespace tav
