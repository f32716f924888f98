#pragma once

#include <vector>

#include "engine/base/Geometry.h"

// The fixed points of the salon floor that actors walk between (stations, tools, chairs, the
// cash counter places, the door), in floor pixels with the origin at the bottom left.
inline std::vector<engine::Point> floorFixedPoints() {
    std::vector<engine::Point> points = {
        {1, 3},      {1135, 155},                          // door: entrance, exit
        {1053, 75},  {1053, 67},  {1053, 65},              // stylist start, billing, tools 0-2
        {397, 409},  {653, 408},                           // stylist at tools 15-17, 18-21
        {109, 215},  {839, 414},  {1053, 412},             // stylist at jewellery, make-up, nail chairs
        {102, 397},  {245, 397},  {445, 428},  {550, 428},  // changing rooms, sewing machines
        {486, 245},  {566, 245},  {798, 240},  {578, 59},  {661, 242},  // showcases, hat, cupboard, pair desk
        {69, 410},   {214, 410},  {486, 280},  {566, 280},  // customers at changing rooms, showcases
        {798, 258},  {533, 59},   {661, 257},              // customers at hat, cupboard, pair desk
    };
    for (float x : {1026, 971, 907, 851, 792, 734, 668, 725, 776}) points.push_back({x, 59});  // tools 3-14
    for (float x : {237, 141, 51}) {  // waiting chairs: target, seat
        points.push_back({x, 16});
        points.push_back({x, 23});
    }
    for (float x : {1058, 998, 938, 878, 818, 1033, 1008, 983, 958, 1020, 982, 944, 906}) {
        points.push_back({x, 154});  // cash counter places
    }
    for (float x : {60, 160}) {  // jewellery chairs: target, seat
        points.push_back({x, 210});
        points.push_back({x, 215});
    }
    for (float x : {783, 886}) {  // make-up chairs
        points.push_back({x, 408});
        points.push_back({x, 415});
    }
    for (float x : {1005, 1108}) {  // nail chairs
        points.push_back({x, 409});
        points.push_back({x, 416});
    }
    return points;
}
