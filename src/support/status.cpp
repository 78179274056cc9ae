/*
 * Holds the program's shared status pair, which RaiseStatus fills before it throws.
 */
#include "support/status.h"

namespace lumbra::support {

int16_t Status = 0;
int16_t Reason = 0;

void RaiseStatus(int16_t status, int16_t reason)
{
    Status = status;
    Reason = reason;
    throw ApplicationError{};
}

// n(5) gives " 5", n(0) gives " 0" and n(-1) gives "-1".
std::string n(long long value)
{
    return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

} // namespace lumbra::support
