#pragma once

#include <vector>

#include "Classes/level/FloorPoints.h"
#include "engine/base/Geometry.h"

// The fixed points of the salon floor that actors walk between (stations, tools, chairs, the
// cash counter places, the door), in floor pixels with the origin at the bottom left: the
// floor's own table, each point once.
inline std::vector<engine::Point> floorFixedPoints() { return FloorPoints::onFloor(); }
