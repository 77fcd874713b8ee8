// The process environment, read as UTF-8 text whatever the system's own encoding.
#pragma once

#include <string>
#include <string_view>

namespace pelivo {

// The variable's value, empty when it is unset.
std::string environmentValue(std::string_view name);

}  // namespace pelivo
