#include "tool/Commands.h"
#include "validator/Validate.h"

namespace workbench::tool {

int ValidateCommand(const std::vector<std::string>& words) { return validate::ValidateCommand(words); }

}  // namespace workbench::tool
