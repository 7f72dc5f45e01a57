/*
 * Builds web requests, encodes their forms, and decides whether an address may be used before a
 * transfer begins. A request goes through start, which marks it started and either ends it with a
 * refusal or hands it to the installed transport. The transport later ends it with an answer or a
 * failure, and the first ending stands. Waiting routines look only at the done flag, so a refusal,
 * a failure and an answer all wake them the same way.
 */
#include "platform/web.h"

#include <cctype>

#include "platform/services.h"

namespace plat {

const char* methodName(WebMethod method) {
    switch (method) {
        case WebMethod::Get:
            return "GET";
        case WebMethod::Post:
            return "POST";
        case WebMethod::Put:
            return "PUT";
    }
    // Reached only by a value outside the enum; each named method returns above.
    return "GET";
}

// ---------------------------------------------------------------- form

void WebForm::addField(std::string name, std::string value) {
    fields_.emplace_back(std::move(name), std::move(value));
}

// Compares names exactly, case included. The pointer leads into the form's own storage, so a later
// addField may leave it dangling.
const std::string* WebForm::find(std::string_view name) const {
    for (const auto& [n, v] : fields_) {
        if (n == name) return &v;
    }
    return nullptr;
}

std::string WebForm::encode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // The bytes are read as unsigned because isalnum and the hex lookup both need non-negative
    // values. Byte 0xE9 gives 14 and 9, hence "%E9". A literal '+' becomes "%2B", which keeps it
    // distinct from an encoded space.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string WebForm::encoded() const {
    std::string out;
    for (const auto& [n, v] : fields_) {
        // Testing the output works even when the first field has an empty name and value, since
        // its '=' has already been written.
        if (!out.empty()) out += '&';
        out += encode(n);
        out += '=';
        out += encode(v);
    }
    return out;
}

// ---------------------------------------------------------------- request

std::shared_ptr<WebRequest> WebRequest::get(std::string url) {
    // The constructor is private, so make_shared could not call it.
    return std::shared_ptr<WebRequest>(new WebRequest(WebMethod::Get, std::move(url), {}));
}

std::shared_ptr<WebRequest> WebRequest::post(std::string url, WebForm form) {
    return std::shared_ptr<WebRequest>(new WebRequest(WebMethod::Post, std::move(url), std::move(form)));
}

std::shared_ptr<WebRequest> WebRequest::put(std::string url, WebForm form) {
    return std::shared_ptr<WebRequest>(new WebRequest(WebMethod::Put, std::move(url), std::move(form)));
}

void WebRequest::completeWithAnswer(long status, std::string body) {
    // A request ends once; a later answer or failure is dropped and leaves the first result as it
    // was.
    if (done_) return;
    done_ = true;
    transportFailure_ = false;
    status_ = status;
    text_ = std::move(body);
    // An error status still counts as an answer, so the body is kept beside the message. Status
    // 404 gives "HTTP/1.1 404 Not Found"; a status without a known phrase gives the number alone.
    if (status >= 400) {
        error_ = "HTTP/1.1 " + std::to_string(status);
        const std::string reason = statusReason(status);
        if (!reason.empty()) error_ += " " + reason;
    }
}

void WebRequest::completeWithFailure(std::string error) {
    if (done_) return;
    done_ = true;
    transportFailure_ = true;
    status_ = 0;
    text_.clear();
    error_ = std::move(error);
}

const char* statusReason(long status) {
    switch (status) {
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 409:
            return "Conflict";
        case 413:
            return "Payload Too Large";
        case 422:
            return "Unprocessable Entity";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        default:
            return "";
    }
}

// ---------------------------------------------------------------- addresses

std::string hostOf(std::string_view url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return {};
    std::string_view rest = url.substr(scheme + 3);
    // Cutting at the path, query or fragment comes first, so an '@' or ':' further along cannot be
    // taken for part of the host.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    // user:password@host is no address of ours, but its host is still the part after '@'.
    if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
    // An IPv6 host contains colons itself, so the brackets mark its end: "[::1]:8080" gives "::1",
    // while "localhost:8080" is cut at the colon below.
    if (!rest.empty() && rest.front() == '[') {
        const std::size_t close = rest.find(']');
        if (close == std::string_view::npos) return {};
        return std::string(rest.substr(1, close - 1));
    }
    return std::string(rest.substr(0, rest.find(':')));
}

bool isLoopbackHost(std::string_view host) {
    std::string h;
    for (char c : host) h += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (h == "localhost" || h == "::1") return true;
    // 127.0.0.0/8 in dotted decimal, four parts of 0..255.
    if (h.rfind("127.", 0) != 0) return false;
    int parts = 0;
    std::size_t i = 0;
    while (i <= h.size()) {
        std::size_t j = h.find('.', i);
        if (j == std::string::npos) j = h.size();
        const std::string part = h.substr(i, j - i);
        // At most three digits also keeps stoi below from overflowing.
        if (part.empty() || part.size() > 3) return false;
        for (char c : part) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        }
        if (std::stoi(part) > 255) return false;
        ++parts;
        i = j + 1;
    }
    return parts == 4;
}

std::string addressRefusal(std::string_view url) {
    // Ignores case in the address only, so the prefixes passed in must be lower case.
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        }
        return true;
    };
    const bool https = startsWith("https://");
    const bool http = startsWith("http://");
    if (!https && !http) return "Refused the address: only https:// (or http:// on this machine) is used";
    const std::string host = hostOf(url);
    if (host.empty()) return "Refused the address: it names no host";
    if (http && !isLoopbackHost(host)) {
        return "Refused the address: a server on another machine must be reached through https://";
    }
    return {};
}

// ---------------------------------------------------------------- sending

void start(const std::shared_ptr<WebRequest>& request) {
    if (!request || request->isStarted() || request->isDone()) return;
    // Set before the address check, so a refused request is both started and done, and sending it
    // again does nothing.
    request->markStarted();
    if (std::string why = addressRefusal(request->url()); !why.empty()) {
        request->completeWithFailure(std::move(why));
        return;
    }
    web().start(request);
}

WaitUntil waitFor(const std::shared_ptr<WebRequest>& request) {
    std::shared_ptr<WebRequest> r = request;
    // The wait holds its own reference, keeping the request alive until the wait is gone. A null
    // request counts as ended.
    return waitUntil([r] { return !r || r->isDone(); });
}

WaitUntil send(const std::shared_ptr<WebRequest>& request) {
    start(request);
    return waitFor(request);
}

}  // namespace plat
