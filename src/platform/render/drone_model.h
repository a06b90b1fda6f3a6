#pragma once
// The drone made by code: a rounded body, four arms with their motors, a
// camera pod under the nose and landing skids, and a two-bladed rotor that
// its object spins. Both are in metres (keep the MeshRenderer's size 1):
// y up, +Z the nose, the frame centred on the origin; the rotor turns
// about +Y round its own origin. The body's paint is the part's colour.

#include <vector>

#include "platform/render/meshes.h"

namespace platform {

std::vector<MeshVertex> droneFrameMesh();
std::vector<MeshVertex> droneRotorMesh();

// How far out along x and z the arms reach: the motors sit there, and the
// scene's propellers above them.
inline constexpr float kDroneArmReach = 0.22f;

}  // namespace platform
