/*
 * Replaces sharing, link opening and vibration with plain records that a test can read. Nothing is
 * reset between calls, so the lists and the count cover the fake's whole life.
 */
#pragma once
#include <string>
#include <vector>

#include "services/ShareSheet.h"
#include "services/UrlOpener.h"
#include "services/Vibration.h"

namespace testsupport {

// Device services that only remember what the game asked of them.
struct FakeShareSheet : services::ShareSheet {
    struct Shared {
        std::string subject, text;
    };
    std::vector<Shared> shared;
    // What notice() returns, whether or not anything was shared; a test may change it.
    std::string noticeText = "Copied";
    void Share(const std::string& subject, const std::string& text) override { shared.push_back({subject, text}); }
    std::string notice() const override { return noticeText; }
};

struct FakeUrlOpener : services::UrlOpener {
    std::vector<std::string> opened;
    bool Open(const std::string& url) override {
        opened.push_back(url);
        // Reports success for whatever address it is given, so the game's path for a failed
        // opening is not taken with this fake.
        return true;
    }
};

struct FakeVibration : services::Vibration {
    int buzzes = 0;
    void Vibrate() override { ++buzzes; }
};

}  // namespace testsupport
