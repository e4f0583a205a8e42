#pragma once
#include <string>

namespace platform::web {

// The page's save folder: IndexedDB mounted at kFolder before the game starts (page/pre.js), copied to
// IndexedDB after every write to it and when the page is hidden. One tab holds the save at a time
// through the browser's Web Locks.
struct WebSaves {
    static constexpr const char* kFolder = "/save";
    static std::string StorePath() { return std::string(kFolder) + "/progress.db"; }
    static void SyncNow();    // the page is going: copy to IndexedDB without waiting for the next turn
    static bool HoldsSave();  // false: another tab of this page has the save
    static void ShowCard(const std::string& text);  // a card over the page that says why it stopped
};

}  // namespace platform::web
