/*
 * Renders a survey of the serial ports as text for people and JSON for scripts, both in one
 * Outcome. ListPorts takes the survey and PortListing formats it, going over the ports once to
 * measure the column of places and once more to write the rows. Whether the survey has a ports
 * folder decides if places, links and unlinked devices are shown at all. The helpers work on the
 * survey's data alone and open no device.
 */
#include "list_ports.h"

#include <algorithm>

namespace kelvo::cli {
namespace {

// An adapter that holds a reply longer than this costs the poll tick more than its line time.
constexpr int kHighLatencyMs = 1;

std::string StateKey(OpenFault fault) {
    // With no default case a compiler can warn when a new fault lacks its key; the return below
    // the switch serves values outside the enumeration.
    switch (fault) {
        case OpenFault::kNone:
            return "free";
        case OpenFault::kMissing:
            return "missing";
        case OpenFault::kNotSerial:
            return "not-serial";
        case OpenFault::kPermissionDenied:
            return "permission-denied";
        case OpenFault::kBusy:
            return "busy";
        case OpenFault::kOther:
            return "failed";
    }
    return "failed";
}

// A link's target goes before the device, and the count of devices is given only when the port has
// neither. One device reads "1 serial device", none reads "0 serial devices".
std::string Where(const PortReport& port, const PortSurvey& survey) {
    if (port.link_target) return port.link_target->string() + " (link)";
    if (port.device) {
        return *port.device + " (serial device " + std::to_string(port.machine_index) +
               " of this computer)";
    }
    return "no link, and this computer has " + std::to_string(survey.machine_devices) +
           " serial device" + (survey.machine_devices == 1 ? "" : "s");
}

std::string LatencyFix(const LatencyTimer& latency) {
    // tee runs under sudo because a plain redirection would be opened by the user's own shell,
    // without the rights.
    return "echo 1 | sudo tee " + latency.file;
}

// The first line carries no indent, as the caller has already begun it; the indent is for the
// latency line. The result ends with a line feed, so callers must not add one.
std::string AdapterLines(const UsbAdapter& adapter, const std::string& indent) {
    std::string lines = "USB " + adapter.vendor_id + ":" + adapter.product_id + " " +
                        adapter.vendor + " " + adapter.model;
    if (!adapter.serial.empty()) lines += ", serial " + adapter.serial;
    if (!adapter.stable_name.empty()) lines += ", stable name " + adapter.stable_name;
    lines += "\n";
    if (const auto& latency = adapter.latency) {
        lines += indent + "latency timer " + std::to_string(latency->milliseconds) + " ms";
        // A timer of 1 ms gets the plain line, and one of 2 ms already gets the remedy too.
        if (latency->milliseconds > kHighLatencyMs) {
            lines += ": high, the adapter holds back every short reply that long (" +
                     LatencyFix(*latency) + " lowers it until the adapter is unplugged)";
        }
        lines += "\n";
    }
    return lines;
}

// A stable name or latency that is not known is written as null, so scripts find the key either
// way. Only "latency_fix" comes and goes, under the same limit as the remedy in the text.
nlohmann::json AdapterJson(const UsbAdapter& adapter) {
    nlohmann::json json = {
        {"vendor", adapter.vendor},
        {"model", adapter.model},
        {"serial", adapter.serial},
        {"vendor_id", adapter.vendor_id},
        {"product_id", adapter.product_id},
        {"stable_name",
         adapter.stable_name.empty() ? nlohmann::json() : nlohmann::json(adapter.stable_name)},
        {"latency_timer_ms",
         adapter.latency ? nlohmann::json(adapter.latency->milliseconds) : nlohmann::json()}};
    if (adapter.latency && adapter.latency->milliseconds > kHighLatencyMs) {
        json["latency_fix"] = LatencyFix(*adapter.latency);
    }
    return json;
}

nlohmann::json PortJson(const PortReport& port, const PortSurvey& survey) {
    nlohmann::json json = nlohmann::json::object();
    json["name"] = port.name;
    json["device"] = port.device ? nlohmann::json(*port.device) : nlohmann::json();
    // Without a ports folder the key is left out; with one, a port that is no link gets null.
    if (survey.ports_folder) {
        json["link"] =
            port.link_target ? nlohmann::json(port.link_target->string()) : nlohmann::json();
    }
    json["state"] = StateKey(port.failure.fault);
    // The command needs a group name, and it is offered only when joining would open the device.
    if (port.failure.fault == OpenFault::kPermissionDenied && !port.group.empty()) {
        json["group"] = port.group;
        if (port.group_may_open) json["fix"] = GroupJoinCommand(port);
    }
    if (port.failure.fault == OpenFault::kOther) json["detail"] = port.failure.system_words;
    json["board"] = port.board;
    json["identity"] = port.identity.empty() ? nlohmann::json() : nlohmann::json(port.identity);
    if (port.adapter) json["usb"] = AdapterJson(*port.adapter);
    return json;
}

// Linux: the serial devices that no COMn leads to, which kelvo-cli link can make ports of.
void ListUnlinked(const PortSurvey& survey, Outcome& outcome) {
    // Call this only when the survey has a ports folder, since the last line reads it unchecked.
    outcome.text += survey.unlinked.empty()
                        ? "No other serial device on this computer.\n"
                        : "Serial devices that no COMn leads to (kelvo-cli link COMn DEVICE):\n";
    // Made an array at once, so that an empty list prints as an array and not as null.
    nlohmann::json unlinked = nlohmann::json::array();
    for (const UnlinkedDevice& device : survey.unlinked) {
        outcome.text += "  " + device.device.string();
        // AdapterLines brings its own line feed; a device without an adapter needs one here.
        outcome.text += device.adapter ? "  " + AdapterLines(*device.adapter, "    ") : "\n";
        nlohmann::json entry = {{"device", device.device.string()}};
        if (device.adapter) entry["usb"] = AdapterJson(*device.adapter);
        unlinked.push_back(entry);
    }
    outcome.json["unlinked_devices"] = unlinked;
    outcome.json["ports_folder"] = survey.ports_folder->string();
}

}  // namespace

Outcome ListPorts() {
    return PortListing(SurveyPorts());
}

Outcome PortListing(const PortSurvey& survey) {
    Outcome outcome;
    if (survey.ports_folder) {
        outcome.text = "Ports folder: " + survey.ports_folder->string() + "\n";
    }
    // The column of places, on systems where a port's name does not say it.
    std::vector<std::string> places;
    std::size_t width = 0;
    for (const PortReport& port : survey.ports) {
        // Without a ports folder each place is empty, the width stays 0 and the column vanishes.
        places.push_back(survey.ports_folder ? Where(port, survey) + "  " : "");
        width = std::max(width, places.back().size());
    }
    nlohmann::json ports = nlohmann::json::array();
    for (std::size_t i = 0; i < survey.ports.size(); ++i) {
        const PortReport& port = survey.ports[i];
        // Shorter places are padded to the longest, so the states line up.
        places[i].resize(width, ' ');
        outcome.text += port.name + "  " + places[i] + PortStateText(port) + "\n";
        // The first line is indented here and the latency line by the argument; both must be the
        // same six spaces.
        if (port.adapter) outcome.text += "      " + AdapterLines(*port.adapter, "      ");
        ports.push_back(PortJson(port, survey));
    }
    if (survey.ports_folder) ListUnlinked(survey, outcome);
    outcome.json["ports"] = ports;
    return outcome;
}

}  // namespace kelvo::cli
