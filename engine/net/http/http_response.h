#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/net/http/http_request.h"

namespace engine {

// Why a request got no usable answer.
enum class HttpError {
    None,            // the server answered (any status)
    InvalidRequest,  // refused before sending: not https, empty address, a header with a line break
    Connect,         // no connection: refused, unreachable, name not resolved, connect timeout
    Tls,             // TLS handshake failed: certificate not trusted, wrong host name, protocol error
    TooLarge,        // the response body passed the request's byte bound; nothing of it is kept
    Transfer,        // the connection broke or the reply could not be read
};

struct HttpResponse {
    HttpError error = HttpError::None;
    std::string errorText;  // transport error text; empty when the server answered
    int status = 0;         // HTTP status; 0 when no status line arrived
    std::string statusText; // the server's reason phrase, or the standard one when it sent none
    std::vector<HttpHeader> headers;  // response headers of the final answer, in arrival order
    std::string body;

    // The server answered, whatever the status.
    bool answered() const { return error == HttpError::None; }
    // Answered with 200-299 or 304.
    bool isSuccess() const { return answered() && ((status >= 200 && status <= 299) || status == 304); }
    // The value of a response header (names compare without case), or nullptr.
    const std::string* header(std::string_view name) const;
};

// The standard reason phrase of an HTTP status code ("Not Found"); "" for a code it does not know.
std::string_view httpStatusText(int status);

}  // namespace engine
