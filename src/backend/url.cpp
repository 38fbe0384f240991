/*
 * Builds and checks the pieces of backend URLs. parseInto splits a URL into scheme, userinfo,
 * host, port and rest, and returns a reason at the first problem. parseUrl and checkEndpointBase
 * wrap that reason in an error whose quoted URL has its credentials masked by redactCredentials.
 * escapePathSegment and formEncode percent-encode bytes for paths and query values, and
 * encodeQuery joins a map into a query string.
 */
#include "backend/url.h"

#include <fmt/format.h>

#include <cctype>

namespace quillmar::backend::url {

// Credentials are replaced so that a password in a mistyped endpoint never
// ends up on the terminal.
std::string redactCredentials(std::string_view text) {
    auto schemeEnd = text.find("://");
    if (schemeEnd == std::string_view::npos) return std::string(text);
    auto authorityStart = schemeEnd + 3;
    // The authority ends at the first "/", "?" or "#" after the scheme, so an "@" in the path or
    // query is not taken for credentials.
    auto authorityEnd = text.find_first_of("/?#", authorityStart);
    auto authority = text.substr(authorityStart, authorityEnd == std::string_view::npos
                                                     ? std::string_view::npos
                                                     : authorityEnd - authorityStart);
    auto at = authority.rfind('@');
    if (at == std::string_view::npos) return std::string(text);
    std::string out(text.substr(0, authorityStart));
    out += "***";
    out += text.substr(authorityStart + at);
    return out;
}

namespace {

bool isAsciiAlnum(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

void appendPercentEncoded(std::string& out, unsigned char c) {
    static constexpr char hex[] = "0123456789ABCDEF";
    out += '%';
    // High nibble first, then low, e.g. byte 0x2F ("/") gives "%2F".
    out += hex[c >> 4];
    out += hex[c & 0x0F];
}

bool isSchemeChar(unsigned char c) {
    return isAsciiAlnum(c) || c == '+' || c == '-' || c == '.';
}

bool isHostChar(unsigned char c) {
    return isAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '%';
}

bool hasBlankOrControl(std::string_view text) {
    for (unsigned char c : text) {
        // Any byte up to and including space, plus DEL, counts; bytes from 0x80 up are let
        // through.
        if (c <= 0x20 || c == 0x7F) return true;
    }
    return false;
}

Error invalid(std::string_view what, std::string_view text, std::string_view reason) {
    return Error{fmt::format("invalid {} \"{}\": {}", what, redactCredentials(text), reason)};
}

// Fills `parts`; on failure returns the reason.
std::optional<std::string> parseInto(std::string_view text, UrlParts& parts) {
    if (hasBlankOrControl(text)) return "contains a blank or control character";

    auto schemeEnd = text.find("://");
    // schemeEnd 0 means a text such as "://host" with an empty scheme.
    if (schemeEnd == std::string_view::npos || schemeEnd == 0) {
        return "missing scheme (expected scheme://host[:port])";
    }
    for (std::size_t i = 0; i < schemeEnd; ++i) {
        unsigned char c = text[i];
        // The first character must be a letter or digit; later ones may also be + - or a dot.
        if (!isSchemeChar(c) || (i == 0 && !isAsciiAlnum(c))) {
            return "invalid scheme";
        }
        parts.scheme += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }

    auto authorityStart = schemeEnd + 3;
    auto authorityEnd = text.find_first_of("/?#", authorityStart);
    // With no path, query or fragment, the authority runs to the end and rest stays empty.
    if (authorityEnd == std::string_view::npos) authorityEnd = text.size();
    auto authority = text.substr(authorityStart, authorityEnd - authorityStart);
    parts.rest = std::string(text.substr(authorityEnd));

    // Split at the last "@", as in redactCredentials, so both agree on where the host starts.
    if (auto at = authority.rfind('@'); at != std::string_view::npos) {
        parts.userinfo = std::string(authority.substr(0, at));
        authority.remove_prefix(at + 1);
    }

    std::string_view portText;
    bool hasPort = false;
    if (!authority.empty() && authority.front() == '[') {
        auto close = authority.find(']');
        if (close == std::string_view::npos) return "unterminated IPv6 address";
        // The brackets are dropped, and only hex digits, ':' and '.' may appear inside; "[]"
        // leaves an empty host, which is refused below.
        parts.host = std::string(authority.substr(1, close - 1));
        for (unsigned char c : parts.host) {
            if (!std::isxdigit(c) && c != ':' && c != '.') return "invalid IPv6 address";
        }
        auto after = authority.substr(close + 1);
        if (!after.empty()) {
            // After "]" only ":port" may follow, so "[::1]x" is refused.
            if (after.front() != ':') return "invalid host";
            hasPort = true;
            portText = after.substr(1);
        }
    } else {
        // Without brackets the first ':' starts the port, so "h:80:90" gives port text "80:90",
        // which is refused at its ':'.
        auto colon = authority.find(':');
        parts.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) {
            hasPort = true;
            portText = authority.substr(colon + 1);
        }
        for (unsigned char c : parts.host) {
            if (!isHostChar(c)) return "invalid host";
        }
    }
    if (parts.host.empty()) return "missing host";

    if (hasPort) {
        // At most five digits keeps the running value far from int overflow before the range
        // check; "08080" is read as 8080 and accepted.
        if (portText.empty() || portText.size() > 5) return "invalid port";
        int port = 0;
        for (unsigned char c : portText) {
            if (c < '0' || c > '9') return "invalid port";
            port = port * 10 + (c - '0');
        }
        // Port 0 is refused as well as anything above 65535.
        if (port < 1 || port > 65535) return "invalid port";
        parts.port = port;
    }
    return std::nullopt;
}

}  // namespace

std::string escapePathSegment(std::string_view segment) {
    // "." and ".." would be resolved as dot segments on the way out and move
    // the request to another resource.
    if (segment == "." || segment == "..") return segment.size() == 1 ? "%2E" : "%2E%2E";
    std::string out;
    out.reserve(segment.size());
    for (unsigned char c : segment) {
        bool keep = isAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '$' ||
                    c == '&' || c == '+' || c == ':' || c == '=' || c == '@';
        if (keep) {
            out += static_cast<char>(c);
        } else {
            appendPercentEncoded(out, c);
        }
    }
    return out;
}

std::string formEncode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (isAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            appendPercentEncoded(out, c);
        }
    }
    return out;
}

std::string encodeQuery(const std::map<std::string, std::string>& query) {
    std::string out;
    for (const auto& [key, value] : query) {
        // An empty map gives an empty string, and no leading "?" is added.
        if (!out.empty()) out += '&';
        out += formEncode(key);
        out += '=';
        out += formEncode(value);
    }
    return out;
}

Result<UrlParts> parseUrl(std::string_view text) {
    UrlParts parts;
    if (auto reason = parseInto(text, parts)) return invalid("URL", text, *reason);
    return parts;
}

Status checkEndpointBase(std::string_view base) {
    constexpr std::string_view what = "endpoint";
    UrlParts parts;
    if (auto reason = parseInto(base, parts)) return invalid(what, base, *reason);
    // parseInto has already lower-cased the scheme, so upper-case schemes pass too.
    if (parts.scheme != "https" && parts.scheme != "http") {
        return invalid(what, base, "the scheme must be https or http");
    }
    if (!parts.userinfo.empty()) return invalid(what, base, "must not contain credentials");
    if (parts.rest.find_first_of("?#") != std::string::npos) {
        return invalid(what, base, "must not contain a query or fragment");
    }
    return success();
}

}  // namespace quillmar::backend::url
