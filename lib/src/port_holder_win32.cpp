#include "port_holder.h"

namespace kelvo::lib {

// Windows does not say who has a COM port open.
std::string PortHolder(std::string_view /*port_name*/) {
    return "";
}

}  // namespace kelvo::lib
