/*
 * Runs HTTPS requests on one libcurl multi handle. Sending, fetching and starting all end in
 * sendWith, which checks the request, sets up an easy handle and files the transfer in a map keyed
 * by that handle. While pump drives curl, static callbacks gather headers and body into the
 * transfer. Once curl reports it done, pump takes it out of the map, finish turns the result into
 * a response and post hands it on. A refused request skips the map and goes straight to post, so
 * its caller hears of it through the same completion.
 */
#include "engine/net/http/http_client.h"

#include <curl/curl.h>

#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"

namespace engine {
namespace {

void globalInit() {
    // A function-local static is initialised once per process, so curl_global_init runs a single
    // time however many clients are constructed.
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)done;
}

// Accepts the characters HTTP allows in a header name; blanks, colons and control characters all
// fail.
bool isTokenChar(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

// Why a request may not go out, or "" when it may.
std::string refusal(const HttpRequest& r) {
    constexpr std::string_view scheme = "https://";
    // Refuses an address that is nothing but the scheme, and keeps the loop below from reading
    // past the end of a shorter one.
    if (r.url.size() <= scheme.size()) return "the address is not an https:// address";
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        char c = r.url[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != scheme[i]) return "the address is not an https:// address";
    }
    for (char c : r.url)
        if (c == '\r' || c == '\n' || c == '\0') return "the address holds a line break";
    // A CR or LF would end the header line early and turn the rest of the text into further lines;
    // a NUL would cut it short, because curl receives it as a C string.
    for (const auto& h : r.headers) {
        if (h.name.empty()) return "a header has no name";
        for (unsigned char c : h.name)
            if (!isTokenChar(c)) return "a header name holds a character that is not allowed";
        for (char c : h.value)
            if (c == '\r' || c == '\n' || c == '\0') return "a header value holds a line break";
    }
    return {};
}

// The address as sent: after the host, every byte that cannot stand in an address (blanks and
// other control characters, non-ASCII bytes, " < > ^ ` { | }) is percent-escaped, as the platform's
// address type did, so a server's file name like "my photo.png" still downloads. Escapes already
// there and the reserved characters stay as written.
std::string escapedUrl(std::string_view url) {
    const std::size_t scheme = url.find("://");
    // Escaping starts at the first '/', '?' or '#' after the host. The + 3 steps over "://", whose
    // own slashes would otherwise match. An address with none of these is only a host and is
    // returned as it is.
    const std::size_t from = scheme == std::string_view::npos ? 0 : url.find_first_of("/?#", scheme + 3);
    if (from == std::string_view::npos) return std::string(url);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out(url.substr(0, from));
    out.reserve(url.size() + 16);
    for (const unsigned char c : url.substr(from)) {
        const bool unsafe = c <= 0x20 || c >= 0x7F || std::string_view("\"<>^`{|}").find(static_cast<char>(c)) !=
                                                          std::string_view::npos;
        if (unsafe) {
            out += '%';
            // The high four bits give the first digit and the low four the second, so a blank
            // (0x20) becomes %20.
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Sorts curl's result codes into the few kinds of error a caller can act on. A body stopped by
// onBody is not recognisable here, since curl reports it as a write error; finish checks for that
// case before calling this.
HttpError classify(CURLcode rc) {
    switch (rc) {
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return HttpError::InvalidRequest;
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:  // only the connect timeout is set
            return HttpError::Connect;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_USE_SSL_FAILED:
            return HttpError::Tls;
        // Comes from the CURLOPT_MAXFILESIZE_LARGE setting, for instance when the server declares
        // a length above the bound; onBody catches bodies whose size is not known beforehand.
        case CURLE_FILESIZE_EXCEEDED:
            return HttpError::TooLarge;
        default:
            return HttpError::Transfer;
    }
}

// Header lines from curl still carry their CR LF, which goes along with the blanks at both ends.
// Text made of nothing else gives an empty string.
std::string trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return std::string(s.substr(b, e - b));
}

// Holds what one request needs until its completion is handed on. curl keeps raw pointers into
// this object (callback data, error buffer, POST body), so it cannot be copied and must keep its
// address while the easy handle is in use.
struct HttpTransfer {
    HttpClient::RequestId id = 0;
    CURL* easy = nullptr;
    curl_mime* mime = nullptr;
    curl_slist* headerList = nullptr;
    std::string postBody;  // must stay put while curl sends it
    std::size_t maxBytes = kDefaultMaxResponseBytes;
    // Lets finish tell a stop at the size bound from other write errors.
    bool overCap = false;
    int lineStatus = 0;  // status and reason of the last status line seen
    std::string lineReason;
    HttpResponse response;
    HttpClient::Completion done;
    bool direct = false;  // call done from pump() itself (it only hands the response on)
    // curl writes details of a failure here; starting zeroed, a first byte of '\0' means it had
    // none to give.
    char errorBuffer[CURL_ERROR_SIZE] = {};

    HttpTransfer() = default;
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;
    // An easy handle that joined the multi handle must have been removed from it before this runs;
    // pump and the client's destructor both see to that.
    ~HttpTransfer() {
        if (easy) curl_easy_cleanup(easy);
        if (mime) curl_mime_free(mime);  // only after the easy handle is done with it
        if (headerList) curl_slist_free_all(headerList);
    }

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<HttpTransfer*>(user);
        const std::size_t n = size * count;
        // Compares with the room left instead of adding n to the size, so nothing can overflow,
        // and the body never exceeds maxBytes, so the subtraction cannot wrap. With a bound of 10
        // and 8 bytes held, 2 more are taken and 3 stop the transfer.
        if (n > t->maxBytes - t->response.body.size()) {
            t->overCap = true;
            return 0;  // anything but n stops the transfer
        }
        t->response.body.append(data, n);
        return n;
    }

    // curl calls this once for each header line, status lines and the blank line closing a block
    // included. Returning n tells curl the line was accepted; another value would fail the
    // transfer.
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<HttpTransfer*>(user);
        const std::size_t n = size * count;
        std::string_view line(data, n);
        if (line.substr(0, 5) == "HTTP/") {
            // A new status line starts a new header block (interim 1xx answers, redirects).
            t->response.headers.clear();
            t->lineStatus = 0;
            t->lineReason.clear();
            std::size_t sp = line.find(' ');
            // The three digits must fit in the line. In "HTTP/1.1 404 Not Found" sp is 8,
            // characters 9 to 11 give 404, and the text from 12 on, trimmed, is the reason.
            if (sp != std::string_view::npos && sp + 4 <= line.size()) {
                int code = 0;
                bool digits = true;
                for (std::size_t i = sp + 1; i < sp + 4; ++i) {
                    if (line[i] < '0' || line[i] > '9') digits = false;
                    else code = code * 10 + (line[i] - '0');
                }
                if (digits) {
                    t->lineStatus = code;
                    t->lineReason = trim(line.substr(sp + 4));
                }
            }
            return n;
        }
        std::size_t colon = line.find(':');
        // Splits at the first colon, so a value such as an address keeps its own. Lines without a
        // name are skipped, and repeated headers stay as separate entries in order of arrival.
        if (colon != std::string_view::npos && colon > 0) {
            t->response.headers.push_back({trim(line.substr(0, colon)), trim(line.substr(colon + 1))});
        }
        return n;
    }
};

}  // namespace

// The easy handle is the map key because it is what curl hands back when a transfer ends. An entry
// exists only for a transfer that has been added to the multi handle.
struct HttpClient::Impl {
    HttpClientOptions options;
    CURLM* multi = nullptr;
    RequestId nextId = 1;
    std::unordered_map<CURL*, std::unique_ptr<HttpTransfer>> transfers;

    // Takes ownership, so the transfer and its curl handles are freed on return. A direct
    // completion runs before that, inside the caller; otherwise callback and response move into a
    // queued job that no longer needs the transfer.
    void post(std::unique_ptr<HttpTransfer> t) {
        if (t->direct) {
            if (t->done) t->done(std::move(t->response));
            return;
        }
        MainThreadQueue::instance().post(
            [done = std::move(t->done), response = std::move(t->response)]() mutable {
                if (done) done(std::move(response));
            });
    }

    void finish(HttpTransfer& t, CURLcode rc) {
        HttpResponse& r = t.response;
        // Any complete answer counts as success, a 404 or 500 too: error stays None and the caller
        // judges by the status.
        if (rc == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
            r.error = HttpError::None;
            r.status = static_cast<int>(status);
            // HTTP/2 carries no reason phrase: take the standard one then.
            if (t.lineStatus == r.status && !t.lineReason.empty()) r.statusText = t.lineReason;
            else r.statusText = std::string(httpStatusText(r.status));
            return;
        }
        // Both the flag and the code are needed: returning 0 from onBody reaches here as
        // CURLE_WRITE_ERROR, which can have other causes as well.
        r.error = (t.overCap && rc == CURLE_WRITE_ERROR) ? HttpError::TooLarge : classify(rc);
        if (r.error == HttpError::TooLarge) {
            r.errorText = "response body is larger than " + std::to_string(t.maxBytes) + " bytes";
        } else {
            r.errorText = curl_easy_strerror(rc);
            if (t.errorBuffer[0] != '\0') r.errorText += std::string(": ") + t.errorBuffer;
        }
        // Headers and part of a body may have arrived before the failure; they are cleared so that
        // nobody takes them for an answer.
        r.status = 0;
        r.statusText.clear();
        r.headers.clear();
        r.body.clear();
        r.body.shrink_to_fit();
    }

    // Sets up the easy handle; returns a refusal text when curl will not take the request.
    std::string prepare(HttpTransfer& t, const HttpRequest& req) {
        CURL* e = t.easy;
        // curl_easy_setopt is variadic and converts nothing, so each value must already have the
        // type its option expects: hence 1L rather than 1, and the casts to curl_off_t. The &&
        // chains stop at the first setting curl refuses.
        auto set = [&](auto option, auto value) { return curl_easy_setopt(e, option, value) == CURLE_OK; };
        const std::string url = escapedUrl(req.url);  // curl keeps its own copy
        bool ok = set(CURLOPT_URL, url.c_str());
        ok = ok && set(CURLOPT_PROTOCOLS_STR, "https") && set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
        // Without NOSIGNAL curl may use signals to time out name lookups, which would affect the
        // whole process.
        ok = ok && set(CURLOPT_NOSIGNAL, 1L) && set(CURLOPT_VERBOSE, 0L);
        ok = ok && set(CURLOPT_SSL_VERIFYPEER, 1L) && set(CURLOPT_SSL_VERIFYHOST, 2L);
        if (!options.caFile.empty()) ok = ok && set(CURLOPT_CAINFO, options.caFile.c_str());
        ok = ok && set(CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
        ok = ok && set(CURLOPT_USERAGENT, options.userAgent.c_str());
        ok = ok && set(CURLOPT_ACCEPT_ENCODING, "");  // the byte bound applies to the decoded body
        ok = ok && set(CURLOPT_ERRORBUFFER, t.errorBuffer);
        ok = ok && set(CURLOPT_PRIVATE, static_cast<void*>(&t));
        ok = ok && set(CURLOPT_WRITEFUNCTION, &HttpTransfer::onBody) && set(CURLOPT_WRITEDATA, &t);
        ok = ok && set(CURLOPT_HEADERFUNCTION, &HttpTransfer::onHeader) && set(CURLOPT_HEADERDATA, &t);
        ok = ok && set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxBytes));
        if (!ok) return "the HTTP library refused the request settings";

        // A request that does not follow gets the 3xx answer itself as its response, Location
        // header included.
        const bool follow = req.method == HttpMethod::Get && req.headers.empty();
        ok = set(CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L) && set(CURLOPT_MAXREDIRS, 5L);

        auto addHeader = [&](const std::string& line) {
            // On failure curl_slist_append returns null and leaves the old list alone, so the old
            // head is kept for the destructor to free.
            curl_slist* next = curl_slist_append(t.headerList, line.c_str());
            if (next) t.headerList = next;
            return next != nullptr;
        };
        for (const auto& h : req.headers) {
            // "Name;" is how curl sends a header with an empty value.
            ok = ok && addHeader(h.value.empty() ? h.name + ";" : h.name + ": " + h.value);
        }
        ok = ok && addHeader("Expect:");  // no 100-continue round trip before large bodies

        if (req.method == HttpMethod::Get) {
            ok = ok && set(CURLOPT_HTTPGET, 1L);
        } else {
            // curl silently sends a request again when its reused connection dies before any answer;
            // a POST (a bet, a withdrawal) must never go twice, so it always gets a connection of its own.
            ok = ok && set(CURLOPT_FRESH_CONNECT, 1L);
            switch (req.bodyKind) {
                case HttpBodyKind::Multipart:
                    // Stored in the transfer at once, so the destructor frees it even when a later
                    // step fails.
                    t.mime = curl_mime_init(e);
                    ok = ok && t.mime != nullptr;
                    for (const auto& f : req.fields) {
                        if (!ok) break;
                        curl_mimepart* part = curl_mime_addpart(t.mime);
                        // The value goes in with its length and may hold NUL bytes; the name is
                        // passed as a C string and ends at the first one.
                        ok = part && curl_mime_name(part, f.name.c_str()) == CURLE_OK &&
                             curl_mime_data(part, f.value.data(), f.value.size()) == CURLE_OK;
                    }
                    ok = ok && set(CURLOPT_MIMEPOST, t.mime);
                    break;
                case HttpBodyKind::UrlEncoded:
                case HttpBodyKind::Json:
                case HttpBodyKind::None: {
                    if (req.bodyKind == HttpBodyKind::UrlEncoded) t.postBody = urlEncodeForm(req.fields);
                    else if (req.bodyKind == HttpBodyKind::Json) t.postBody = req.body;
                    // A Content-Type set by the caller wins, in whatever letter case. Without the
                    // JSON line curl would label the body as a URL-encoded form, its default for
                    // such a POST.
                    if (!req.header("Content-Type")) {
                        if (req.bodyKind == HttpBodyKind::UrlEncoded)
                            ok = ok && addHeader("Content-Type: application/x-www-form-urlencoded");
                        else if (req.bodyKind == HttpBodyKind::Json)
                            ok = ok && addHeader("Content-Type: application/json");
                    }
                    // curl keeps only the pointer to the body, so postBody must be complete by now
                    // and must not change afterwards. The explicit size keeps curl from measuring
                    // the text up to a NUL; with no body it is 0.
                    ok = ok && set(CURLOPT_POST, 1L) &&
                         set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.postBody.size())) &&
                         set(CURLOPT_POSTFIELDS, t.postBody.c_str());
                    break;
                }
            }
        }
        // Comes last because the branches above may still add a Content-Type. curl does not copy
        // the list, so it stays with the transfer until the easy handle is gone.
        ok = ok && set(CURLOPT_HTTPHEADER, t.headerList);
        return ok ? std::string() : "the HTTP library refused the request settings";
    }
};

// Shared by the copies of a call and by the completion made in start, so the response has
// somewhere to go even after the caller has dropped its handle.
struct HttpCall::State {
    AsyncOperation operation;
    HttpResponse response;
};

HttpCall::HttpCall() : state_(std::make_shared<State>()) {}

const AsyncOperation& HttpCall::operation() const { return state_->operation; }

bool HttpCall::isDone() const { return state_->operation.isDone(); }

const HttpResponse& HttpCall::response() const { return state_->response; }

HttpClient::HttpClient(HttpClientOptions options) : impl_(std::make_unique<Impl>()) {
    // Has to precede curl_multi_init. Should that return null, the client still exists and
    // sendWith refuses each request.
    globalInit();
    impl_->options = std::move(options);
    impl_->multi = curl_multi_init();
    hook_ = FrameHook("http", [this] { pump(0); });
}

HttpClient::~HttpClient() {
    // The order matters: without the hook no frame can pump a half-destroyed client, the easy
    // handles leave the multi handle before they are cleaned up, and the multi handle goes last.
    hook_.remove();
    for (auto& [easy, transfer] : impl_->transfers) curl_multi_remove_handle(impl_->multi, easy);
    // Destroys the stored completions uncalled; for requests made through start, this is what lets
    // CallGuard end the operation.
    impl_->transfers.clear();
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

HttpClient& HttpClient::shared() {
    static HttpClient client;
    return client;
}

void HttpClient::setOptions(HttpClientOptions options) { impl_->options = std::move(options); }

const HttpClientOptions& HttpClient::options() const { return impl_->options; }

HttpClient::RequestId HttpClient::send(HttpRequest request, Completion done) {
    return sendWith(std::move(request), std::move(done), false);
}

Task<HttpResponse> HttpClient::fetch(HttpRequest request) {
    return fromCallback<HttpResponse>([&](TaskSource<HttpResponse> source) {
        // The source hands the response to the main thread itself: no extra queue hop.
        sendWith(std::move(request), [source](HttpResponse r) { source.resolve(std::move(r)); }, true);
    });
}

namespace {

// Ends a call's operation when its request is dropped unanswered (the client went away), so a
// routine waiting on it does not wait forever.
struct CallGuard {
    explicit CallGuard(AsyncOperation op) : operation(std::move(op)) {}
    CallGuard(const CallGuard&) = delete;
    CallGuard& operator=(const CallGuard&) = delete;
    AsyncOperation operation;
    // Runs once the last copy of the completion is gone. After a normal answer the operation is
    // already done and nothing happens.
    ~CallGuard() {
        if (!operation.isDone()) operation.fail("the request was dropped");
    }
};

}  // namespace

HttpCall HttpClient::start(HttpRequest request) {
    HttpCall call;
    // A std::function must be copyable and the guard is not, so the completion holds it through a
    // shared_ptr.
    auto guard = std::make_shared<CallGuard>(call.state_->operation);
    send(std::move(request), [state = call.state_, guard](HttpResponse r) {
        // Both values are read before r is moved from, and the response is stored before the
        // operation ends, so a routine that resumes finds it in place.
        const bool answered = r.answered();
        std::string error = r.errorText;
        state->response = std::move(r);
        if (answered) state->operation.complete();
        else state->operation.fail(std::move(error));
    });
    return call;
}

HttpClient::RequestId HttpClient::sendWith(HttpRequest request, Completion done, bool direct) {
    auto t = std::make_unique<HttpTransfer>();
    t->id = impl_->nextId++;
    t->done = std::move(done);
    t->direct = direct;
    t->maxBytes = request.maxResponseBytes;
    // Kept apart because t has been moved away by the time the id is returned.
    const RequestId id = t->id;

    // Each later step runs only while why is empty, so the first obstacle is the one reported and
    // no curl handle is created for a request that breaks the rules.
    std::string why = refusal(request);
    if (why.empty() && !impl_->multi) why = "the HTTP library could not start";
    if (why.empty()) {
        t->easy = curl_easy_init();
        if (!t->easy) why = "the HTTP library could not start";
    }
    if (why.empty()) why = impl_->prepare(*t, request);
    if (why.empty() && curl_multi_add_handle(impl_->multi, t->easy) != CURLM_OK)
        why = "the HTTP library could not start the request";
    if (!why.empty()) {
        t->response.error = HttpError::InvalidRequest;
        t->response.errorText = why;
        impl_->post(std::move(t));
        return id;
    }
    CURL* easy = t->easy;
    // Only the unique_ptr moves; the transfer keeps its address, so the pointers prepare gave to
    // curl stay valid.
    impl_->transfers.emplace(easy, std::move(t));
    return id;
}

std::size_t HttpClient::pump(int waitMs) {
    if (impl_->transfers.empty()) return 0;
    int running = 0;
    CURLMcode mc = curl_multi_perform(impl_->multi, &running);
    // Waits only while something is still running, since finished transfers can be collected at
    // once. The second perform handles whatever the wait brought in.
    if (mc == CURLM_OK && waitMs > 0 && running > 0) {
        mc = curl_multi_poll(impl_->multi, nullptr, 0, waitMs, nullptr);
        if (mc == CURLM_OK) mc = curl_multi_perform(impl_->multi, &running);
    }
    // Logged without returning, so transfers that did finish are still collected below.
    if (mc != CURLM_OK) Log::error(std::string("HTTP: transfers could not be driven: ") + curl_multi_strerror(mc));

    std::size_t finished = 0;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // Handle and result are copied first because removing the easy handle invalidates msg.
        CURL* easy = msg->easy_handle;
        const CURLcode rc = msg->data.result;
        curl_multi_remove_handle(impl_->multi, easy);
        auto it = impl_->transfers.find(easy);
        if (it == impl_->transfers.end()) continue;
        // Leaves the map before post, because a direct completion runs inside this loop and may
        // start a request that changes the map. The easy handle stays alive in t, as finish still
        // queries it for the status.
        std::unique_ptr<HttpTransfer> t = std::move(it->second);
        impl_->transfers.erase(it);
        impl_->finish(*t, rc);
        impl_->post(std::move(t));
        ++finished;
    }
    return finished;
}

std::size_t HttpClient::inFlight() const { return impl_->transfers.size(); }

}  // namespace engine
