#pragma once

// What the room manager's tests share: own home and XDG folders, the platform stand-in with the course
// record routes, the application properties the room plug-ins read, and the hand for modal dialogs.

#include "modalhand.h"
#include "platformpeer.h"
#include "roomtimings.h"
#include "zuappproperties.h"

#include <QJsonArray>
#include <QTemporaryDir>

namespace roomfixture {

using platformpeer::kToken;
using ::PlatformPeer;

using testsupport::ModalHand;

} // namespace roomfixture
