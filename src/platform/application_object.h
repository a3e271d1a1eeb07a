// The application-object base that a plug-in of the original platform's UI framework must provide
// (CWinApp there). The library constructs one at load and destroys it at unload; it holds nothing.
#pragma once

namespace glyphdeck::platform {

class ApplicationObject {
  public:
    ApplicationObject() = default;
    virtual ~ApplicationObject() = default;
    ApplicationObject(const ApplicationObject&) = delete;
    ApplicationObject& operator=(const ApplicationObject&) = delete;

    // Start-up hook run once after load; true on success.
    virtual bool InitInstance() { return true; }
};

}  // namespace glyphdeck::platform
