// The random sequences of one class as a child runs them, and what the
// parent does after a batch crashed or hung: reproduce the sequence alone
// and shrink it, one child per try.
#pragma once

#include <cstdint>
#include <string>

#include "validator/Validate.h"

namespace workbench::validate {

RunOptions SequenceRunOptions(const Level& level);
GeneratorOptions SequenceGeneratorOptions(const Level& level);

// After a crash or hang of a batch: the sequence it was running, shrunk, is
// added to the result's messages.
void ExplainCrash(CaseResult& result, const ValidateOptions& options, const Level& level, uint64_t seed);

}  // namespace workbench::validate
