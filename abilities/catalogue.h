// Pieces shared by the catalogue's descriptions. A description is literal pieces and amounts
// joined with nothing between them; amounts are plain decimal whole numbers.
#pragma once

#include <string>

#include "model/ability.h"
#include "platform/text.h"

namespace catalogue {

inline std::string amount(int n) {
    return plat::formatInt(n);
}

// The end of a text that names a passive amount: " percent." for a percentage, otherwise the
// piece that text ends with.
inline std::string percentOr(const Ability& ability, const char* otherwise) {
    return ability.isPercentage ? " percent." : otherwise;
}

}  // namespace catalogue
