// The ports and what each holds, and the search for a board.

#include "board_search.h"
#include "board_words.h"
#include "c_text.h"
#include "entry_guard.h"
#include "kelvo.h"
#include "port_words.h"

namespace kelvo::lib {
namespace {

void Fill(const PortState& state, kelvo_port_info& info) {
    info = kelvo_port_info{};
    FillField(info.name, state.name);
    FillField(info.device,
              state.link_target ? state.link_target->string() : state.device.value_or(""));
    info.state = StatusOf(state.failure.fault);
    FillField(info.state_text, PortStateText(state));
    info.board = state.board ? 1 : 0;
    FillField(info.identity, state.identity);
}

}  // namespace
}  // namespace kelvo::lib

using namespace kelvo;
using namespace kelvo::lib;

extern "C" {

kelvo_status kelvo_port_survey(const char* port_name, kelvo_port_info* info) {
    return Guarded([&] {
        if (!port_name) return NullArgument("port_name");
        if (!info) return NullArgument("info");
        Fill(SurveyPort(port_name), *info);
        return KELVO_OK;
    });
}

kelvo_status kelvo_ports(kelvo_port_info* infos, size_t capacity, size_t* count) {
    return Guarded([&] {
        if (!count) return NullArgument("count");
        *count = KELVO_PORT_COUNT;
        if (capacity < KELVO_PORT_COUNT) {
            return Fail(KELVO_ERR_BUFFER_TOO_SMALL,
                        "the ports need " + std::to_string(KELVO_PORT_COUNT) +
                            " entries, and infos has " + std::to_string(capacity));
        }
        if (!infos) return NullArgument("infos");
        for (int number = 1; number <= KELVO_PORT_COUNT; ++number) {
            Fill(SurveyPort("COM" + std::to_string(number)), infos[number - 1]);
        }
        return KELVO_OK;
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
        return CopyOut(found->port, port_name, size, "port name");
    });
}

}  // extern "C"
