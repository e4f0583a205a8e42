#include "engine/Log.h"

#include <cstdio>

namespace engine {

namespace {
// The innermost open capture and the echo switch: the log is process-wide by nature.
Log::Capture* g_capture = nullptr;
bool g_quiet = false;
}  // namespace

void Log::Info(std::string_view text) { Write(false, text); }
void Log::Error(std::string_view text) { Write(true, text); }
void Log::SetQuiet(bool quiet) { g_quiet = quiet; }

void Log::Write(bool error, std::string_view text) {
    for (Capture* c = g_capture; c != nullptr; c = c->outer_) c->lines_.push_back({error, std::string(text)});
    if (!g_quiet) std::fprintf(stderr, "%s%.*s\n", error ? "ERROR: " : "", static_cast<int>(text.size()), text.data());
}

Log::Capture::Capture() : outer_(g_capture) { g_capture = this; }
Log::Capture::~Capture() { g_capture = outer_; }

bool Log::Capture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

int Log::Capture::Count(std::string_view fragment) const {
    int n = 0;
    for (const Line& l : lines_)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
