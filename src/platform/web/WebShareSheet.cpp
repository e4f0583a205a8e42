#include "platform/web/WebShareSheet.h"

#include <emscripten.h>

#include "engine/Log.h"

namespace platform::web {

namespace {

// 2: the system's sheet opened; 1: copied to the clipboard; 0: neither is on offer.
EM_JS(int, ShareInBrowser, (const char* subject, const char* text), {
    const title = UTF8ToString(subject);
    const body = UTF8ToString(text);
    if (navigator.share) {
        navigator.share({title : title, text : body}).catch(function(e) { console.log("Share: " + e); });
        return 2;
    }
    if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(title ? title + "\n" + body : body).catch(function(e) {
            console.log("Share: the clipboard refused the text (" + e + ")");
        });
        return 1;
    }
    return 0;
});

}  // namespace

void WebShareSheet::Share(const std::string& subject, const std::string& text) {
    switch (ShareInBrowser(subject.c_str(), text.c_str())) {
        case 2:
            notice_.clear();
            engine::Log::Info("Share: opened the browser's share sheet");
            break;
        case 1:
            notice_ = "Link copied to the clipboard";
            engine::Log::Info("Share: copied to the clipboard: " + (subject.empty() ? text : subject + "\n" + text));
            break;
        default:
            notice_ = "Could not copy the link";
            engine::Log::Error("Share: this browser has neither a share sheet nor a clipboard");
    }
}

}  // namespace platform::web
