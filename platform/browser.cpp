/*
 * Records each requested address, then passes it to the installed opener or the log.
 */
#include "platform/browser.h"

#include "platform/log.h"

namespace plat {

void openInBrowser(const std::string& url) {
    Browser::opened.push_back(url);
    if (Browser::open) {
        Browser::open(url);
    } else {
        debugLog("Browser: " + url);
    }
}

}  // namespace plat
