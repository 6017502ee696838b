// The ports and what each holds, and the search for a board.

#include <algorithm>
#include <vector>

#include "board_search.h"
#include "board_words.h"
#include "c_text.h"
#include "entry_guard.h"
#include "kelvo.h"
#include "port_words.h"

namespace kelvo::lib {
namespace {

// A text that its field of kelvo_port_info cannot hold.
struct Overflow {
    // A view of a string constant, so it stays valid after the entry is gone.
    std::string_view field;  // "name"
    std::size_t needed;      // bytes with the NUL
    std::size_t capacity;
};

// Shared constants, because kelvo_port_survey_whole compares an overflow's field with them to
// decide which ones to pass over.
constexpr std::string_view kNameField = "name";
constexpr std::string_view kDeviceField = "device";

// The text whole in its field, or "" there when the field cannot hold it: a name cut short
// could be another port's.
template <std::size_t N>
void FillWhole(char (&field)[N], std::string_view text, std::string_view name,
               std::vector<Overflow>& overflows) {
    // The NUL needs a byte as well: 16 characters do not fit a field of 16, and the overflow notes
    // 17 needed.
    if (text.size() >= N) {
        field[0] = '\0';
        overflows.push_back({name, text.size() + 1, N});
        return;
    }
    std::copy(text.begin(), text.end(), field);
    field[text.size()] = '\0';
}

// The target of a link is preferred to the device; with neither, the text is empty.
std::string DeviceText(const PortState& state) {
    return state.link_target ? state.link_target->string() : state.device.value_or("");
}

// Fills the entry; the texts it left "" because their fields cannot hold them.
std::vector<Overflow> Fill(const PortState& state, kelvo_port_info& info) {
    // Resetting the whole entry first keeps texts of an earlier survey out of it when the caller
    // uses it again.
    info = kelvo_port_info{};
    std::vector<Overflow> overflows;
    FillWhole(info.name, state.name, kNameField, overflows);
    FillWhole(info.device, DeviceText(state), kDeviceField, overflows);
    // The port's own trouble goes into the entry and is not an overflow, so it does not change
    // what the survey functions return.
    info.state = StatusOf(state.failure.fault);
    FillWhole(info.state_text, PortStateText(state), "state_text", overflows);
    info.board = state.board ? 1 : 0;
    FillWhole(info.identity, state.identity, "identity", overflows);
    return overflows;
}

kelvo_status TooLong(const std::string& port, const Overflow& overflow) {
    return Fail(KELVO_ERR_BUFFER_TOO_SMALL,
                port + ": the " + std::string(overflow.field) + " takes " +
                    std::to_string(overflow.needed) +
                    " bytes with its NUL, more than kelvo_port_info." +
                    std::string(overflow.field) + " holds (" + std::to_string(overflow.capacity) +
                    "); kelvo_port_survey_whole gives the name and device whole");
}

// The survey into an entry that holds every text whole.
kelvo_status SurveyInto(const std::string& port_name, kelvo_port_info& info) {
    // The entry is filled even when a text overflows. Only the first overflow is reported, in the
    // order name, device, state_text, identity.
    const std::vector<Overflow> overflows = Fill(SurveyPort(port_name), info);
    return overflows.empty() ? KELVO_OK : TooLong(port_name, overflows.front());
}

}  // namespace
}  // namespace kelvo::lib

using namespace kelvo;
using namespace kelvo::lib;

extern "C" {

// KELVO_OK means that the texts fitted, not that the port opened: a fault of kBusy gives KELVO_OK
// here and KELVO_ERR_PORT_BUSY in info->state.
kelvo_status kelvo_port_survey(const char* port_name, kelvo_port_info* info) {
    return Guarded([&] {
        if (!port_name) return NullArgument("port_name");
        if (!info) return NullArgument("info");
        return SurveyInto(port_name, *info);
    });
}

kelvo_status kelvo_port_survey_whole(const char* port_name, kelvo_port_info* info, char* device,
                                     size_t size) {
    return Guarded([&] {
        if (!port_name) return NullArgument("port_name");
        if (!info) return NullArgument("info");
        if (!device) return NullArgument("device");
        // One survey serves both the entry and the separate device path, so the two describe the
        // same moment.
        const PortState state = SurveyPort(port_name);
        for (const Overflow& overflow : Fill(state, *info)) {
            // The caller holds the name, and the device comes whole below.
            if (overflow.field != kNameField && overflow.field != kDeviceField) {
                return TooLong(port_name, overflow);
            }
        }
        // When this buffer is too small, the entry has already been filled and stays usable.
        return CopyOut(DeviceText(state), device, size, "device path");
    });
}

kelvo_status kelvo_ports(kelvo_port_info* infos, size_t capacity, size_t* count) {
    return Guarded([&] {
        if (!count) return NullArgument("count");
        *count = KELVO_PORT_COUNT;
        // The count is stored before this test, so a caller may pass capacity 0 and a null infos
        // to learn it, and gets KELVO_ERR_BUFFER_TOO_SMALL with it.
        if (capacity < KELVO_PORT_COUNT) {
            return Fail(KELVO_ERR_BUFFER_TOO_SMALL,
                        "the ports need " + std::to_string(KELVO_PORT_COUNT) +
                            " entries, and infos has " + std::to_string(capacity));
        }
        // Tested only once the capacity is enough, or that way of asking for the count would end
        // as a bad argument.
        if (!infos) return NullArgument("infos");
        kelvo_status result = KELVO_OK;
        for (int number = 1; number <= KELVO_PORT_COUNT; ++number) {
            const kelvo_status status =
                SurveyInto("COM" + std::to_string(number), infos[number - 1]);
            // One overflow does not stop the survey, so every entry is filled. The last failure
            // sets both status and words: if COM2 and COM5 overflow, both are those of COM5.
            if (status != KELVO_OK) result = status;
        }
        return result;
    });
}

kelvo_status kelvo_search(char* port_name, size_t size) {
    return Guarded([&] {
        if (!port_name) return NullArgument("port_name");
        const std::optional<FoundBoard> found = SearchComPorts();
        if (!found) {
            if (size > 0) port_name[0] = '\0';
            return Fail(KELVO_ERR_NO_ANSWER, NoBoardOnAnyPortWords());
        }
        // Only the name is handed out. The search has closed the port again, so the caller opens
        // it with kelvo_open.
        return CopyOut(found->port, port_name, size, "port name");
    });
}

}  // extern "C"
