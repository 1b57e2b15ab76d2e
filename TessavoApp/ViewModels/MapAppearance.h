#pragma once

namespace tessavo {

// How the map looks: inherited follows the window's colour scheme.
enum class MapAppearance { inherited, light, dark };

}  // namespace tessavo
