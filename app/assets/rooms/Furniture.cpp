/*
 * Models the shared room pieces as small sets of plain solids. Each method works alone: it makes a
 * local PropMeshBuilder with a fixed number of material slots, adds solids to them by index and
 * returns the built mesh, so nothing carries over between calls. RoomKit::Place draws slot i in
 * colors[i], so renumbering a slot here recolours the piece wherever it is placed. Solids touch or
 * sink into one another rather than being joined.
 */
#include "app/assets/rooms/Furniture.h"

#include <algorithm>
#include <cmath>

#include "app/assets/rooms/PropMeshBuilder.h"
#include "engine/math/Quaternion.h"

namespace app::assets {

using engine::Quaternion;
using engine::Vector3;

std::shared_ptr<engine::Mesh> Furniture::Window(const std::string& name, float width, float height) {
    PropMeshBuilder b(2);
    const float bar = 0.06f;
    const float depth = 0.05f;
    // Puts the frame's back on the wall's face at z = 0 and its front at -0.05.
    const float z = -depth * 0.5f;
    b.Box(0, Vector3(0, bar * 0.5f, z), Vector3(width, bar, depth));
    b.Box(0, Vector3(0, height - bar * 0.5f, z), Vector3(width, bar, depth));
    // The uprights are two bars shorter than the window, so they fit between the top and bottom
    // bars without overlapping. Width and height must exceed 0.12 to keep these sizes positive.
    b.Box(0, Vector3(-(width - bar) * 0.5f, height * 0.5f, z), Vector3(bar, height - 2 * bar, depth));
    b.Box(0, Vector3((width - bar) * 0.5f, height * 0.5f, z), Vector3(bar, height - 2 * bar, depth));
    // The cross of glazing bars, thinner than the frame.
    b.Box(0, Vector3(0, height * 0.5f, z * 0.6f), Vector3(bar * 0.5f, height - 2 * bar, depth * 0.6f));
    b.Box(0, Vector3(0, height * 0.55f, z * 0.6f), Vector3(width - 2 * bar, bar * 0.5f, depth * 0.6f));
    // The sill sticks out under the window.
    b.Box(0, Vector3(0, -0.02f, -0.07f), Vector3(width + 0.12f, 0.04f, 0.14f));
    // The glass lies within the depth of the glazing bars, which span z = 0 to -0.03, so they
    // stand out 0.02 in front of it.
    b.Panel(1, Vector3(0, height * 0.5f, -0.01f), Vector3((width - 2 * bar) * 0.5f, 0, 0),
            Vector3(0, (height - 2 * bar) * 0.5f, 0), Vector3::back);
    return b.Build(name);
}

std::shared_ptr<engine::Mesh> Furniture::Picture(const std::string& name, float width, float height) {
    PropMeshBuilder b(4);
    const float bar = 0.05f;
    b.Box(0, Vector3(0, 0, -0.02f), Vector3(width, height, 0.04f));
    // Sits 0.001 in front of the frame's face at -0.04; at equal depth the two would flicker.
    b.Panel(1, Vector3(0, 0, -0.041f), Vector3(width * 0.5f - bar, 0, 0), Vector3(0, height * 0.5f - bar, 0), Vector3::back);
    b.Cylinder(2, Vector3(width * 0.18f, height * 0.15f, -0.041f), Vector3(width * 0.18f, height * 0.15f, -0.046f),
               height * 0.14f, height * 0.14f, 12, false, true);
    // The hill is a flat dome that stays inside the canvas: it rests on the frame's bottom bar
    // and keeps clear of the side bars, so nothing pokes out of the frame.
    const float hillX = -width * 0.1f;
    // The second limit takes over below a width of 0.55: at 0.5 it gives 0.25 - 0.05 - 0.05 -
    // 0.005 = 0.145 instead of 0.15.
    const float hillRadiusX = std::min(width * 0.3f, width * 0.5f - bar - std::fabs(hillX) - 0.005f);
    const float hillRadiusY = height * 0.16f;
    b.Sphere(3, Vector3(hillX, -height * 0.5f + bar + hillRadiusY + 0.004f, -0.044f),
             Vector3(hillRadiusX, hillRadiusY, 0.004f), 4, 12);
    return b.Build(name);
}

std::shared_ptr<engine::Mesh> Furniture::Plant(const std::string& name, float height) {
    PropMeshBuilder b(2);
    const float potHeight = height * 0.35f;
    b.Cylinder(0, Vector3(0, 0, 0), Vector3(0, potHeight, 0), 0.15f, 0.19f, 12);
    b.Cylinder(0, Vector3(0, potHeight - 0.04f, 0), Vector3(0, potHeight + 0.01f, 0), 0.21f, 0.21f, 12);
    const float bush = height - potHeight;
    // At a height of 1 the pot ends at 0.35 and this bush spans about 0.32 to 0.97, sinking into
    // the pot so no gap shows. Only its vertical size follows the height.
    b.Sphere(1, Vector3(0, potHeight + bush * 0.45f, 0), Vector3(0.26f, bush * 0.5f, 0.26f), 6, 10);
    b.Sphere(1, Vector3(0.12f, potHeight + bush * 0.3f, -0.08f), Vector3(0.16f, 0.16f, 0.16f), 5, 8);
    return b.Build(name);
}

std::shared_ptr<engine::Mesh> Furniture::FloorLamp(const std::string& name) {
    PropMeshBuilder b(2);
    b.Cylinder(0, Vector3(0, 0, 0), Vector3(0, 0.03f, 0), 0.16f, 0.16f, 12);
    // The pole needs no caps: it starts on the base and ends 0.1 inside the closed shade.
    b.Cylinder(0, Vector3(0, 0.03f, 0), Vector3(0, 1.4f, 0), 0.02f, 0.02f, 6, false, false);
    b.Cylinder(1, Vector3(0, 1.3f, 0), Vector3(0, 1.62f, 0), 0.24f, 0.15f, 14);
    return b.Build(name);
}

std::shared_ptr<engine::Mesh> Furniture::TableLamp(const std::string& name) {
    PropMeshBuilder b(2);
    b.Cylinder(0, Vector3(0, 0, 0), Vector3(0, 0.03f, 0), 0.08f, 0.08f, 10);
    b.Cylinder(0, Vector3(0, 0.03f, 0), Vector3(0, 0.25f, 0), 0.05f, 0.02f, 8, false, false);
    b.Cylinder(1, Vector3(0, 0.2f, 0), Vector3(0, 0.4f, 0), 0.14f, 0.09f, 12);
    return b.Build(name);
}

std::shared_ptr<engine::Mesh> Furniture::RoundRug(const std::string& name, float radius) {
    PropMeshBuilder b(2);
    b.Cylinder(0, Vector3(0, 0, 0), Vector3(0, 0.015f, 0), radius, radius, 24, false, true);
    // The total height of 0.02 stays under RoomAssets::kFlatHeight, which makes the rug a flat
    // piece.
    b.Cylinder(1, Vector3(0, 0.015f, 0), Vector3(0, 0.02f, 0), radius * 0.75f, radius * 0.75f, 24, false, true);
    return b.Build(name);
}

std::shared_ptr<engine::Mesh> Furniture::Armchair(const std::string& name) {
    PropMeshBuilder b(3);
    b.RoundedBox(0, Vector3(0, 0.24f, 0.02f), Vector3(0.86f, 0.32f, 0.8f), 0.06f);
    b.RoundedBox(0, Vector3(0, 0.66f, 0.33f), Vector3(0.86f, 0.66f, 0.18f), 0.08f, 1, Quaternion::Euler(-8, 0, 0));
    for (float side : {-1.0f, 1.0f})
        b.RoundedBox(0, Vector3(side * 0.36f, 0.5f, 0.0f), Vector3(0.16f, 0.36f, 0.76f), 0.07f);
    // Fills the 0.56 between the arms' inner faces at x = +-0.28 and sinks 0.02 into the seat,
    // whose top is at 0.4.
    b.RoundedBox(1, Vector3(0, 0.44f, -0.04f), Vector3(0.56f, 0.12f, 0.6f), 0.05f);
    for (float x : {-0.36f, 0.36f})
        for (float z : {-0.32f, 0.34f}) b.Cylinder(2, Vector3(x, 0, z), Vector3(x, 0.08f, z), 0.03f, 0.035f, 8, false, true);
    return b.Build(name);
}

std::shared_ptr<engine::Mesh> Furniture::Stool(const std::string& name, float height) {
    PropMeshBuilder b(2);
    b.Cylinder(0, Vector3(0, height - 0.06f, 0), Vector3(0, height, 0), 0.17f, 0.17f, 14);
    // Spans from the foot plate to the seat's underside, which hide its open ends; the height must
    // exceed 0.08.
    b.Cylinder(1, Vector3(0, 0.02f, 0), Vector3(0, height - 0.06f, 0), 0.03f, 0.03f, 8, false, false);
    b.Cylinder(1, Vector3(0, 0, 0), Vector3(0, 0.02f, 0), 0.14f, 0.14f, 12, false, true);
    return b.Build(name);
}

}  // namespace app::assets
