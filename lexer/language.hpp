// The languages that the program reads.
#pragma once

namespace quillon {

/// The language a source is read in: the fixed subset that the program reads by
/// default, or the whole of Modelica 3.6 together with everything the subset reads.
enum class Language { Subset, Modelica36 };

}  // namespace quillon
