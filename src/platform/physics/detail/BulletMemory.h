#pragma once

// Bullet's memory. Internal to the physics module.

namespace platform::physics_detail {

// Makes Bullet take its memory from a recycler: the blocks it frees are kept by size and handed out
// again, so a running simulation stops asking the heap for new contact pairs, broadphase nodes and
// manifolds once it has seen as many at once. Called before the first Bullet object is made; later
// calls do nothing. The recycler never gives memory back: it holds at most the simulation's peak.
void UseRecycledBulletMemory();

}  // namespace platform::physics_detail
