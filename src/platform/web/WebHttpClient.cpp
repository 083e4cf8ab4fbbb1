/*
 * Runs a GET as an emscripten fetch and turns its outcome into an HttpResponse. get() hands a
 * heap-allocated Request to the fetch; finished() takes it back, builds the response and posts the
 * caller's function to the event loop. A lifetime token is checked at both stages, so destroying
 * the client drops answers still on their way.
 */
#include "platform/web/WebHttpClient.h"

#include <emscripten/fetch.h>

#include <cstring>
#include <memory>
#include <utility>

namespace tav {

struct WebHttpClient::Request {
    WebHttpClient* client = nullptr;
    LifetimeGuard::Token alive;
    std::function<void(const HttpResponse&)> done;
};

WebHttpClient::WebHttpClient(EventLoop& loop, Options options) : loop_(loop), options_(options) {}

WebHttpClient::~WebHttpClient() {
    lifetime_.revoke();
}

HttpResponse WebHttpClient::response(unsigned short httpStatus, const char* statusText, const char* data,
                                     std::size_t bytes, bool transportOk, std::size_t maxBodyBytes) {
    HttpResponse r;
    r.status = httpStatus;
    if (httpStatus == 0) {
        // No answer: refused, unreachable, timed out, or blocked by the browser (CORS).
        r.error = std::string("no answer from the time server") +
                  (statusText && statusText[0] ? std::string(" (") + statusText + ")" : std::string());
        r.errorCode = 0;
        return r;
    }
    // A transport failure overrides a good status: 200 with transportOk false gives the error
    // "HTTP status 200" and code 200.
    if (httpStatus < 200 || httpStatus > 299 || !transportOk) {
        r.error = "HTTP status " + std::to_string(httpStatus);
        r.errorCode = httpStatus;
        return r;
    }
    // The limit itself is allowed: with the default, 65536 bytes pass and 65537 fail.
    if (bytes > maxBodyBytes) {
        r.error = "answer body larger than " + std::to_string(maxBodyBytes) + " bytes";
        r.errorCode = httpStatus;
        return r;
    }
    r.ok = true;
    r.body.assign(data ? data : "", data ? bytes : 0);
    return r;
}

void WebHttpClient::finished(void* f, bool ok) {
    auto* fetch = static_cast<emscripten_fetch_t*>(f);
    // Takes back the ownership that get() released, so the request is freed on every path out of
    // here.
    std::unique_ptr<Request> request(static_cast<Request*>(fetch->userData));
    fetch->userData = nullptr;
    // The client pointer may be followed only after this check, as the client can be gone when the
    // browser answers.
    if (request && request->alive.alive()) {
        WebHttpClient* client = request->client;
        HttpResponse r =
            response(fetch->status, fetch->statusText, fetch->data, static_cast<std::size_t>(fetch->numBytes),
                     ok, client->options_.maxBodyBytes);
        // The token is checked again when the loop runs this, since the client may be destroyed in
        // between.
        client->loop_.post([alive = request->alive, done = std::move(request->done), r = std::move(r)] {
            if (alive.alive()) done(r);
        });
    }
    // Frees the fetch and its data, so it has to come after response() has copied the body.
    emscripten_fetch_close(fetch);
}

void WebHttpClient::get(const std::string& url, std::function<void(const HttpResponse&)> done) {
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(options_.timeoutMs);
    auto request = std::make_unique<Request>();
    request->client = this;
    request->alive = lifetime_.token();
    request->done = std::move(done);
    attr.userData = request.get();
    attr.onsuccess = [](emscripten_fetch_t* fetch) { finished(fetch, true); };
    attr.onerror = [](emscripten_fetch_t* fetch) { finished(fetch, false); };
    if (emscripten_fetch(&attr, url.c_str())) {
        request.release(); // owned by the fetch until it finishes
        return;
    }
    HttpResponse r;
    r.error = "cannot start an HTTP request";
    // The request was not released on this path and dies on return, so the lambda takes its own
    // token and function.
    loop_.post([alive = request->alive, d = std::move(request->done), r] {
        if (alive.alive()) d(r);
    });
}

} // namespace tav
