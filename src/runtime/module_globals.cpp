// Every process-wide object of the runtime is defined here, in the order it must be built at load;
// unload destroys them in reverse, after the manager singleton (created later, on first use).
#include "runtime/application.h"
#include "runtime/handler_maps.h"

namespace glyphdeck {

CSerifonUIApp theApp;
PublishedHandlerTables handlerTables;
InstanceMap instanceMap;

namespace {

// The framework's start-up of a loaded library: the application object's InitInstance.
const bool applicationStarted = theApp.InitInstance();

}  // namespace
}  // namespace glyphdeck
