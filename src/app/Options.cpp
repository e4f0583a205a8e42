/*
 * Turns the command line into one Options value, or into an error sentence and no value. A single
 * pass from left to right checks values as it reads them and stops at the first mistake; rules
 * about options that depend on each other wait until the pass is over, so they hold in whatever
 * order the options were typed. Policy files are read during the pass, while the other paths are
 * only stored for the game to open later. The usage text is a separate literal.
 */
#include "app/Options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

#include "playtest/Autopilot.h"
#include "playtest/Report.h"
#include "services/DeviceClock.h"

namespace app {

namespace {
// The whole text must be the number: from_chars skips no leading space and stops at the first
// foreign character, so "12x" ends before the x and is refused. The out value may already hold 12
// by then, so callers must drop it on false.
template <typename T>
bool ParseNumber(const std::string& text, T* out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, *out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// The name must be longer than the suffix, which refuses a bare ".png" and keeps the iterator
// subtraction within the string. Only the name's characters are lowered, so "shot.PNG" passes; the
// cast is there because tolower is undefined for negative char values.
bool EndsWithPng(const std::string& name) {
    static constexpr std::string_view kSuffix = ".png";
    return name.size() > kSuffix.size() &&
           std::equal(kSuffix.begin(), kSuffix.end(), name.end() - kSuffix.size(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}
// Options that only mean something together, or that cannot go together.
bool CheckCombination(const Options& o, std::string* error) {
    // The first rule that matches gives the message, so the order decides what the player reads:
    // --simulate 50 with --replay but no --report is told about the report. A count of 0 means no
    // balancing run, as the parser accepts nothing below 1.
    if (o.simulate > 0 && o.report.empty())
        *error = "--simulate needs --report DIR for the report";
    else if (o.simulate == 0 && (!o.report.empty() || !o.economy.empty()))
        *error = "--report and --economy go with --simulate LEVELS";
    else if (!o.replay.empty() && (o.autopilot || o.simulate > 0 || !o.record.empty()))
        *error = "--replay plays a recorded session: it cannot go with --autopilot, --simulate or --record";
    else if (o.simulate > 0 && !o.record.empty())
        *error = "--simulate cannot be recorded (use --autopilot --record)";
    else if (o.comparePolicy && (o.simulate == 0 || !o.store.empty()))
        *error = "--compare-policy goes with --simulate LEVELS, and both runs play on saves of their own (no --store)";
    else
        return true;
    return false;
}
}  // namespace

// Expects the arguments without the program name, which would be refused as an unknown option. An
// option given twice keeps its later value.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error) {
    Options options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves the shared index on, so the loop does not see the value as an option. Whatever
        // follows is taken, even if it starts with dashes: "--store --headless" names a save
        // called "--headless".
        auto value = [&](std::string* out) {
            if (i + 1 >= args.size()) {
                *error = arg + " needs a value";
                return false;
            }
            *out = args[++i];
            // An empty value would quietly mean "the default" (for --store: the real save).
            if (out->empty()) *error = arg + " needs a value, not an empty one";
            return !out->empty();
        };
        std::string text;
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a mistake elsewhere on the line still gives an error
            // instead of the help.
            options.help = true;
        } else if (arg == "--frames") {
            if (!value(&text)) return std::nullopt;
            // Negative counts are refused because the frame loop reads a negative limit as no
            // limit at all. Zero is accepted.
            if (!ParseNumber(text, &options.frames) || options.frames < 0) {
                *error = "--frames needs a whole number of frames, not '" + text + "'";
                return std::nullopt;
            }
        } else if (arg == "--seed") {
            // Parsed into a local first, so options.seed stays empty unless a seed was given, and
            // 0 counts as a real seed. The type is unsigned, so "-1" does not parse.
            uint64_t seed = 0;
            if (!value(&text)) return std::nullopt;
            if (!ParseNumber(text, &seed)) {
                *error = "--seed needs a whole number, not '" + text + "'";
                return std::nullopt;
            }
            options.seed = seed;
        } else if (arg == "--screenshot") {
            if (!value(&options.screenshot)) return std::nullopt;
            if (!EndsWithPng(options.screenshot)) {
                *error =
                    "--screenshot writes PNG only: give a file name ending in .png, not '" + options.screenshot + "'";
                return std::nullopt;
            }
        } else if (arg == "--size") {
            if (!value(&text)) return std::nullopt;
            // Splits at the first lowercase x: "1280x720" gives 1280 and 720, while "1280x720x2"
            // leaves "720x2" for the height, which is not a number.
            const size_t x = text.find('x');
            if (x == std::string::npos || !ParseNumber(text.substr(0, x), &options.width) ||
                !ParseNumber(text.substr(x + 1), &options.height) || options.width < 64 || options.height < 64 ||
                options.width > 8192 || options.height > 8192) {
                *error = "--size needs WIDTHxHEIGHT in pixels (64 … 8192), not '" + text + "'";
                return std::nullopt;
            }
        } else if (arg == "--scene") {
            // Any name passes here; the game checks it later against the registered scenes.
            if (!value(&options.scene)) return std::nullopt;
        } else if (arg == "--store") {
            if (!value(&options.store)) return std::nullopt;
        } else if (arg == "--ads") {
            if (!value(&options.ads)) return std::nullopt;
        } else if (arg == "--ads-policy") {
            if (!value(&options.adsPolicyFile)) return std::nullopt;
            // The path is kept beside the parsed policy because the game also needs it, to stop an
            // output from overwriting that file.
            options.adsPolicy = game::AdsPolicy::FromFile(options.adsPolicyFile, error);
            if (!options.adsPolicy) {
                *error = arg + " " + *error;
                return std::nullopt;
            }
        } else if (arg == "--compare-policy") {
            if (!value(&options.comparePolicyFile)) return std::nullopt;
            options.comparePolicy = game::AdsPolicy::FromFile(options.comparePolicyFile, error);
            if (!options.comparePolicy) {
                *error = arg + " " + *error;
                return std::nullopt;
            }
        } else if (arg == "--offline") {
            options.offline = true;
        } else if (arg == "--autopilot" || arg.starts_with("--autopilot=")) {
            options.autopilot = true;
            // Bare --autopilot leaves the skill as it was, so an earlier --skill survives;
            // "--autopilot=high" drops the 12-character prefix and keeps "high".
            if (arg != "--autopilot") options.skill = arg.substr(std::string_view("--autopilot=").size());
            if (!playtest::PilotSkill::Parse(options.skill, error)) return std::nullopt;
        } else if (arg == "--skill") {
            // Does not switch the autopilot on by itself, since --simulate uses the skill too.
            if (!value(&options.skill)) return std::nullopt;
            if (!playtest::PilotSkill::Parse(options.skill, error)) return std::nullopt;
        } else if (arg == "--record") {
            if (!value(&options.record)) return std::nullopt;
        } else if (arg == "--replay") {
            if (!value(&options.replay)) return std::nullopt;
        } else if (arg == "--report") {
            if (!value(&options.report)) return std::nullopt;
        } else if (arg == "--economy") {
            // The rates are parsed only to catch a mistake before the run; the text itself is what
            // is stored.
            if (!value(&options.economy) || !playtest::EconomyRates::Parse(options.economy, error)) return std::nullopt;
        } else if (arg == "--simulate") {
            if (!value(&text)) return std::nullopt;
            if (!ParseNumber(text, &options.simulate) || options.simulate < 1 || options.simulate > 100000) {
                *error = "--simulate needs a number of levels (1 … 100000), not '" + text + "'";
                return std::nullopt;
            }
        } else if (arg == "--now") {
            if (!value(&options.now)) return std::nullopt;
            // Checked here but kept as text: an empty string later tells a balancing run to use
            // its fixed start day.
            if (!services::ParseLocalDateTime(options.now)) {
                *error = "--now needs a valid local time like \"2026-03-02 23:59\", not '" + options.now + "'";
                return std::nullopt;
            }
        } else {
            *error = "Unknown option '" + arg + "' (see --help)";
            return std::nullopt;
        }
    }
    // Runs last because a rule may concern an option that came after the one it restricts.
    return CheckCombination(options, error) ? std::optional<Options>(options) : std::nullopt;
}

// Nothing ties this text to the parser: a new option or a changed default has to be written here
// as well.
std::string UsageText() {
    return "Usage: kiteduel [options]\n"
           "  --headless           no window and no audio; fixed 1/60 s frames, as fast as possible\n"
           "  --frames N           stop after N frames\n"
           "  --screenshot F.png   save the last frame as PNG (works without a display)\n"
           "  --size WxH           window size in pixels (default 1280x720)\n"
           "  --scene NAME         the scene to start in\n"
           "  --store PATH         the save file (also KITEDUEL_STORE; default: the per-user save folder)\n"
           "  --seed N             seed of the random source (default: from the clock)\n"
           "  --now \"YYYY-MM-DD HH:MM\"  start the device clock at this local time\n"
           "  --ads PLAN           sandbox ad networks: test (default), ready, empty, flaky, or a JSON plan file\n"
           "  --ads-policy FILE    the publisher's ad safeguards (JSON; docs/ads-policy-recommended.json)\n"
           "  --offline            the device reports no internet connection\n"
           "  --autopilot[=SKILL]  the autopilot plays (windowed: touch any control to take over)\n"
           "  --skill SKILL        the autopilot's skill: low, middling (default), high, and/or\n"
           "                       taps=N,reaction=S,precision=P (e.g. middling,taps=3)\n"
           "  --record FILE        write the session (inputs, frame times, seed, clock, options) to FILE\n"
           "  --replay FILE        play a recorded session back; says at which frame it parts, if it does\n"
           "  --simulate LEVELS    play that many levels headless with the autopilot, as fast as possible\n"
           "  --report DIR         where --simulate writes its report (CSV, PNG charts, report.md)\n"
           "  --economy RATES      the report's day: minutes=20,bonus=1,wheel=1,ads=2 (any of them)\n"
           "  --compare-policy FILE  with --simulate: first the same run (same seed) under this ads policy;\n"
           "                       the report shows the ads and revenue of both side by side\n"
           "  --help               this text\n";
}

}  // namespace app
