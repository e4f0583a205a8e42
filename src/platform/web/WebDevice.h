#pragma once
#include "platform/DeviceServices.h"
#include "platform/web/WebReachability.h"
#include "platform/web/WebShareSheet.h"
#include "platform/web/WebUrlOpener.h"
#include "platform/web/WebVibration.h"

namespace platform::web {

// The device services of the page: the browser's share sheet, new tabs for URLs, navigator.vibrate,
// and the browser's online state (offline when told to play offline).
using WebDevice = DeviceServices<WebShareSheet, WebUrlOpener, WebVibration, WebReachability>;

}  // namespace platform::web
