#pragma once
// The quote server a fresh setup talks to: the gateway started beside the
// program, listening on the loopback address.

#include <QtGlobal>

inline constexpr quint16 kDefaultQuoteServerPort = 8701;
inline constexpr const char16_t* kDefaultQuoteServerHost = u"127.0.0.1";
inline constexpr const char16_t* kDefaultQuoteServerURL = u"http://127.0.0.1:8701";
// The gateway's source when neither the settings nor its command line name one.
inline constexpr const char16_t* kDefaultQuoteSource = u"yahoo";

namespace QuoteServerFacts {
constexpr bool EndsWithPort(const char16_t* url, unsigned port) {
    const char16_t* end = url;
    while (*end)
        ++end;
    for (; port; port /= 10)
        if (end == url || *--end != u'0' + port % 10)
            return false;
    return end != url && *--end == u':';
}
constexpr bool HasHost(const char16_t* url, const char16_t* host) {
    const char16_t* scheme = u"http://";
    while (*scheme && *url == *scheme)
        ++scheme, ++url;
    while (*host && *url == *host)
        ++host, ++url;
    return !*scheme && !*host && *url == u':';
}
} // namespace QuoteServerFacts

// The address is spelled out for the places that need a literal; it must say the same.
static_assert(QuoteServerFacts::EndsWithPort(kDefaultQuoteServerURL, kDefaultQuoteServerPort));
static_assert(QuoteServerFacts::HasHost(kDefaultQuoteServerURL, kDefaultQuoteServerHost));
