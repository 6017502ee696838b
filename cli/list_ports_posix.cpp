/*
 * Surveys the ports and lists them with the ports folder and the serial devices no port leads to,
 * as text and as JSON in one Outcome. Each port's DeviceProbe supplies its state: StateKey turns
 * it into a fixed word for scripts, StateText into a sentence with advice for people. Rows are
 * written in a second pass, after the first has found the width of the column of places.
 */
#include "list_ports.h"

#include <algorithm>

#include "port_survey.h"

namespace kelvo::cli {
namespace {

// "missing", "not-serial", "permission-denied", "busy", "free", "failed".
std::string StateKey(DeviceState state) {
    // These words are what scripts compare, so changing one breaks them even though the text for
    // people stays the same.
    switch (state) {
        case DeviceState::kMissing:
            return "missing";
        case DeviceState::kNotSerial:
            return "not-serial";
        case DeviceState::kPermissionDenied:
            return "permission-denied";
        case DeviceState::kBusy:
            return "busy";
        case DeviceState::kFree:
            return "free";
        case DeviceState::kFailed:
            return "failed";
    }
    return "failed";
}

// The first place known wins: the link's target, then the device with its number on this computer.
// A port with neither shows how many serial devices there are, which tells an absent adapter from
// a missing link.
std::string Where(const PortReport& port, const PortSurvey& survey) {
    if (port.link_target) return port.link_target->string() + " (link)";
    if (port.device) {
        return port.device->string() + " (serial device " + std::to_string(port.machine_index) +
               " of this computer)";
    }
    return "no link, and this computer has " + std::to_string(survey.machine_devices) +
           " serial device" + (survey.machine_devices == 1 ? "" : "s");
}

std::string GroupFix(const DeviceProbe& probe) {
    // The -a matters: without it usermod would take the user out of the other supplementary
    // groups. $USER is left for the user's shell to fill in, and the quotes are part of the
    // printed command.
    return "sudo usermod -aG " + probe.group + " \"$USER\"";
}

std::string StateText(const PortReport& port) {
    const DeviceProbe& probe = port.probe;
    switch (probe.state) {
        case DeviceState::kMissing:
            // A link with a dead end and a port with nothing behind it share one state; only the
            // link target tells them apart.
            return port.link_target ? "missing: the link leads nowhere" : "missing";
        case DeviceState::kNotSerial:
            return "not a serial device: never opened";
        case DeviceState::kPermissionDenied:
            // ProbeDevice gives no group when the path could not be examined or the group's number
            // has no name. No command can be built then.
            if (probe.group.empty()) return "permission denied";
            if (!probe.group_may_open) {
                return "permission denied: the device is not open to its group \"" + probe.group +
                       "\"";
            }
            // Group membership is read at login, hence the advice to log out.
            return "permission denied: join the group \"" + probe.group + "\": " + GroupFix(probe) +
                   ", then log out and in again";
        case DeviceState::kBusy:
            return "busy: another program has it open";
        case DeviceState::kFree:
            // The board is tested first, because an identity alone does not prove one: another
            // device may answer too. An empty identity then means that nothing usable came back.
            if (port.board) return "free, board answers: " + port.identity;
            if (port.identity.empty()) return "free, no board answers";
            return "free, answers \"" + port.identity + "\", which is no KelvoM board";
        case DeviceState::kFailed:
            return "does not open: " + probe.detail;
    }
    return "";
}

// Returns no line feed, so both callers add their own. Serial and stable name are left out when
// empty.
std::string AdapterLine(const UsbAdapter& adapter) {
    std::string line = "USB " + adapter.vendor_id + ":" + adapter.product_id + " " +
                       adapter.vendor + " " + adapter.model;
    if (!adapter.serial.empty()) line += ", serial " + adapter.serial;
    if (!adapter.stable_name.empty()) line += ", stable name " + adapter.stable_name;
    return line;
}

// The same facts as the text line, but an empty serial stays an empty string, while an empty
// stable name becomes null.
nlohmann::json AdapterJson(const UsbAdapter& adapter) {
    return {{"vendor", adapter.vendor},
            {"model", adapter.model},
            {"serial", adapter.serial},
            {"vendor_id", adapter.vendor_id},
            {"product_id", adapter.product_id},
            {"stable_name",
             adapter.stable_name.empty() ? nlohmann::json() : nlohmann::json(adapter.stable_name)}};
}

nlohmann::json PortJson(const PortReport& port) {
    nlohmann::json json = nlohmann::json::object();
    json["name"] = port.name;
    json["device"] = port.device ? nlohmann::json(port.device->string()) : nlohmann::json();
    // A port without a link keeps the key with null, so the set of basic keys is the same for each
    // port.
    json["link"] = port.link_target ? nlohmann::json(port.link_target->string()) : nlohmann::json();
    json["state"] = StateKey(port.probe.state);
    // Both keys follow the text's conditions: no group when it is unknown, and no command when
    // joining would not help.
    if (port.probe.state == DeviceState::kPermissionDenied && !port.probe.group.empty()) {
        json["group"] = port.probe.group;
        if (port.probe.group_may_open) json["fix"] = GroupFix(port.probe);
    }
    if (port.probe.state == DeviceState::kFailed) json["detail"] = port.probe.detail;
    json["board"] = port.board;
    json["identity"] = port.identity.empty() ? nlohmann::json() : nlohmann::json(port.identity);
    if (port.adapter) json["usb"] = AdapterJson(*port.adapter);
    return json;
}

}  // namespace

Outcome ListPorts() {
    const PortSurvey survey = SurveyPorts();
    Outcome outcome;
    outcome.text = "Ports folder: " + survey.ports_folder.string() + "\n";
    // One place for each port, in the same order as survey.ports; the second loop pairs them by
    // index.
    std::vector<std::string> places;
    std::size_t width = 0;
    for (const PortReport& port : survey.ports) {
        places.push_back(Where(port, survey));
        width = std::max(width, places.back().size());
    }
    nlohmann::json ports = nlohmann::json::array();
    for (std::size_t i = 0; i < survey.ports.size(); ++i) {
        // With places of 12 and 20 characters both take 20, and the states start in one column.
        places[i].resize(width, ' ');
        outcome.text +=
            survey.ports[i].name + "  " + places[i] + "  " + StateText(survey.ports[i]) + "\n";
        if (survey.ports[i].adapter) {
            outcome.text += "      " + AdapterLine(*survey.ports[i].adapter) + "\n";
        }
        ports.push_back(PortJson(survey.ports[i]));
    }
    outcome.text += survey.unlinked.empty()
                        ? "No other serial device on this computer.\n"
                        : "Serial devices that no COMn leads to (kelvo-cli link COMn DEVICE):\n";
    // An explicit array, so that no unlinked devices still gives an empty list instead of null.
    nlohmann::json unlinked = nlohmann::json::array();
    for (const UnlinkedDevice& device : survey.unlinked) {
        outcome.text += "  " + device.device.string();
        if (device.adapter) outcome.text += "  " + AdapterLine(*device.adapter);
        // Ends the row with or without an adapter.
        outcome.text += "\n";
        nlohmann::json entry = {{"device", device.device.string()}};
        if (device.adapter) entry["usb"] = AdapterJson(*device.adapter);
        unlinked.push_back(entry);
    }
    outcome.json["unlinked_devices"] = unlinked;
    outcome.json["ports_folder"] = survey.ports_folder.string();
    outcome.json["ports"] = ports;
    return outcome;
}

}  // namespace kelvo::cli
