#include "cloudmessageids.h"

namespace {
// Registered when the library is loaded, so queued deliveries and QML can carry it by name.
const int kCloudFileType = qRegisterMetaType<CLOUD_FILE>("CLOUD_FILE");
} // namespace
