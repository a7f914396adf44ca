// Every long-lived object, in one place so that they are built in this
// order and destroyed in the reverse: the log queue, the four archives, the
// application (which embeds both games), then the input and sound objects.
#include "app/Globals.h"

#include "app/Application.h"
#include "resources/Log.h"
#include "resources/PackArchive.h"

namespace {
// The log queue is a function-local static; touching it here builds it first.
[[maybe_unused]] const bool logQueueBuilt = (LogLines(), true);
}  // namespace

PackArchive systemArchive;
PackArchive bgArchive;
PackArchive chrArchive;
PackArchive thumbArchive;

Application theApp;

std::string commandLine;
std::string appTitle;
std::string appClassName;
std::string logPrefix;
os::InstanceGuard instanceMutex;
