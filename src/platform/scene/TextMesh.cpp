#include "platform/scene/TextMesh.h"

// The 3D text component is plain data; the window's scene renderer draws it.
