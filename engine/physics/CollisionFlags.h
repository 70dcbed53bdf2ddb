#pragma once
// Where a character controller's last move touched something: its sides, above its head or
// below its feet. Flags combine with | and are read with &.
namespace engine {

enum class CollisionFlags { None = 0, Sides = 1, Above = 2, Below = 4 };

constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) { return a = a | b; }
// Whether any of the flags in `which` is set in `flags`.
constexpr bool HasAny(CollisionFlags flags, CollisionFlags which) { return (flags & which) != CollisionFlags::None; }

}  // namespace engine
