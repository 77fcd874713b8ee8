// The only two things the server asks of a stored or posted document: is it one valid JSON text,
// and what is its revision.
#pragma once

#include <cstdint>
#include <string_view>

namespace pelivo {

struct JsonScan {
  bool valid = false;
  // The member named exactly "revision" of a top-level object (the last one where names repeat),
  // when it is a number written without fraction or exponent that fits 64 bits; otherwise 0.
  std::int64_t revision = 0;
};

// One pass, no document built. Any JSON value is valid; duplicate names and bytes that are not
// UTF-8 inside strings are tolerated; nesting deeper than `maxJsonDepth` is refused.
JsonScan scanJson(std::string_view bytes);

inline constexpr int maxJsonDepth = 1000;

}  // namespace pelivo
