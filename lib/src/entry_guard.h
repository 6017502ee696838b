#pragma once

#include <exception>
#include <new>
#include <string>

#include "last_error.h"

namespace kelvo::lib {

// Every interface function runs its body through this: the thread's last words are cleared,
// and no exception leaves the library (a C caller could not catch it).
template <typename Body>
kelvo_status Guarded(Body&& body) noexcept {
    try {
        ClearLastError();
        return body();
    } catch (const std::bad_alloc&) {
        return Fail(KELVO_ERR_NO_MEMORY, "out of memory");
    } catch (const std::exception& error) {
        return Fail(KELVO_ERR_PORT_FAILED, std::string("the library failed: ") + error.what());
    } catch (...) {
        return Fail(KELVO_ERR_PORT_FAILED, "the library failed");
    }
}

}  // namespace kelvo::lib
