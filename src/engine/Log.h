#pragma once
#include <cstddef>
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

    // A stored or outside value as a log line may quote it: in single quotes, cut after `longest`
    // bytes (the full length is named then), and every byte that is not printable ASCII, a quote or
    // a backslash written as \xNN, so that no value floods the log or writes raw bytes into it.
    static std::string Quote(std::string_view value, std::size_t longest = kQuoteLongest);
    static constexpr std::size_t kQuoteLongest = 40;

private:
    static void Write(bool error, std::string_view text);
};

}  // namespace engine
