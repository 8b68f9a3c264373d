#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One text field of a form. Forms are ordered lists: the order given is the order on the wire.
struct HttpField {
    std::string name;
    std::string value;
};

struct HttpHeader {
    std::string name;
    std::string value;
};

enum class HttpMethod { Get, Post };

enum class HttpBodyKind {
    None,        // GET
    Multipart,   // multipart/form-data, one text part per field
    UrlEncoded,  // application/x-www-form-urlencoded
    Json,        // application/json, the body text as given (UTF-8)
};

// Most of a response body ever held in memory unless a request asks for another bound.
inline constexpr std::size_t kDefaultMaxResponseBytes = 10u * 1024u * 1024u;

// What to send. Build one with the factories, then add fields and headers.
struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;  // absolute https:// address; after the host, blanks and non-ASCII bytes go percent-escaped
    std::vector<HttpHeader> headers;
    HttpBodyKind bodyKind = HttpBodyKind::None;
    std::vector<HttpField> fields;  // Multipart and UrlEncoded bodies
    std::string body;               // Json body
    // A response body larger than this fails the request (TooLarge) as soon as the bound is passed.
    std::size_t maxResponseBytes = kDefaultMaxResponseBytes;

    // GET into memory; the transfer stops and fails once the body passes maxBytes.
    static HttpRequest get(std::string url, std::size_t maxBytes = kDefaultMaxResponseBytes);
    // POST of a multipart form with text fields.
    static HttpRequest multipartPost(std::string url, std::vector<HttpField> fields = {});
    // POST of a URL-encoded form.
    static HttpRequest formPost(std::string url, std::vector<HttpField> fields = {});
    // POST of a JSON text with Content-Type application/json.
    static HttpRequest jsonPost(std::string url, std::string json);

    // Appends a form field after the ones already added.
    HttpRequest& addField(std::string name, std::string value);
    // Sets a request header, replacing an earlier one of the same name (names compare without case).
    HttpRequest& setHeader(std::string name, std::string value);
    // The value of a header set on this request, or nullptr.
    const std::string* header(std::string_view name) const;

private:
    static HttpRequest post(std::string url, HttpBodyKind kind);
};

// The value of the first header of that name in `headers` (names compare without case), or nullptr.
const std::string* findHeader(const std::vector<HttpHeader>& headers, std::string_view name);

// Form-style URL encoding of one text from its UTF-8 bytes: letters, digits and "-._~" stay,
// a space becomes "+", every other byte "%XX".
std::string urlEncodeFormComponent(std::string_view text);
// The whole URL-encoded body of a form: name=value pairs joined by "&", in field order.
std::string urlEncodeForm(const std::vector<HttpField>& fields);

}  // namespace engine
