#pragma once

#include <filesystem>
#include <string>

namespace kelvo::testing {

// A throw-away $XDG_CONFIG_HOME for one test, so that settings and port links never touch the
// user's own. Every COM port of the folder starts as a link to nowhere: nothing of the machine
// is ever opened by accident.
class ConfigHome {
  public:
    ConfigHome();
    ~ConfigHome();
    ConfigHome(const ConfigHome&) = delete;
    ConfigHome& operator=(const ConfigHome&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    std::filesystem::path PortsFolder() const;

    // Makes COMn a link to the device (replacing what was there).
    void LinkPort(int number, const std::filesystem::path& device) const;
    // Makes COMn a link that points nowhere: the port does not exist.
    void UnlinkPort(int number) const;

  private:
    std::filesystem::path root_;
    std::string previous_;
    bool had_previous_ = false;
};

}  // namespace kelvo::testing
