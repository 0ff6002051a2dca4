#pragma once

// Bullet's memory. Internal to the physics module.

namespace platform::physics_detail {

// Makes Bullet take its memory from a recycler: the blocks it frees are kept by size class (steps of
// 32 bytes up to 2 KB, then four a doubling up to 1 MB) and handed out again, and a block of a class
// with none free is carved from a reserved arena, so a running simulation does not ask the heap for
// new contact pairs, broadphase nodes, manifolds or its arrays' growth. Only blocks over 1 MB and a new
// arena chunk once every 4 MB reach the heap. Called before the first Bullet object is made; later
// calls do nothing. The recycler never gives memory back: it holds at most the simulation's peak.
void UseRecycledBulletMemory();

}  // namespace platform::physics_detail
