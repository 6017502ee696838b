#pragma once

#include <stdexcept>
#include <string>

namespace kelvo::records {

enum class StoreFault {
    kBusy,         // another program holds the database longer than we wait
    kFull,         // the disk filled: the transaction was rolled back
    kUnreachable,  // the server cannot be reached (or lets us in no more)
    kNewerSchema,  // written by a newer kelvo-cli: left as it is
    kOther,
};

// A store's failure, with a message for people that never holds a password.
class StoreError : public std::runtime_error {
  public:
    StoreError(StoreFault fault, const std::string& message)
        : std::runtime_error(message), fault_(fault) {}
    StoreFault Fault() const { return fault_; }

  private:
    StoreFault fault_;
};

}  // namespace kelvo::records
