// Placeholder: the rules of this grammar area are not built yet.
#include <antlr/ANTLRException.hpp>

#include "ModelicaTreeWalker.hpp"

namespace quillon {


}  // namespace quillon
