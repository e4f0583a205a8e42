/*
 * Hands each log line to all open captures and, unless quiet, to stderr. Captures form a stack
 * linked from g_capture through outer_, and one mutex guards both that chain and the writing of
 * lines. A capture has to close before the one it was opened inside.
 */
#include "engine/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {
// The innermost open capture and the echo switch: the log is process-wide by nature.
Log::Capture* g_capture = nullptr;
// Atomic because SetQuiet changes it without taking the mutex.
std::atomic<bool> g_quiet = false;
// Background workers (the analytics sender) log too: one line at a time.
std::mutex g_mutex;
}  // namespace

std::string Log::Quote(std::string_view value, std::size_t longest) {
    const std::string_view shown = value.substr(0, longest);
    std::string out = "'";
    for (const char ch : shown) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0x20 && byte < 0x7f && ch != '\\' && ch != '\'') {
            out += ch;
        } else {
            // Room for the four characters of an escape, such as \x0A for a newline, and the
            // terminator.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        }
    }
    out += '\'';
    // The size counts raw bytes, not escaped ones: 50 bytes with a limit of 40 end in "... (50
    // bytes)".
    if (shown.size() < value.size()) out += "... (" + std::to_string(value.size()) + " bytes)";
    return out;
}

void Log::Info(std::string_view text) { Write(false, text); }
void Log::Error(std::string_view text) { Write(true, text); }
void Log::SetQuiet(bool quiet) { g_quiet = quiet; }

void Log::Write(bool error, std::string_view text) {
    std::lock_guard lock(g_mutex);
    for (Capture* c = g_capture; c != nullptr; c = c->outer_) c->lines_.push_back({error, std::string(text)});
    // The precision bounds the read, since a string_view need not end in a null.
    if (!g_quiet) std::fprintf(stderr, "%s%.*s\n", error ? "ERROR: " : "", static_cast<int>(text.size()), text.data());
}

Log::Capture::Capture() {
    std::lock_guard lock(g_mutex);
    outer_ = g_capture;
    g_capture = this;
}
Log::Capture::~Capture() {
    std::lock_guard lock(g_mutex);
    g_capture = outer_;
}

bool Log::Capture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

int Log::Capture::Count(std::string_view fragment) const {
    // Another thread may be appending to lines_ through Write during the search.
    std::lock_guard lock(g_mutex);
    int n = 0;
    for (const Line& l : lines_)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
