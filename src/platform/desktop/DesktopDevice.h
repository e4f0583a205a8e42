#pragma once
#include "platform/DeviceServices.h"
#include "platform/desktop/DesktopReachability.h"
#include "platform/desktop/DesktopShareSheet.h"
#include "platform/desktop/DesktopUrlOpener.h"
#include "platform/desktop/DesktopVibration.h"

namespace platform {

// The device services of a desktop run: the share sheet, the URL handler, the rumble, the network
// reachability (online unless --offline).
using DesktopDevice = DeviceServices<DesktopShareSheet, DesktopUrlOpener, DesktopVibration, DesktopReachability>;

}  // namespace platform
