// The local configuration a test loads as start-up loads it: a file the host names in its answer to
// "GetLocalConfigXmlPath", here one of host redirections.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "recording_host.h"
#include "runtime/local_config_client.h"
#include "runtime/module_ids.h"
#include "runtime/utf.h"

namespace glyphdeck::testing {

// A path under the temporary directory named after the process and the running test, so that test
// runs side by side never share a file. The "/" in a parameterised test's name would make a
// directory that outlives the file.
inline std::filesystem::path scratchPath(const std::string& prefix) {
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::ranges::replace(test, '/', '-');
    return std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(getpid()) + "-" + test);
}

// The host's answer naming path as the local configuration.
inline std::u16string configPathAnswer(const std::filesystem::path& path) {
    return u"<z4prefs><output>" + toUtf16(path.string()) + u"</output></z4prefs>";
}

inline std::string redirectionLink(const std::string& from, const std::string& to) {
    return "<link><from>" + from + "</from><to>" + to + "</to></link>";
}

// A configuration file holding these links, removed when it goes.
class RedirectionConfig {
  public:
    explicit RedirectionConfig(const std::string& links) : path(scratchPath("glyphdeck-redirect")) {
        std::ofstream(path, std::ios::binary) << "<Z4Config><redirections><hostRedirections>" << links
                                              << "</hostRedirections></redirections></Z4Config>";
    }
    ~RedirectionConfig() { std::filesystem::remove(path); }
    RedirectionConfig(const RedirectionConfig&) = delete;
    RedirectionConfig& operator=(const RedirectionConfig&) = delete;

    const std::filesystem::path path;
};

// Answers the path request with answer and runs initLocalConfig: the client it made, or null.
inline std::unique_ptr<LocalConfigClient> loadLocalConfig(RecordingHost& host,
                                                          const AppletMessageManager& manager,
                                                          std::optional<std::u16string> answer) {
    host.answer(ids::kPrefs, u"GetLocalConfigXmlPath", std::move(answer));
    std::unique_ptr<LocalConfigClient> client;
    initLocalConfig(manager, client);
    return client;
}

}  // namespace glyphdeck::testing
