#pragma once
// What the web toolchain (emscripten 3.1.6, libc++ 13) lacks of the C++20 library the game uses.
// Included in front of every web source file and only there; the desktop build never sees it.
#ifdef __EMSCRIPTEN__
#include <version>  // defines _LIBCPP_VERSION
#endif
#if defined(__EMSCRIPTEN__) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <experimental/coroutine>
#include <iterator>
#include <string>
#include <type_traits>

namespace std {

using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;

template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>) To
    bit_cast(const From& from)
noexcept {
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

namespace web_compat {

// The length of the longest decimal float at the front of [first, last), as from_chars reads it:
// an optional minus, digits with an optional point, an optional exponent; or inf / infinity / nan.
inline size_t FloatLength(const char* first, const char* last) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    auto word = [&](const char* w) {
        const size_t n = std::strlen(w);
        if (size_t(last - p) < n) return false;
        for (size_t i = 0; i < n; ++i)
            if ((p[i] | 0x20) != w[i]) return false;
        return true;
    };
    if (word("infinity")) return size_t(p + 8 - first);
    if (word("inf") || word("nan")) return size_t(p + 3 - first);
    const char* digits = p;
    while (p != last && unsigned(*p - '0') < 10) ++p;
    bool any = p != digits;
    if (p != last && *p == '.') {
        const char* after = ++p;
        while (p != last && unsigned(*p - '0') < 10) ++p;
        any = any || p != after;
    }
    if (!any) return 0;
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* e = p + 1;
        if (e != last && (*e == '+' || *e == '-')) ++e;
        const char* expDigits = e;
        while (e != last && unsigned(*e - '0') < 10) ++e;
        if (e != expDigits) p = e;
    }
    return size_t(p - first);
}

template <class T>
from_chars_result FromChars(const char* first, const char* last, T& value) {
    const size_t length = FloatLength(first, last);
    if (length == 0) return {first, errc::invalid_argument};
    const string text(first, length);
    const long double parsed = std::strtold(text.c_str(), nullptr);
    if (std::isfinite(parsed) && std::fabs(parsed) > std::numeric_limits<T>::max())
        return {first + length, errc::result_out_of_range};
    value = T(parsed);
    return {first + length, errc{}};
}

}  // namespace web_compat

inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return web_compat::FromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return web_compat::FromChars(first, last, value);
}

namespace ranges {
template <class Range, class T>
auto find(Range&& range, const T& value) {
    return std::find(std::begin(range), std::end(range), value);
}
}  // namespace ranges

}  // namespace std

#endif
