// The library's application object and the order of the process-wide tables: built at load before
// any export can run, destroyed at unload after the manager singleton.
#pragma once

#include "platform/application_object.h"

namespace glyphdeck {

class CSerifonUIApp : public platform::ApplicationObject {
  public:
    bool InitInstance() override { return ApplicationObject::InitInstance(); }
};

extern CSerifonUIApp theApp;

}  // namespace glyphdeck
