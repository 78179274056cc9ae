/*
 * Holds the single OutputShared object that callers of Output() read and change.
 */
#include "output/output_state.h"

namespace lumbra::output {

namespace {
OutputShared outputShared;
} // namespace

OutputShared& Output()
{
    return outputShared;
}

} // namespace lumbra::output
