#pragma once

#include <filesystem>
#include <optional>

namespace kelvo::sim {

// The link COMn in the ports folder that makes a port name lead to the simulated board.
// A link that led nowhere before is replaced and put back at the end, so a port that did not
// exist (and so could never reach a real device of the machine) stays that way afterwards;
// otherwise the link is removed at the end. Links are swapped atomically, so a program opening
// the port meanwhile finds either the old or the new target.
class PortLink {
  public:
    // Throws std::runtime_error, touching nothing, when COMn is already there and is not a
    // link that leads nowhere: a file, a folder, or a link to something that exists (the
    // user's own adapter, or another simulator).
    PortLink(int number, const std::filesystem::path& device);
    ~PortLink();
    PortLink(const PortLink&) = delete;
    PortLink& operator=(const PortLink&) = delete;

    void LeadTo(const std::filesystem::path& device);
    // While the board is gone the port does not exist (and never falls back to a machine
    // device).
    void LeadNowhere();

    const std::filesystem::path& Path() const { return link_; }

  private:
    std::filesystem::path link_;
    std::filesystem::path target_;
    std::optional<std::filesystem::path> previous_target_;
};

}  // namespace kelvo::sim
