#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The debug log: plain and error lines, to stderr, and to any capture that is open.
class Log {
public:
    struct Line {
        bool error = false;
        std::string text;
    };

    static void Info(std::string_view text);   // a plain line
    static void Error(std::string_view text);  // an error line

    // Collects every line written while it lives (tests read them); captures nest.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

        const std::vector<Line>& lines() const { return lines_; }
        bool Contains(std::string_view fragment) const;  // any line holds the fragment
        int Count(std::string_view fragment) const;      // lines holding the fragment

    private:
        friend class Log;
        std::vector<Line> lines_;
        Capture* outer_ = nullptr;
    };

    static void SetQuiet(bool quiet);  // stop echoing to stderr (captures still see lines)

private:
    static void Write(bool error, std::string_view text);
};

}  // namespace engine
