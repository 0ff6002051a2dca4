#include "platform/scene/ShapeRenderer.h"

// The renderer component is plain data; the window's scene renderer draws it.
