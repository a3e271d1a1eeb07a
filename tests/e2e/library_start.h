// What an end-to-end test hands the library as it starts: the host's command line and the worker's
// timing.
#pragma once

#include <cstdlib>

#include "glyphdeck-host/scenario.h"

namespace glyphdeck::host {

inline constexpr const char16_t* kArguments =
    u"<CommandLineArguments><appletID>Glyphdeck_BL</appletID><appletVersion>1.0.0</appletVersion>"
    u"<appletInstanceID>Glyphdeck_BL_1</appletInstanceID><appletDIR>/tmp</appletDIR>"
    u"<isHighDPI>false</isHighDPI></CommandLineArguments>";

inline constexpr const char* kStopWaitVariable = "GLYPHDECK_STOP_WAIT_MS";

// Sets the worker's periods, and how long a stop waits for it, for the test's lifetime, before the
// library reads them at its start; a null setting is unset, which means its default.
class WorkerPeriods {
  public:
    explicit WorkerPeriods(const char* workerMilliseconds, const char* retryMilliseconds = nullptr,
                           const char* stopWaitMilliseconds = nullptr) {
        set(kWorkerPeriodVariable, workerMilliseconds);
        set(kRetryPeriodVariable, retryMilliseconds);
        set(kStopWaitVariable, stopWaitMilliseconds);
    }
    ~WorkerPeriods() {
        unsetenv(kWorkerPeriodVariable);
        unsetenv(kRetryPeriodVariable);
        unsetenv(kStopWaitVariable);
    }
    WorkerPeriods(const WorkerPeriods&) = delete;
    WorkerPeriods& operator=(const WorkerPeriods&) = delete;

  private:
    static void set(const char* variable, const char* milliseconds) {
        if (milliseconds != nullptr)
            setenv(variable, milliseconds, 1);
        else
            unsetenv(variable);
    }
};

}  // namespace glyphdeck::host
