// The end-to-end tests run shell commands through the tests' common helpers.
#pragma once

#include "support/shell.h"

namespace vq5::e2e {

using vq5::testing::quote;
using vq5::testing::run;

}  // namespace vq5::e2e
