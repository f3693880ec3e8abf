#pragma once
// Between the workgroup store and the authorizers of this process: a committed change of
// accounts, memberships or rights bumps the generation and expires the prepared statements of
// every handle that carries an authorizer, so each is checked again before it runs.
#include <cstdint>

namespace jet {

std::uint64_t SecurityGeneration();
void SecurityChanged();

} // namespace jet
