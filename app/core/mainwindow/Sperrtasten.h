#pragma once
// The keyboard's Caps Lock and Num Lock state as the X server's indicators show it. Other
// platforms have no such question: the caller then follows the key presses itself.
#include <optional>

namespace Sperrtasten {

struct Zustand {
    bool caps = false;
    bool num = false;
};

// The indicators on the xcb platform; nullopt elsewhere or when the server does not answer.
std::optional<Zustand> Lies();

} // namespace Sperrtasten
