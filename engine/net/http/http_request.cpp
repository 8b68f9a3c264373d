/*
 * Builds descriptions of requests and encodes form bodies, without sending anything itself. The
 * specialised POST builders start from post and then fill in fields or body, and the functions
 * that add to a request return it so that calls can be chained. Setting and finding headers share
 * one ASCII comparison that ignores case.
 */
#include "engine/net/http/http_request.h"

#include <algorithm>

namespace engine {
namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
    // Equal sizes are checked first, which also keeps std::equal from reading past the end of b.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

}  // namespace

HttpRequest HttpRequest::get(std::string url, std::size_t maxBytes) {
    HttpRequest r;
    r.method = HttpMethod::Get;
    r.url = std::move(url);
    r.maxResponseBytes = maxBytes;
    return r;
}

HttpRequest HttpRequest::post(std::string url, HttpBodyKind kind) {
    HttpRequest r;
    r.method = HttpMethod::Post;
    r.url = std::move(url);
    r.bodyKind = kind;
    return r;
}

HttpRequest HttpRequest::multipartPost(std::string url, std::vector<HttpField> fields) {
    HttpRequest r = post(std::move(url), HttpBodyKind::Multipart);
    r.fields = std::move(fields);
    return r;
}

HttpRequest HttpRequest::formPost(std::string url, std::vector<HttpField> fields) {
    HttpRequest r = post(std::move(url), HttpBodyKind::UrlEncoded);
    r.fields = std::move(fields);
    return r;
}

HttpRequest HttpRequest::jsonPost(std::string url, std::string json) {
    HttpRequest r = post(std::move(url), HttpBodyKind::Json);
    r.body = std::move(json);
    return r;
}

HttpRequest& HttpRequest::addField(std::string name, std::string value) {
    fields.push_back({std::move(name), std::move(value)});
    return *this;
}

HttpRequest& HttpRequest::setHeader(std::string name, std::string value) {
    // An existing header keeps its place and its spelling and only its value changes: setting
    // content-type after Content-Type leaves one entry.
    for (auto& h : headers) {
        if (sameName(h.name, name)) {
            h.value = std::move(value);
            return *this;
        }
    }
    headers.push_back({std::move(name), std::move(value)});
    return *this;
}

const std::string* HttpRequest::header(std::string_view name) const { return findHeader(headers, name); }

const std::string* findHeader(const std::vector<HttpHeader>& headers, std::string_view name) {
    // The first match wins. The pointer leads into the vector, so adding a header or destroying
    // the request can leave it dangling.
    for (const auto& h : headers)
        if (sameName(h.name, name)) return &h.value;
    return nullptr;
}

std::string urlEncodeFormComponent(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3 / 2);
    for (unsigned char c : text) {
        // ASCII ranges on purpose: the C library's classes follow the locale.
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (alnum || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            // Works byte by byte, so a two-byte UTF-8 character C3 A9 becomes %C3%A9. A literal
            // '+' becomes %2B and cannot be mistaken for a blank.
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string urlEncodeForm(const std::vector<HttpField>& fields) {
    std::string out;
    for (const auto& f : fields) {
        // Each field adds at least its '=', so out is empty only before the first one. Fields a =
        // 1 and b = "x y" give a=1&b=x+y.
        if (!out.empty()) out += '&';
        out += urlEncodeFormComponent(f.name);
        out += '=';
        out += urlEncodeFormComponent(f.value);
    }
    return out;
}

}  // namespace engine
