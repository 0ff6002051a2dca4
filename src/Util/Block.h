#pragma once

namespace Kelvra::Util::Parameter {

// Reserved for block parameters; it holds none yet.
struct Block {};

}  // namespace Kelvra::Util::Parameter
