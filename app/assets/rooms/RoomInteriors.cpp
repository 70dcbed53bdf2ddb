#include "app/assets/rooms/RoomInteriors.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "app/assets/rooms/Furniture.h"
#include "app/assets/rooms/PropMeshBuilder.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

namespace app::assets {

using engine::Color;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Being constexpr lets the shared colours below be compile-time constants.
constexpr Color Rgb(std::uint32_t hex) { return RoomKit::Rgb(hex); }

// Window glass and picture canvases look the same in every room.
constexpr Color kGlass = Rgb(0xC4E7F5);
constexpr Color kCanvas = Rgb(0xFFF8EC);

// A small, fixed sequence of pseudo-random numbers in [0, 1): the same books on every run.
class Sequence {
public:
    // The seed fixes the whole sequence, so a shelf looks the same each time it is built.
    explicit Sequence(std::uint32_t seed) : state_(seed) {}
    float Next() {
        // Unsigned arithmetic wraps at 32 bits by definition, which serves as the modulus of this
        // step.
        state_ = state_ * 1664525u + 1013904223u;
        // Drops the low 8 bits, the least random ones in this kind of generator. The 24 bits left
        // fit a float exactly, so the largest result stays just below 1 and is not rounded up to
        // it.
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
    }

private:
    std::uint32_t state_;
};

}  // namespace

void RoomInteriors::Bedroom(RoomKit& kit) {
    const Color floor = Rgb(0xE8C9A0), wall = Rgb(0xD9CCEB), trim = Rgb(0xFFF6EC);
    const Color wood = Rgb(0xB98A66), woodLight = Rgb(0xD8B48E), linen = Rgb(0xFFFDF8);
    const Color blanket = Rgb(0xF2A7B5), fold = Rgb(0xF8D3DA), wardrobe = Rgb(0xF6EBDD);
    const Color rugOuter = Rgb(0xA8D5C8), rugInner = Rgb(0xD6EEE6), shade = Rgb(0xFFE3A3), lampBase = Rgb(0x8FA3BF);
    const Color sun = Rgb(0xFFD27F), hill = Rgb(0x9CCFA8), pot = Rgb(0xE7A98C), leaves = Rgb(0x86C286);
    kit.Floor(floor);
    kit.Walls(wall, trim);

    // The bed's head stands against the back wall, its foot towards the viewer.
    PropMeshBuilder bed(4);
    // The heights stack: the feet end at 0.06 where this frame begins, and the frame's top at 0.30
    // takes the mattress, which starts at 0.29. The small overlap avoids a visible crack and two
    // faces in one plane.
    bed.Box(0, Vector3(0, 0.18f, 0), Vector3(1.3f, 0.24f, 2.0f));
    for (float x : {-0.6f, 0.6f})
        for (float z : {-0.95f, 0.95f}) bed.Box(0, Vector3(x, 0.03f, z), Vector3(0.08f, 0.06f, 0.08f));
    bed.RoundedBox(0, Vector3(0, 0.55f, 0.96f), Vector3(1.36f, 1.1f, 0.08f), 0.04f);
    bed.RoundedBox(0, Vector3(0, 0.3f, -0.97f), Vector3(1.36f, 0.6f, 0.06f), 0.03f);
    bed.RoundedBox(1, Vector3(0, 0.38f, 0), Vector3(1.22f, 0.18f, 1.84f), 0.06f);
    bed.RoundedBox(1, Vector3(0, 0.53f, 0.66f), Vector3(0.8f, 0.14f, 0.34f), 0.06f, 2);
    // The blanket is 0.06 wider than the mattress, so it hangs over by 0.03 on each side and hides
    // the edge. The fold after it overlaps its end by 0.04 and rises 0.005 higher, which keeps the
    // two colours from sharing a plane.
    bed.RoundedBox(2, Vector3(0, 0.44f, -0.3f), Vector3(1.28f, 0.13f, 1.24f), 0.05f);
    bed.RoundedBox(3, Vector3(0, 0.45f, 0.36f), Vector3(1.28f, 0.12f, 0.16f), 0.05f);
    // The headboard's back is at z = 1.0 in the bed's axes, so an offset of 1.02 leaves 0.02
    // between it and the wall.
    kit.Place("Bed", bed.Build("bedroom_Bed"), {wood, linen, blanket, fold}, Vector3(-1.0f, 0, RoomKit::kBackInner - 1.02f));

    PropMeshBuilder stand(2);
    stand.RoundedBox(0, Vector3(0, 0.25f, 0), Vector3(0.5f, 0.5f, 0.44f), 0.03f);
    // The drawer front is sunk into the stand and sticks out by 0.007, enough to be seen without
    // lying in the same plane as the stand's face.
    stand.Box(1, Vector3(0, 0.32f, -0.222f), Vector3(0.42f, 0.14f, 0.01f));
    stand.Sphere(0, Vector3(0, 0.32f, -0.235f), Vector3(0.025f, 0.025f, 0.025f), 4, 6);
    kit.Place("Nightstand", stand.Build("bedroom_Nightstand"), {wood, woodLight}, Vector3(0.12f, 0, RoomKit::kBackInner - 0.25f));
    // The lamp's height of 0.5 is the top of the nightstand, and it shares the stand's x and z;
    // the three numbers have to change together.
    kit.Place("Lamp", Furniture::TableLamp("bedroom_Lamp"), {lampBase, shade}, Vector3(0.12f, 0.5f, RoomKit::kBackInner - 0.25f));

    // The wardrobe is built facing +x, along the left wall.
    PropMeshBuilder closet(3);
    closet.RoundedBox(0, Vector3(0, 0.95f, 0), Vector3(0.58f, 1.9f, 1.1f), 0.03f);
    for (float z : {-0.27f, 0.27f}) {
        // The doors leave a gap of 0.04 between them at the middle. Each handle sits 0.05 from the
        // middle, on the inner edge of its own door, which is why its sign follows z.
        closet.Box(1, Vector3(0.292f, 1.0f, z), Vector3(0.01f, 1.6f, 0.5f));
        const float handle = z < 0 ? -0.05f : 0.05f;
        closet.Cylinder(2, Vector3(0.305f, 0.9f, handle), Vector3(0.305f, 1.15f, handle), 0.015f, 0.015f, 6);
    }
    // Half the depth is 0.29, so 0.3 leaves a centimetre to the left wall.
    kit.Place("Wardrobe", closet.Build("bedroom_Wardrobe"), {woodLight, wardrobe, wood}, Vector3(RoomKit::kLeftInner + 0.3f, 0, -1.15f));

    kit.Place("Rug", Furniture::RoundRug("bedroom_Rug", 0.75f), {rugOuter, rugInner}, Vector3(0.75f, 0, -0.55f));
    kit.Place("Window", Furniture::Window("bedroom_Window", 1.1f, 0.95f), {trim, kGlass}, Vector3(1.05f, 1.0f, RoomKit::kBackInner));
    kit.Place("Picture", Furniture::Picture("bedroom_Picture", 0.6f, 0.42f), {wood, kCanvas, sun, hill},
              Vector3(-1.0f, 1.55f, RoomKit::kBackInner));
    kit.Place("Plant", Furniture::Plant("bedroom_Plant", 0.8f), {pot, leaves}, Vector3(1.6f, 0, 1.5f));
}

void RoomInteriors::LivingRoom(RoomKit& kit) {
    const Color floor = Rgb(0xC99B70), wall = Rgb(0xCFE5D2), trim = Rgb(0xFFF8EE);
    const Color fabric = Rgb(0x86BCC4), cushion = Rgb(0xA9D3D8), coral = Rgb(0xF4A988), butter = Rgb(0xF9D58B);
    const Color feet = Rgb(0x6E4F3A), tableWood = Rgb(0xB3835F), rug = Rgb(0xF3D9A6), rugInner = Rgb(0xFBEBCB);
    const Color metal = Rgb(0x5B6B7A), shade = Rgb(0xFFE8B8), pot = Rgb(0xE39B7B), leaves = Rgb(0x7DBB7A);
    const Color mug = Rgb(0xF28B82), sky = Rgb(0xA7C7F2);
    kit.Floor(floor);
    kit.Walls(wall, trim);

    // The sofa has its back to the back wall and faces the viewer.
    PropMeshBuilder sofa(5);
    // The base spans 0.06 to 0.34 in height: the feet end where it starts, and the seat cushions
    // begin exactly on its top.
    sofa.RoundedBox(0, Vector3(0, 0.2f, 0), Vector3(2.0f, 0.28f, 0.9f), 0.05f);
    sofa.RoundedBox(0, Vector3(0, 0.62f, 0.33f), Vector3(2.0f, 0.6f, 0.24f), 0.08f);
    // Builds the left and right halves as mirror images by multiplying x by the side. A seat
    // cushion ends at 0.79 and the arm begins at 0.8, while the two cushions leave 0.02 between
    // them.
    for (float side : {-1.0f, 1.0f}) {
        sofa.RoundedBox(0, Vector3(side * 0.9f, 0.46f, -0.02f), Vector3(0.2f, 0.4f, 0.86f), 0.07f);
        sofa.RoundedBox(1, Vector3(side * 0.4f, 0.41f, -0.07f), Vector3(0.78f, 0.14f, 0.66f), 0.06f);
        // The loose cushions are the one part that differs between the halves: the left takes slot
        // 2 and the right slot 3. The roll changes sign with the side, so both tilt symmetrically.
        sofa.RoundedBox(side < 0 ? 2 : 3, Vector3(side * 0.52f, 0.62f, 0.14f), Vector3(0.34f, 0.3f, 0.12f), 0.06f, 1,
                        Quaternion::Euler(10.0f, 0.0f, side * -8.0f));
        for (float z : {-0.36f, 0.36f})
            sofa.Cylinder(4, Vector3(side * 0.88f, 0, z), Vector3(side * 0.88f, 0.06f, z), 0.035f, 0.035f, 8, false, true);
    }
    kit.Place("Sofa", sofa.Build("livingroom_Sofa"), {fabric, cushion, coral, butter, feet},
              Vector3(-0.25f, 0, RoomKit::kBackInner - 0.47f));

    PropMeshBuilder carpet(2);
    // The border is a full slab up to 0.016 and the middle a thin sheet on it from 0.016 to 0.020.
    // The whole stays under RoomAssets::kFlatHeight, so the rug gets no collider.
    carpet.Box(0, Vector3(0, 0.008f, 0), Vector3(2.2f, 0.016f, 1.5f));
    carpet.Box(1, Vector3(0, 0.018f, 0), Vector3(1.9f, 0.004f, 1.2f));
    kit.Place("Rug", carpet.Build("livingroom_Rug"), {rug, rugInner}, Vector3(-0.25f, 0, 0.5f));

    PropMeshBuilder table(4);
    // The top spans 0.37 to 0.43. The legs end at its underside and need no caps, as the floor and
    // the top hide their ends; the mug and the book start at 0.43.
    table.RoundedBox(0, Vector3(0, 0.4f, 0), Vector3(0.9f, 0.06f, 0.5f), 0.03f);
    for (float x : {-0.38f, 0.38f})
        for (float z : {-0.18f, 0.18f}) table.Cylinder(1, Vector3(x, 0, z), Vector3(x, 0.37f, z), 0.03f, 0.025f, 8, false, false);
    table.Cylinder(2, Vector3(0.2f, 0.43f, 0.04f), Vector3(0.2f, 0.53f, 0.04f), 0.045f, 0.045f, 10, false, true);
    table.Box(3, Vector3(-0.16f, 0.445f, -0.02f), Vector3(0.28f, 0.03f, 0.2f), Quaternion::Euler(0, 12, 0));
    // The table's front edge lies at z = 0.37, outside the clear square of 0.3 around the origin
    // where a character may stand.
    kit.Place("CoffeeTable", table.Build("livingroom_CoffeeTable"), {tableWood, feet, mug, sky}, Vector3(-0.3f, 0, 0.62f));

    kit.Place("FloorLamp", Furniture::FloorLamp("livingroom_FloorLamp"), {metal, shade}, Vector3(1.45f, 0, 1.45f));
    kit.Place("Plant", Furniture::Plant("livingroom_Plant", 1.0f), {pot, leaves}, Vector3(-1.5f, 0, -1.45f));
    // On the left wall a piece built to face -z has to look towards +x, which the turn of -90
    // degrees does. The same turn serves the other pieces set against that wall.
    kit.Place("Window", Furniture::Window("livingroom_Window", 1.2f, 1.0f), {trim, kGlass},
              Vector3(RoomKit::kLeftInner, 0.95f, -0.1f), -90.0f);
    // Two pictures of one size share their mesh and differ in their colours.
    auto picture = Furniture::Picture("livingroom_Picture", 0.46f, 0.4f);
    kit.Place("PictureLeft", picture, {feet, kCanvas, coral, leaves}, Vector3(-0.75f, 1.45f, RoomKit::kBackInner));
    // The second slot is the canvas, so this picture gets a sky-coloured ground where the left one
    // has the plain canvas colour.
    kit.Place("PictureRight", picture, {feet, sky, butter, fabric}, Vector3(0.25f, 1.5f, RoomKit::kBackInner));
}

void RoomInteriors::Kitchen(RoomKit& kit) {
    const Color tileA = Rgb(0xF4F1EA), tileB = Rgb(0xA9CFE0), wall = Rgb(0xFCEBB6), trim = Rgb(0xFFFFFF);
    const Color cabinet = Rgb(0x9ED2C6), door = Rgb(0xBFE3DA), worktop = Rgb(0xEDE6DA), metal = Rgb(0xC3CAD1);
    const Color dark = Rgb(0x4E5660), burner = Rgb(0x2E3338), fridge = Rgb(0xFFD9C2), wood = Rgb(0xC9A27E);
    const Color table = Rgb(0xE8C9A0), leg = Rgb(0x8C7A6B), seat = Rgb(0xF2A07B), bowl = Rgb(0xFFFFFF);
    const Color orange = Rgb(0xF7A541), apple = Rgb(0xE5584F), jarRed = Rgb(0xF28B82), jarYellow = Rgb(0xFDD663),
                jarGreen = Rgb(0x81C995);

    // A chequered tile floor: the slab carries the light tiles, the blue ones lie on it, their
    // tops at y = 0 like every floor. The slab sits a few millimetres lower so the two never fight
    // over depth.
    PropMeshBuilder tiles(2);
    const float edge = RoomKit::kEdge;
    const float sunk = 0.004f;
    // Lowering the centre by half of sunk and thinning the slab by sunk moves only the top: it
    // ends at -0.004, while the underside stays at -kFloorThickness as if nothing had been taken
    // off.
    tiles.Box(0, Vector3(0, -RoomKit::kFloorThickness * 0.5f - sunk * 0.5f, 0),
              Vector3(2 * edge, RoomKit::kFloorThickness - sunk, 2 * edge));
    const int count = 8;
    // The tile size follows from the count, so the pattern fills the floor exactly; the first
    // centre is half a tile in from -edge and the last half a tile short of +edge.
    const float tile = 2 * edge / static_cast<float>(count);
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < count; ++j) {
            // Leaves the even squares to the slab, so 32 of the 64 squares get a panel. Only their
            // top side is ever needed.
            if ((i + j) % 2 == 0) continue;
            const Vector3 centre(-edge + tile * (static_cast<float>(i) + 0.5f), 0.0f, -edge + tile * (static_cast<float>(j) + 0.5f));
            tiles.Panel(1, centre, Vector3(tile * 0.5f, 0, 0), Vector3(0, 0, tile * 0.5f), Vector3::up);
        }
    // The floor is made here rather than by the kit, and it must be called "Floor": the collider
    // pass skips the floor by that name.
    kit.Place("Floor", tiles.Build("kitchen_Floor"), {tileA, tileB});
    kit.Walls(wall, trim);

    PropMeshBuilder box(2);
    box.RoundedBox(0, Vector3(0, 0.95f, 0), Vector3(0.7f, 1.9f, 0.66f), 0.06f);
    // This strip marks the join between the two doors and stands 0.008 proud of the front. The
    // handles above and below it float 0.01 in front of the doors.
    box.Box(1, Vector3(0, 1.25f, -0.333f), Vector3(0.64f, 0.015f, 0.01f));
    box.Cylinder(1, Vector3(0.26f, 1.4f, -0.36f), Vector3(0.26f, 1.75f, -0.36f), 0.02f, 0.02f, 6);
    box.Cylinder(1, Vector3(0.26f, 0.6f, -0.36f), Vector3(0.26f, 1.1f, -0.36f), 0.02f, 0.02f, 6);
    kit.Place("Fridge", box.Build("kitchen_Fridge"), {fridge, metal},
              Vector3(RoomKit::kLeftInner + 0.37f, 0, RoomKit::kBackInner - 0.35f));

    // The counter runs along the back wall from the fridge to the open side: sink on the left,
    // stove with its oven second from the right.
    PropMeshBuilder counter(6);
    // The plinth is set back 0.06 from the body's front. Upwards the parts meet exactly: plinth to
    // 0.08, body to 0.86, worktop to 0.92, the height that the burners and the tap start from.
    counter.Box(4, Vector3(0, 0.04f, 0.03f), Vector3(2.96f, 0.08f, 0.5f));
    counter.Box(0, Vector3(0, 0.47f, 0), Vector3(3.0f, 0.78f, 0.56f));
    counter.Box(1, Vector3(0, 0.89f, -0.01f), Vector3(3.04f, 0.06f, 0.62f));
    const std::array<float, 5> doors = {-1.2f, -0.6f, 0.0f, 0.6f, 1.2f};
    for (float x : doors) {
        // Comparing floats for equality works here because x is a copy of the same literal in the
        // list, with no arithmetic in between. If the oven's place in the list changes, this value
        // and the burners' 0.6 must change too.
        const bool oven = x == 0.6f;
        counter.Box(oven ? 4 : 2, Vector3(x, 0.47f, -0.285f), Vector3(0.54f, oven ? 0.56f : 0.68f, 0.02f));
        // The oven's knob sits in its middle; a cupboard's is 0.2 to the right.
        counter.Sphere(3, Vector3(oven ? x : x + 0.2f, oven ? 0.7f : 0.72f, -0.3f), Vector3(0.02f, 0.02f, 0.02f), 4, 6);
    }
    // Four discs round the oven's x, 0.015 high and lying on the worktop, so their undersides need
    // no cap. Neighbours are at least 0.26 apart with a radius of 0.09, which leaves 0.08 or more
    // between them.
    for (float dx : {-0.14f, 0.14f})
        for (float dz : {-0.14f, 0.12f})
            counter.Cylinder(5, Vector3(0.6f + dx, 0.92f, -0.01f + dz), Vector3(0.6f + dx, 0.935f, -0.01f + dz), 0.09f, 0.09f, 12,
                             false, true);
    counter.Box(3, Vector3(-0.6f, 0.925f, 0.0f), Vector3(0.48f, 0.012f, 0.38f));
    counter.Cylinder(3, Vector3(-0.6f, 0.92f, 0.24f), Vector3(-0.6f, 1.15f, 0.24f), 0.025f, 0.025f, 8, false, true);
    // The spout starts inside the upright pipe, whose radius is larger, so its first end is hidden
    // and only the free end is capped.
    counter.Cylinder(3, Vector3(-0.6f, 1.13f, 0.24f), Vector3(-0.6f, 1.13f, 0.08f), 0.02f, 0.02f, 8, false, true);
    // The worktop reaches 0.30 behind the counter's origin, so this offset brings its back edge
    // flush with the wall.
    kit.Place("Counter", counter.Build("kitchen_Counter"), {cabinet, worktop, door, metal, dark, burner},
              Vector3(0.425f, 0, RoomKit::kBackInner - 0.3f));

    PropMeshBuilder shelf(4);
    // The shelf's origin is on the wall, so everything on it lies at negative z. Its board ends at
    // y = 0.02, where the jars stand.
    shelf.Box(0, Vector3(0, 0, -0.1f), Vector3(1.3f, 0.04f, 0.2f));
    const std::array<float, 3> jars = {-0.4f, -0.1f, 0.2f};
    for (int i = 0; i < 3; ++i) {
        const float x = jars[static_cast<std::size_t>(i)];
        // Each jar has a slot of its own after the board's, so the jar count and the builder's
        // slot count go together. The tops rise from 0.20 through 0.23 to 0.26.
        shelf.Cylinder(1 + i, Vector3(x, 0.02f, -0.1f), Vector3(x, 0.2f + 0.03f * static_cast<float>(i), -0.1f), 0.065f, 0.065f, 10);
    }
    kit.Place("Shelf", shelf.Build("kitchen_Shelf"), {wood, jarRed, jarYellow, jarGreen}, Vector3(0.1f, 1.5f, RoomKit::kBackInner));
    kit.Place("Window", Furniture::Window("kitchen_Window", 0.9f, 0.85f), {trim, kGlass},
              Vector3(1.35f, 1.15f, RoomKit::kBackInner));

    PropMeshBuilder dining(5);
    // The top begins at 0.72, the foot ends at 0.03 and the stem joins them, so its open ends are
    // covered at both sides.
    dining.Cylinder(0, Vector3(0, 0.72f, 0), Vector3(0, 0.76f, 0), 0.5f, 0.5f, 20);
    dining.Cylinder(1, Vector3(0, 0.03f, 0), Vector3(0, 0.72f, 0), 0.05f, 0.05f, 8, false, false);
    dining.Cylinder(1, Vector3(0, 0, 0), Vector3(0, 0.03f, 0), 0.28f, 0.28f, 12, false, true);
    // The bowl is a flattened ellipsoid sunk 0.02 into the table; the fruit is half buried in it,
    // so only the upper parts show.
    dining.Sphere(2, Vector3(0, 0.8f, 0), Vector3(0.17f, 0.06f, 0.17f), 5, 10);
    dining.Sphere(3, Vector3(-0.05f, 0.85f, 0.03f), Vector3(0.055f, 0.055f, 0.055f), 4, 8);
    dining.Sphere(4, Vector3(0.06f, 0.85f, -0.03f), Vector3(0.055f, 0.055f, 0.055f), 4, 8);
    kit.Place("Table", dining.Build("kitchen_Table"), {table, leg, bowl, orange, apple}, Vector3(0.85f, 0, -0.75f));
    auto stool = Furniture::Stool("kitchen_Stool", 0.5f);
    kit.Place("StoolLeft", stool, {seat, leg}, Vector3(0.13f, 0, -0.75f));
    kit.Place("StoolFront", stool, {seat, leg}, Vector3(0.85f, 0, -1.5f));
}

void RoomInteriors::Studio(RoomKit& kit) {
    const Color floor = Rgb(0xD5DCE6), wall = Rgb(0xFAD9C8), trim = Rgb(0xFFFAF4), wood = Rgb(0xC8A27A);
    const Color white = Rgb(0xFFFFFF), sky = Rgb(0xA7C7F2), grass = Rgb(0x9BD3A5), sun = Rgb(0xFDD663);
    const Color red = Rgb(0xF28B82), blue = Rgb(0x8AB4F8), desk = Rgb(0xF5F0E6), leg = Rgb(0x6C7A89);
    const Color lilac = Rgb(0xC3A6D8), mint = Rgb(0xBFE3DA), rug = Rgb(0xFFF3E0), rugInner = Rgb(0xFFFAF2);
    const Color pot = Rgb(0xE39B7B), leaves = Rgb(0x7DBB7A);
    kit.Floor(floor);
    kit.Walls(wall, trim);

    // The easel leans its canvas back a little; the painting on it is a sunny landscape.
    PropMeshBuilder easel(6);
    // The two front legs draw together from 0.32 to 0.06 either side of the middle and lean back
    // as they rise; the third comes forward from behind to meet them near the top.
    easel.Cylinder(0, Vector3(-0.32f, 0, -0.12f), Vector3(-0.06f, 1.75f, 0.06f), 0.025f, 0.02f, 6);
    easel.Cylinder(0, Vector3(0.32f, 0, -0.12f), Vector3(0.06f, 1.75f, 0.06f), 0.025f, 0.02f, 6);
    easel.Cylinder(0, Vector3(0, 0, 0.5f), Vector3(0, 1.62f, 0.1f), 0.025f, 0.02f, 6);
    easel.Box(0, Vector3(0, 0.78f, -0.07f), Vector3(0.8f, 0.04f, 0.12f));
    const Quaternion tilt = Quaternion::Euler(6.0f, 0, 0);
    const Vector3 centre(0, 1.17f, -0.02f);
    // Converts a point on the painting, with depth counted towards the viewer, into the easel's
    // axes. Using it for each layer keeps the painting on the canvas whatever the tilt is.
    auto onCanvas = [&](float x, float y, float depth) { return centre + tilt * Vector3(x, y, -depth); };
    easel.Box(1, centre, Vector3(0.76f, 0.64f, 0.03f), tilt);
    // The canvas face is at depth 0.015. Sky and grass straddle it and end at 0.018, and the sun
    // and flower start there, so each layer covers the one below. Sky and grass meet at y = -0.11
    // without overlapping.
    easel.Box(2, onCanvas(0, 0.09f, 0.016f), Vector3(0.7f, 0.4f, 0.004f), tilt);
    easel.Box(3, onCanvas(0, -0.2f, 0.016f), Vector3(0.7f, 0.18f, 0.004f), tilt);
    easel.Cylinder(4, onCanvas(0.18f, 0.14f, 0.018f), onCanvas(0.18f, 0.14f, 0.024f), 0.08f, 0.08f, 12, false, true);
    easel.Cylinder(5, onCanvas(-0.2f, -0.17f, 0.018f), onCanvas(-0.2f, -0.17f, 0.024f), 0.045f, 0.045f, 10, false, true);
    kit.Place("Easel", easel.Build("studio_Easel"), {wood, white, sky, grass, sun, red}, Vector3(0.75f, 0, 0.7f), -25.0f);

    // The desk is built facing -z and turned to stand along the left wall.
    PropMeshBuilder table(7);
    // The top ends at 0.76, the height at which the jars, the brush holder and the pad rest; the
    // legs reach its underside at 0.72.
    table.Box(0, Vector3(0, 0.74f, 0), Vector3(1.3f, 0.04f, 0.62f));
    for (float x : {-0.6f, 0.6f})
        for (float z : {-0.26f, 0.26f}) table.Box(1, Vector3(x, 0.36f, z), Vector3(0.04f, 0.72f, 0.04f));
    const std::array<Vector3, 3> jars = {Vector3(0.35f, 0.76f, -0.1f), Vector3(0.47f, 0.76f, 0.04f), Vector3(0.24f, 0.76f, 0.08f)};
    for (int i = 0; i < 3; ++i) {
        const Vector3 base = jars[static_cast<std::size_t>(i)];
        // The slots 2 to 4 take the paint colours in the order given when the desk is placed.
        table.Cylinder(2 + i, base, base + Vector3(0, 0.1f, 0), 0.045f, 0.045f, 10, false, true);
    }
    table.Cylinder(1, Vector3(-0.45f, 0.76f, 0.1f), Vector3(-0.45f, 0.9f, 0.1f), 0.05f, 0.05f, 10, false, true);
    // The brushes start just below the holder's rim and spread as they rise, because the offset
    // grows by 2.5: -0.02 at the bottom becomes -0.05 at the top.
    for (float dx : {-0.02f, 0.015f})
        table.Cylinder(5, Vector3(-0.45f + dx, 0.88f, 0.1f), Vector3(-0.45f + dx * 2.5f, 1.04f, 0.1f), 0.008f, 0.008f, 5, false, true);
    table.Box(6, Vector3(-0.1f, 0.77f, -0.05f), Vector3(0.4f, 0.02f, 0.3f), Quaternion::Euler(0, 8, 0));
    kit.Place("Desk", table.Build("studio_Desk"), {desk, leg, red, sun, blue, wood, lilac},
              Vector3(RoomKit::kLeftInner + 0.32f, 0, -0.1f), -90.0f);
    kit.Place("Stool", Furniture::Stool("studio_Stool", 0.5f), {blue, leg}, Vector3(-0.95f, 0, -0.1f));

    // Above the desk, a shelf of paint pots, like the desk built facing -z and turned to the wall.
    PropMeshBuilder pots(5);
    pots.Box(0, Vector3(0, 0, -0.1f), Vector3(1.1f, 0.04f, 0.2f));
    const std::array<float, 4> potX = {-0.38f, -0.14f, 0.1f, 0.34f};
    for (int i = 0; i < 4; ++i) {
        const float x = potX[static_cast<std::size_t>(i)];
        // The remainder makes the pots alternate between 0.10 and 0.13 high.
        const float height = 0.1f + 0.03f * static_cast<float>(i % 2);
        pots.Cylinder(1 + i, Vector3(x, 0.02f, -0.1f), Vector3(x, 0.02f + height, -0.1f), 0.06f, 0.06f, 10);
    }
    kit.Place("PaintShelf", pots.Build("studio_PaintShelf"), {wood, red, sun, blue, grass},
              Vector3(RoomKit::kLeftInner, 1.45f, -0.1f), -90.0f);

    // Finished canvases lean against the back wall, their tops touching it.
    PropMeshBuilder stack(3);
    const float lean = 12.0f;
    const Quaternion back = Quaternion::Euler(lean, 0, 0);
    // Rotating a box moves its edges away from where its size alone would put them, so the placing
    // below needs the sine and cosine of the same angle that turns it.
    const float s = std::sin(lean * engine::Mathf::Deg2Rad), c = std::cos(lean * engine::Mathf::Deg2Rad);
    const std::array<Vector3, 3> sizes = {Vector3(0.6f, 0.8f, 0.03f), Vector3(0.5f, 0.6f, 0.03f), Vector3(0.42f, 0.45f, 0.03f)};
    const std::array<float, 3> offsets = {-0.12f, 0.1f, -0.05f};
    for (int i = 0; i < 3; ++i) {
        const Vector3 size = sizes[static_cast<std::size_t>(i)];
        const float gap = 0.035f * static_cast<float>(i);
        // Finds the centre from the wanted edges. The middle of the lower edge comes to y = 0, and
        // the upper back edge ends 0.02 plus the gap in front of the wall. The first canvas, 0.8
        // high at 12 degrees, gets y = 0.391 and z = -0.118. The gap brings each later canvas
        // 0.035 further forward.
        const Vector3 at(offsets[static_cast<std::size_t>(i)], size.y * 0.5f * c, -0.02f - gap - size.y * 0.5f * s - size.z * 0.5f * c);
        stack.Box(i, at, size, back);
    }
    kit.Place("Canvases", stack.Build("studio_Canvases"), {mint, lilac, sun}, Vector3(-1.0f, 0, RoomKit::kBackInner));

    kit.Place("Rug", Furniture::RoundRug("studio_Rug", 0.8f), {rug, rugInner}, Vector3(0.3f, 0, -0.8f));
    PropMeshBuilder splashes(4);
    // The spots are relative to the rug, as both are placed at the same point. The furthest, at
    // (0.3, -0.3) with radius 0.14, reaches about 0.56 from the middle, well inside the rug's 0.8.
    const std::array<Vector3, 4> spots = {Vector3(-0.3f, 0, 0.1f), Vector3(0.25f, 0, 0.3f), Vector3(0.3f, 0, -0.3f),
                                          Vector3(-0.15f, 0, -0.35f)};
    const std::array<float, 4> radii = {0.12f, 0.08f, 0.14f, 0.07f};
    for (int i = 0; i < 4; ++i) {
        const Vector3 at = spots[static_cast<std::size_t>(i)];
        const float r = radii[static_cast<std::size_t>(i)];
        // A thin disc from 0.020 to 0.024, low enough to be walked over and to get no collider.
        splashes.Cylinder(i, at + Vector3(0, 0.02f, 0), at + Vector3(0, 0.024f, 0), r, r, 12, false, true);
    }
    kit.Place("PaintSplashes", splashes.Build("studio_PaintSplashes"), {red, sun, blue, grass}, Vector3(0.3f, 0, -0.8f));
    kit.Place("Window", Furniture::Window("studio_Window", 1.5f, 1.2f), {trim, kGlass}, Vector3(0.6f, 0.9f, RoomKit::kBackInner));
    kit.Place("Plant", Furniture::Plant("studio_Plant", 1.1f), {pot, leaves}, Vector3(1.6f, 0, 1.5f));
}

void RoomInteriors::Library(RoomKit& kit) {
    const Color floor = Rgb(0xA9765A), wall = Rgb(0xBFD3E6), trim = Rgb(0xF6EFE4), shelfWood = Rgb(0x8A5E40);
    const std::array<Color, 5> spines = {Rgb(0xE07A5F), Rgb(0x81B29A), Rgb(0xF2CC8F), Rgb(0x7D9BC9), Rgb(0xC3A6D8)};
    const Color fabric = Rgb(0xC97B84), cushion = Rgb(0xE8A9AE), feet = Rgb(0x5A3E2B), rug = Rgb(0xE9D8A6);
    const Color rugInner = Rgb(0xF4EACB), metal = Rgb(0x4F5B66), shade = Rgb(0xFFE3A3), ocean = Rgb(0x8CC7E8);
    const Color land = Rgb(0x9BD3A5), brass = Rgb(0xC9A04E);
    kit.Floor(floor);
    kit.Walls(wall, trim);

    // The frame and the books are both laid out from these three sizes, which is what keeps the
    // books inside the frame.
    const float width = 1.2f, depth = 0.34f, height = 2.0f;
    PropMeshBuilder frame(1);
    for (float side : {-1.0f, 1.0f}) frame.Box(0, Vector3(side * (width * 0.5f - 0.02f), height * 0.5f, 0), Vector3(0.04f, height, depth));
    frame.Box(0, Vector3(0, height - 0.02f, 0), Vector3(width, 0.04f, depth));
    // The parts between the side boards are narrower by 0.08, twice a board's thickness.
    frame.Box(0, Vector3(0, 0.05f, 0), Vector3(width - 0.08f, 0.1f, depth));
    frame.Box(0, Vector3(0, height * 0.5f, depth * 0.5f - 0.01f), Vector3(width - 0.08f, height - 0.04f, 0.02f));
    // The distance from shelf to shelf. It leaves 0.44 between boards, and the tallest book is
    // just under 0.38.
    const float level = 0.47f;
    for (int k = 1; k <= 3; ++k)
        frame.Box(0, Vector3(0, 0.1f + level * static_cast<float>(k), 0), Vector3(width - 0.08f, 0.03f, depth - 0.02f));

    // The books are one mesh with a sub-mesh per spine colour; both shelves share it and draw its
    // colours in a different order, so they do not look alike.
    PropMeshBuilder books(5);
    // Each book takes its numbers in a fixed order: width, height, depth, colour, gap. Adding or
    // moving a draw changes the books that follow it.
    Sequence random(20241224u);
    for (int k = 0; k < 4; ++k) {
        const float base = 0.1f + level * static_cast<float>(k) + (k == 0 ? 0.05f : 0.015f);
        // Starts 0.01 inside the left board's inner face and stops at the same distance from the
        // right one. Since x grows by at least 0.064 with each book, the row always ends.
        float x = -width * 0.5f + 0.05f;
        while (true) {
            const float w = 0.06f + 0.04f * random.Next();
            // Tested before the book is added, so a book that would stick into the side board is
            // dropped and closes the row.
            if (x + w > width * 0.5f - 0.05f) break;
            const float h = 0.25f + 0.13f * random.Next();
            const float d = 0.22f + 0.05f * random.Next();
            // The product stays between 0 and 5, and the remainder keeps the slot within the five
            // there are.
            const int colour = static_cast<int>(random.Next() * 5.0f) % 5;
            // The depth is added from the front backwards, so the spines line up 0.03 behind the
            // frame's front however deep the books are; the deepest still end before the back
            // panel.
            books.Box(colour, Vector3(x + w * 0.5f, base + h * 0.5f, -depth * 0.5f + 0.03f + d * 0.5f), Vector3(w, h, d));
            // Now and then a gap, as on any shelf that is read from.
            x += w + (random.Next() < 0.12f ? 0.08f : 0.004f);
        }
    }
    auto frameMesh = frame.Build("library_Bookshelf");
    auto bookMesh = books.Build("library_Books");
    // Half the depth in front of the wall, so the frame's back touches it.
    const float shelfZ = RoomKit::kBackInner - depth * 0.5f;
    const std::array<float, 2> shelfX = {-1.2f, 0.05f};
    for (int i = 0; i < 2; ++i) {
        const Vector3 at(shelfX[static_cast<std::size_t>(i)], 0, shelfZ);
        const std::string suffix = i == 0 ? "Left" : "Right";
        kit.Place("Bookshelf" + suffix, frameMesh, {shelfWood}, at);
        std::vector<Color> order;
        // Shifts the colours by two for the second shelf: the left uses 0, 1, 2, 3, 4 and the
        // right 2, 3, 4, 0, 1.
        for (int c = 0; c < 5; ++c) order.push_back(spines[static_cast<std::size_t>((c + 2 * i) % 5)]);
        // The books take the same place as their frame, because both meshes share one origin.
        kit.Place("Books" + suffix, bookMesh, order, at);
    }

    kit.Place("ReadingChair", Furniture::Armchair("library_ReadingChair"), {fabric, cushion, feet}, Vector3(1.0f, 0, -0.35f), -30.0f);
    kit.Place("FloorLamp", Furniture::FloorLamp("library_FloorLamp"), {metal, shade}, Vector3(1.55f, 0, 0.45f));

    PropMeshBuilder side(3);
    side.Cylinder(0, Vector3(0, 0.5f, 0), Vector3(0, 0.54f, 0), 0.25f, 0.25f, 16);
    side.Cylinder(0, Vector3(0, 0.02f, 0), Vector3(0, 0.5f, 0), 0.03f, 0.03f, 8, false, false);
    side.Cylinder(0, Vector3(0, 0, 0), Vector3(0, 0.02f, 0), 0.16f, 0.16f, 12, false, true);
    // The books stack without gaps, from 0.54 to 0.59 and on to 0.63, and are turned opposite ways
    // so that they read as two.
    side.Box(1, Vector3(0, 0.565f, 0), Vector3(0.26f, 0.05f, 0.19f), Quaternion::Euler(0, 10, 0));
    side.Box(2, Vector3(0.01f, 0.61f, 0), Vector3(0.22f, 0.04f, 0.16f), Quaternion::Euler(0, -15, 0));
    kit.Place("SideTable", side.Build("library_SideTable"), {shelfWood, spines[3], spines[0]}, Vector3(0.2f, 0, -0.85f));

    PropMeshBuilder globe(3);
    globe.Cylinder(0, Vector3(0, 0, 0), Vector3(0, 0.04f, 0), 0.16f, 0.16f, 12);
    globe.Cylinder(0, Vector3(0, 0.04f, 0), Vector3(0, 0.74f, 0), 0.02f, 0.02f, 6, false, false);
    // The ball's lowest point is 0.73, so it swallows the open end of the rod at 0.74.
    globe.Sphere(1, Vector3(0, 0.95f, 0), Vector3(0.22f, 0.22f, 0.22f), 8, 12);
    // The land masses are ellipsoids mostly buried in the ball. This one reaches z = -0.23 where
    // the ball ends at -0.22, so just a shallow patch stands out.
    globe.Sphere(2, Vector3(0.02f, 1.0f, -0.17f), Vector3(0.1f, 0.09f, 0.06f), 4, 8);
    globe.Sphere(2, Vector3(0.14f, 0.88f, -0.1f), Vector3(0.07f, 0.08f, 0.06f), 4, 8);
    kit.Place("Globe", globe.Build("library_Globe"), {brass, ocean, land}, Vector3(-1.4f, 0, -1.3f));

    kit.Place("Rug", Furniture::RoundRug("library_Rug", 0.85f), {rug, rugInner}, Vector3(0.75f, 0, -0.4f));
    kit.Place("Picture", Furniture::Picture("library_Picture", 0.6f, 0.5f), {shelfWood, kCanvas, shade, land},
              Vector3(RoomKit::kLeftInner, 1.5f, 0.2f), -90.0f);
}

void RoomInteriors::Garden(RoomKit& kit) {
    const Color grass = Rgb(0xA8D88F), hedge = Rgb(0x6DAE5F), trunk = Rgb(0x9B6A43), leaves = Rgb(0x76C26A);
    const Color leavesLight = Rgb(0x93D07E), fruit = Rgb(0xF28B82), stone = Rgb(0xDDD8CC), bench = Rgb(0xDDA36E);
    const Color iron = Rgb(0x5F6B73), soil = Rgb(0x9A7456), stem = Rgb(0x4E8F47), centre = Rgb(0xFFF3B0);
    const Color water = Rgb(0x9FD8F0), basin = Rgb(0xE6E1D6);
    const std::array<Color, 3> petals = {Rgb(0xF7A1C4), Rgb(0xFFE08A), Rgb(0xC9B3F2)};
    kit.Floor(grass);

    // Hedges stand where the other rooms have their walls.
    const float edge = RoomKit::kEdge;
    // The depth also fixes the inner line that the bench and flower bed are placed from.
    const float hedgeDepth = 0.44f, hedgeHeight = 1.1f;
    const float inner = edge - hedgeDepth;
    PropMeshBuilder back(1);
    // The hedge is sunk 0.05 into the ground, which hides its rounded lower edge; its top is at
    // 1.05.
    back.RoundedBox(0, Vector3(0, hedgeHeight * 0.5f - 0.05f, edge - hedgeDepth * 0.5f), Vector3(2 * edge, hedgeHeight, hedgeDepth), 0.14f, 2);
    kit.Place("WallBack", back.Build("garden_WallBack"), {hedge});
    PropMeshBuilder left(1);
    // Runs from the front edge to the inner line, so the left hedge stops where the back one
    // begins and they do not overlap in the corner.
    left.RoundedBox(0, Vector3(-edge + hedgeDepth * 0.5f, hedgeHeight * 0.5f - 0.05f, (inner - edge) * 0.5f),
                    Vector3(hedgeDepth, hedgeHeight, inner + edge), 0.14f, 2);
    kit.Place("WallLeft", left.Build("garden_WallLeft"), {hedge});

    PropMeshBuilder tree(4);
    // The trunk ends at 1.25, inside the main crown, which reaches down to 1.0.
    tree.Cylinder(0, Vector3(0, 0, 0), Vector3(0, 1.25f, 0), 0.13f, 0.08f, 10);
    tree.Sphere(1, Vector3(0, 1.55f, 0), Vector3(0.55f, 0.55f, 0.55f), 8, 12);
    tree.Sphere(2, Vector3(0.35f, 1.3f, -0.15f), Vector3(0.38f, 0.38f, 0.38f), 6, 10);
    tree.Sphere(1, Vector3(-0.3f, 1.35f, 0.1f), Vector3(0.4f, 0.4f, 0.4f), 6, 10);
    for (const Vector3& at : {Vector3(0.25f, 1.45f, -0.5f), Vector3(-0.3f, 1.7f, -0.45f), Vector3(0.58f, 1.2f, -0.3f)})
        tree.Sphere(3, at, Vector3(0.05f, 0.05f, 0.05f), 4, 6);
    kit.Place("Tree", tree.Build("garden_Tree"), {trunk, leaves, leavesLight, fruit}, Vector3(-0.8f, 0, 0.95f));

    PropMeshBuilder seat(2);
    // Three slats 0.1 wide at a spacing of 0.12 leave gaps of 0.02. They rest at 0.43, where the
    // front legs end; the back posts go on to 0.9 and carry the backrest.
    for (float z : {-0.12f, 0.0f, 0.12f}) seat.Box(0, Vector3(0, 0.45f, z), Vector3(1.3f, 0.04f, 0.1f));
    for (float y : {0.66f, 0.82f}) seat.Box(0, Vector3(0, y, 0.2f), Vector3(1.3f, 0.08f, 0.03f));
    for (float side : {-1.0f, 1.0f}) {
        seat.Box(1, Vector3(side * 0.58f, 0.215f, -0.12f), Vector3(0.05f, 0.43f, 0.05f));
        seat.Box(1, Vector3(side * 0.58f, 0.45f, 0.19f), Vector3(0.05f, 0.9f, 0.05f));
        seat.Box(1, Vector3(side * 0.6f, 0.62f, 0.02f), Vector3(0.06f, 0.04f, 0.4f));
    }
    // The bench reaches 0.22 behind its origin, which leaves 0.08 to the hedge.
    kit.Place("Bench", seat.Build("garden_Bench"), {bench, iron}, Vector3(0.75f, 0, inner - 0.3f));

    PropMeshBuilder slab(1);
    // At 0.03 the stone is below the height that gets a collider, so the path can be walked on.
    slab.Cylinder(0, Vector3(0, 0, 0), Vector3(0, 0.03f, 0), 0.2f, 0.2f, 10, false, true);
    auto stoneMesh = slab.Build("garden_Stone");
    const std::array<Vector3, 5> path = {Vector3(1.5f, 0, -1.6f), Vector3(1.15f, 0, -1.05f), Vector3(0.95f, 0, -0.5f),
                                         Vector3(0.8f, 0, 0.05f), Vector3(0.75f, 0, 0.55f)};
    for (std::size_t i = 0; i < path.size(); ++i) kit.Place("Stone" + std::to_string(i), stoneMesh, {stone}, path[i]);

    PropMeshBuilder bed(1);
    bed.RoundedBox(0, Vector3(0, 0.03f, 0), Vector3(0.5f, 0.08f, 2.0f), 0.03f);
    // Half the bed's width is 0.25, so it stands 0.02 clear of the left hedge.
    kit.Place("FlowerBed", bed.Build("garden_FlowerBed"), {soil}, Vector3(-inner + 0.27f, 0, -0.8f));

    // One flower mesh for all the flowers; only the colour of the petals changes.
    PropMeshBuilder flower(3);
    // The stem's upper end is inside the petals, which span 0.42 to 0.50, so it needs no caps.
    flower.Cylinder(0, Vector3(0, 0, 0), Vector3(0, 0.44f, 0), 0.015f, 0.015f, 6, false, false);
    flower.Sphere(1, Vector3(0, 0.46f, 0), Vector3(0.13f, 0.04f, 0.13f), 4, 8);
    flower.Sphere(2, Vector3(0, 0.495f, 0), Vector3(0.05f, 0.025f, 0.05f), 3, 6);
    auto flowerMesh = flower.Build("garden_Flower");
    // The first six stand in the bed at 0.06, just under its top of 0.07, and the last two grow
    // from the grass at 0. The petal colours repeat every three flowers.
    const std::array<Vector3, 8> flowers = {Vector3(-1.4f, 0.06f, -1.6f), Vector3(-1.15f, 0.06f, -1.3f), Vector3(-1.4f, 0.06f, -0.95f),
                                            Vector3(-1.15f, 0.06f, -0.6f), Vector3(-1.4f, 0.06f, -0.3f), Vector3(-1.15f, 0.06f, 0.0f),
                                            Vector3(0.05f, 0, 0.9f), Vector3(-0.05f, 0, 1.25f)};
    for (std::size_t i = 0; i < flowers.size(); ++i)
        kit.Place("Flower" + std::to_string(i), flowerMesh, {stem, petals[i % petals.size()], centre}, flowers[i]);

    PropMeshBuilder bath(2);
    bath.Cylinder(0, Vector3(0, 0, 0), Vector3(0, 0.05f, 0), 0.18f, 0.18f, 12, false, true);
    bath.Cylinder(0, Vector3(0, 0.05f, 0), Vector3(0, 0.55f, 0), 0.06f, 0.05f, 8, false, false);
    // The bowl widens from 0.12 to 0.3 and is left open at the top, so the water disc shows 0.015
    // below the rim.
    bath.Cylinder(0, Vector3(0, 0.55f, 0), Vector3(0, 0.68f, 0), 0.12f, 0.3f, 14, true, false);
    bath.Cylinder(1, Vector3(0, 0.64f, 0), Vector3(0, 0.665f, 0), 0.27f, 0.27f, 14, false, true);
    kit.Place("BirdBath", bath.Build("garden_BirdBath"), {basin, water}, Vector3(-0.2f, 0, -1.2f));
}

}  // namespace app::assets
