#include "system_font.h"

namespace kelvo {

// fontconfig resolves every family it is asked for, aliases included: the system's font stays.
void UseResolvableSystemFont() {}

}  // namespace kelvo
