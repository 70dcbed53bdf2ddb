/*
 * Draws a face as vertices and triangles from a small set of numbers and derives the blend shapes
 * by drawing it again with other numbers. Add puts the resting face into a mesh builder and
 * returns where its vertices landed; once the mesh exists, AddBlendShapes uses that layout to
 * store, for each entry of Shapes, how far every face vertex moves from rest. This works because
 * Draw emits the same vertices in the same order whatever numbers it gets, so a change to it must
 * never make a vertex depend on a parameter.
 */
#include "app/assets/characters/CharacterFace.h"

#include <algorithm>
#include <cmath>

#include "app/assets/characters/CharacterRig.h"
#include "engine/math/Mathf.h"

namespace app::assets {

using engine::Vector3;

namespace {

// These counts fix the size of the face: each eye has 4 discs of 1 + 20 vertices, each brow 2 rows
// of 9 and the mouth 1 + 24, so 168 + 36 + 25 = 229 vertices.
constexpr int kEyeRing = 20;
constexpr int kBrowPoints = 9;
constexpr int kMouthRing = 24;
constexpr float kTwoPi = 2.0f * engine::Mathf::PI;

// The values index Geometry::triangles and slotOf in Add, so a new kind needs room in both, in the
// same order.
enum Kind { Sclera, Iris, Pupil, BrowKind, MouthKind };

// A point of the face plane (offsets from the head's centre) laid onto the front of the head and
// lifted off its surface along the normal, so features hug the head's curve.
struct Surface {
    Vector3 position;
    Vector3 normal;
};
Surface OnHead(float x, float y, float lift) {
    const Vector3 r = CharacterRig::kHeadRadii;
    // Solves the head's ellipsoid for z at (x, y). The floor of 0.05 keeps the square root real
    // for points beyond the head's outline, which then sit at about 0.22 of the head's depth
    // instead of becoming NaN.
    const float inside = std::max(0.05f, 1.0f - (x / r.x) * (x / r.x) - (y / r.y) * (y / r.y));
    const float z = r.z * std::sqrt(inside);
    // The gradient of the ellipsoid equation points straight out of the surface; at x = y = 0 it
    // gives (0, 0, 1).
    const Vector3 normal = Vector3(x / (r.x * r.x), y / (r.y * r.y), z / (r.z * r.z)).Normalized();
    return {CharacterRig::kHeadCentre + Vector3(x, y, z) + normal * lift, normal};
}

float Sq(float v) { return v * v; }

}  // namespace

// Every field without a default in the header has to be set here, since the struct would otherwise
// hold indeterminate values. Centres are mirrored by the sign s, with side 0 at negative x.
CharacterFace::Params CharacterFace::Rest() {
    Params p;
    for (int side = 0; side < 2; ++side) {
        const float s = side == 0 ? -1.0f : 1.0f;
        Eye& eye = p.eyes[static_cast<std::size_t>(side)];
        eye.centreX = 0.086f * s;
        eye.centreY = -0.025f;
        eye.halfWidth = 0.048f;
        eye.halfHeight = 0.06f;
        Brow& brow = p.brows[static_cast<std::size_t>(side)];
        brow.centreX = 0.09f * s;
        brow.centreY = 0.068f;
        brow.halfLength = 0.045f;
        brow.thickness = 0.0105f;
        brow.arch = 0.012f;
    }
    // A small closed smile: the resting face looks friendly.
    p.mouth.centreY = -0.118f;
    p.mouth.halfWidth = 0.04f;
    p.mouth.open = 0.004f;
    p.mouth.cornerLift = {0.35f, 0.35f};
    return p;
}

// Eyes, brows and mouth are appended in this order without gaps, which lets AddBlendShapes address
// the whole face from the start of the eyes.
CharacterFace::Geometry CharacterFace::Draw(const Params& params) {
    Geometry g;
    auto add = [&g](const Surface& s) {
        g.positions.push_back(s.position);
        g.normals.push_back(s.normal);
        return static_cast<std::uint32_t>(g.positions.size() - 1);
    };
    // Joins the centre to each neighbouring pair of ring points; the modulo closes the ring, so
    // with 20 points the last triangle uses points 19 and 0.
    auto fan = [&g](Kind kind, std::uint32_t centre, std::uint32_t ring, std::uint32_t count) {
        for (std::uint32_t k = 0; k < count; ++k) g.triangles[kind].push_back({centre, ring + k, ring + (k + 1) % count});
    };

    // Eyes: sclera, iris, pupil and a highlight, all bent by the same opening and corner lifts so
    // the iris closes with the lids.
    g.eyes.first = 0;
    for (int side = 0; side < 2; ++side) {
        const Eye& e = params.eyes[static_cast<std::size_t>(side)];
        const float s = side == 0 ? -1.0f : 1.0f;  // outward on this side
        auto place = [&](float ex, float ey, float lift) {
            // Runs from -1 at the inner corner to 1 at the outer one, as ex grows outwards on both
            // sides. The bend is strongest in the middle and zero at the corners, while each
            // corner lift acts on its own half and grows with the square. An outerLift of 0.55 on
            // a half height of 0.06 raises the outer corner by 0.033, but a point halfway there by
            // only 0.00825.
            const float across = std::clamp(ex / e.halfWidth, -1.0f, 1.0f);
            float y = ey * e.open + e.bend * e.halfHeight * (1.0f - across * across);
            y += e.outerLift * e.halfHeight * Sq(std::max(0.0f, across));
            y += e.innerLift * e.halfHeight * Sq(std::max(0.0f, -across));
            return OnHead(e.centreX + s * ex, e.centreY + y, lift);
        };
        auto disc = [&](Kind kind, float cx, float cy, float rx, float ry, float lift) {
            // The centre is added before the ring's start is read, so the ring begins right after
            // it. Callers give each disc more lift than the one below it, so the pupil lies over
            // the iris and the iris over the sclera.
            const std::uint32_t centre = add(place(cx, cy, lift));
            const std::uint32_t ring = static_cast<std::uint32_t>(g.positions.size());
            for (int k = 0; k < kEyeRing; ++k) {
                const float t = kTwoPi * static_cast<float>(k) / kEyeRing;
                add(place(cx + rx * std::cos(t), cy + ry * std::sin(t), lift));
            }
            fan(kind, centre, ring, kEyeRing);
        };
        // lookX is in world terms; eye-local x grows outwards.
        const float irisX = s * e.lookX * e.halfWidth * 0.28f;
        // The s in irisX cancels the s in place, so both irises move the same way in the world. At
        // lookX 1 and rest size the iris's rim just reaches the eye's half width: 0.048 * 0.28 +
        // 0.048 * 0.72 = 0.048.
        const float irisY = e.lookY * e.halfHeight * 0.25f;
        const float irisRx = e.halfWidth * e.irisScale;
        const float irisRy = e.halfHeight * e.irisScale * 0.92f;
        disc(Sclera, 0.0f, 0.0f, e.halfWidth, e.halfHeight, 0.003f);
        disc(Iris, irisX, irisY, irisRx, irisRy, 0.006f);
        disc(Pupil, irisX, irisY, irisRx * e.pupilScale, irisRy * e.pupilScale, 0.009f);
        // The highlight shrinks away as the eye closes instead of lingering on the closed lid.
        const float glint = 0.26f * engine::Mathf::Clamp01((e.open - 0.08f) / 0.6f);
        // An eye open at 1 gives the full 0.26, a squint at 0.55 about 0.20 and a blink at 0.07
        // zero. At zero the disc shrinks to a point but keeps its 21 vertices, so the vertex count
        // holds.
        disc(Sclera, irisX + 0.35f * irisRx, irisY + 0.42f * irisRy, irisRx * glint, irisRy * glint, 0.012f);
    }
    g.eyes.count = static_cast<std::uint32_t>(g.positions.size());

    // Brows: a tapered strip along an arch, inner end first.
    g.brows.first = g.eyes.count;
    for (int side = 0; side < 2; ++side) {
        const Brow& b = params.brows[static_cast<std::size_t>(side)];
        const float s = side == 0 ? -1.0f : 1.0f;
        const std::uint32_t top = static_cast<std::uint32_t>(g.positions.size());
        // The centre line and half thickness are stored first because the top and bottom rows are
        // both built from them.
        std::array<std::pair<float, float>, kBrowPoints> centre;
        std::array<float, kBrowPoints> half;
        for (int k = 0; k < kBrowPoints; ++k) {
            const float u = -1.0f + 2.0f * static_cast<float>(k) / (kBrowPoints - 1);  // -1 inner, 1 outer
            // Weights of the two ends: 1 at their own end, 0 at the other. Lifts use the square,
            // so an innerLift of 0.024 raises the inner end by 0.024 and the middle by 0.006;
            // innerShift fades evenly along the brow.
            const float inner = (1.0f - u) * 0.5f, outer = (1.0f + u) * 0.5f;
            const float x = b.centreX + s * (u * b.halfLength - b.innerShift * inner);
            const float y = b.centreY + b.arch * (1.0f - u * u) + b.innerLift * inner * inner + b.outerLift * outer * outer;
            centre[static_cast<std::size_t>(k)] = {x, y};
            // Thins the strip towards both ends, down to 55 percent of the middle's thickness.
            half[static_cast<std::size_t>(k)] = b.thickness * (1.0f - 0.45f * u * u);
        }
        // The whole top row goes in before the bottom row, so top + k and bottom + k are opposite
        // each other, as the triangles below require.
        for (int k = 0; k < kBrowPoints; ++k)
            add(OnHead(centre[static_cast<std::size_t>(k)].first,
                       centre[static_cast<std::size_t>(k)].second + half[static_cast<std::size_t>(k)], 0.004f));
        const std::uint32_t bottom = static_cast<std::uint32_t>(g.positions.size());
        for (int k = 0; k < kBrowPoints; ++k)
            add(OnHead(centre[static_cast<std::size_t>(k)].first,
                       centre[static_cast<std::size_t>(k)].second - half[static_cast<std::size_t>(k)], 0.004f));
        // Stops one short of the end because each step joins point k to k + 1: 9 points give 8
        // quads of two triangles.
        for (std::uint32_t k = 0; k + 1 < kBrowPoints; ++k) {
            g.triangles[BrowKind].push_back({top + k, bottom + k, top + k + 1});
            g.triangles[BrowKind].push_back({top + k + 1, bottom + k, bottom + k + 1});
        }
    }
    g.brows.count = static_cast<std::uint32_t>(g.positions.size()) - g.brows.first;

    // Mouth: a dark lens whose corners curl and whose lips open, round and push forward.
    g.mouth.first = static_cast<std::uint32_t>(g.positions.size());
    {
        const Mouth& m = params.mouth;
        // Rounding narrows the lens to 55 percent at round 1. The corner curl in place still
        // scales with halfWidth, so rounding leaves its height alone.
        const float width = m.halfWidth * (1.0f - 0.45f * m.round);
        auto place = [&](float mx, float my) {
            // Guards against dividing by a width of zero, where every point counts as the middle.
            // The sign picks the left or right corner's lift; since that lift is multiplied by
            // across squared, the two halves meet without a step in the middle.
            const float across = width > 0.0f ? std::clamp(mx / width, -1.0f, 1.0f) : 0.0f;
            const float lift = m.cornerLift[across < 0.0f ? 0 : 1];
            float y = my + lift * m.halfWidth * 0.35f * across * across;
            // Lowers just the lower lip, most in the middle and not at all at the corners, so the
            // mouth opens downwards.
            if (my < 0.0f) y -= m.bottomDrop * 0.03f * (1.0f - across * across);
            return OnHead(mx, m.centreY + y, 0.003f + m.pout * 0.015f * (1.0f - across * across));
        };
        const std::uint32_t centre = add(place(0.0f, 0.0f));
        const std::uint32_t ring = static_cast<std::uint32_t>(g.positions.size());
        // The constant keeps a thin line visible when open is 0; at rest the half height is 0.0045
        // + 0.004 = 0.0085.
        const float height = 0.0045f + m.open;
        for (int k = 0; k < kMouthRing; ++k) {
            const float t = kTwoPi * static_cast<float>(k) / kMouthRing;
            add(place(width * std::cos(t), height * std::sin(t)));
        }
        fan(MouthKind, centre, ring, kMouthRing);
    }
    g.mouth.count = static_cast<std::uint32_t>(g.positions.size()) - g.mouth.first;
    return g;
}

// Draw numbers vertices from 0, so indices and ranges are shifted by the builder's vertex count on
// entry. Vertices already in the builder are left as they are.
CharacterFace::Layout CharacterFace::Add(MeshBuilder& builder, const Slots& slots) {
    const Geometry g = Draw(Rest());
    const std::uint32_t base = builder.vertexCount();
    const engine::BoneWeight head = engine::BoneWeight::Single(CharacterRig::Head);
    for (std::size_t i = 0; i < g.positions.size(); ++i) {
        // The vertices share one texture coordinate, so a texture could only tint a feature
        // evenly, and they follow the head bone alone.
        builder.AddVertex(g.positions[i], g.normals[i], engine::Vector2(0.5f, 0.5f), head);
    }
    // Listed in the order of Kind, because the loop uses the same number for the slot and the
    // triangle list.
    const int slotOf[5] = {slots.sclera, slots.iris, slots.pupil, slots.brow, slots.mouth};
    for (int kind = 0; kind < 5; ++kind) {
        for (const auto& t : g.triangles[kind]) builder.AddTriangle(slotOf[kind], base + t[0], base + t[1], base + t[2]);
    }
    return {{base + g.eyes.first, g.eyes.count}, {base + g.brows.first, g.brows.count}, {base + g.mouth.first, g.mouth.count}};
}

// Needs a mesh whose face vertices still have the order Add gave them. Only positions are stored,
// so the shapes do not change the normals.
void CharacterFace::AddBlendShapes(engine::Mesh& mesh, const Layout& layout) {
    const Geometry rest = Draw(Rest());
    const std::uint32_t base = layout.eyes.first;
    for (const Shape& shape : Shapes()) {
        Params changed = Rest();
        shape.change(changed);
        const Geometry moved = Draw(changed);
        // Sized for the whole mesh, with entries outside the face left at their default, so that
        // deltas[base + i] matches mesh vertex base + i.
        std::vector<Vector3> deltas(static_cast<std::size_t>(mesh.vertexCount()));
        for (std::size_t i = 0; i < rest.positions.size(); ++i) {
            deltas[base + i] = moved.positions[i] - rest.positions[i];
        }
        mesh.AddBlendShape(shape.name, std::move(deltas));
    }
}

namespace {

using Params = CharacterFace::Params;

// Takes a plain function pointer, so the lambdas passed in cannot capture anything; amounts have
// to be written inside them.
void EachEye(Params& p, void (*f)(CharacterFace::Eye&)) {
    for (auto& e : p.eyes) f(e);
}
void EachBrow(Params& p, void (*f)(CharacterFace::Brow&)) {
    for (auto& b : p.brows) f(b);
}

// Each function from here on edits a fresh Rest() when used as a shape. Most add to or scale a
// number rather than replace it, so that the combined shapes further down can call several in a
// row.
void MouthA(Params& p) { p.mouth.open += 0.034f; p.mouth.halfWidth *= 1.05f; }
void MouthI(Params& p) { p.mouth.open += 0.008f; p.mouth.halfWidth += 0.014f; }
// Round 0.8 leaves 64 percent of the width, 0.0256 instead of 0.04, and the pout lifts the middle
// of the lips from 0.003 to 0.018 off the head.
void MouthU(Params& p) { p.mouth.open += 0.012f; p.mouth.round += 0.8f; p.mouth.pout += 1.0f; }
void MouthE(Params& p) { p.mouth.open += 0.02f; p.mouth.halfWidth += 0.008f; }
void MouthO(Params& p) { p.mouth.open += 0.03f; p.mouth.round += 1.0f; }
void EyeOut(Params& p) { EachEye(p, [](CharacterFace::Eye& e) { e.outerLift += 0.55f; }); }
void EyeWide(Params& p) {
    EachEye(p, [](CharacterFace::Eye& e) { e.halfWidth *= 1.1f; e.halfHeight *= 1.15f; e.pupilScale -= 0.12f; });
}
void EyeSquint(Params& p) { EachEye(p, [](CharacterFace::Eye& e) { e.open -= 0.45f; }); }
void BrowOut(Params& p) { EachBrow(p, [](CharacterFace::Brow& b) { b.outerLift += 0.026f; }); }
void EyeIn(Params& p) { EachEye(p, [](CharacterFace::Eye& e) { e.innerLift += 0.55f; }); }
// Sets the opening outright, so the result is the same whatever it was before. The small remainder
// leaves a thin line, 0.0042 in half height, and is low enough to remove the highlight.
void BlinkLeft(Params& p) { p.eyes[0].open = 0.07f; }
void BlinkRight(Params& p) { p.eyes[1].open = 0.07f; }
void BrowUp(Params& p) { EachBrow(p, [](CharacterFace::Brow& b) { b.centreY += 0.022f; }); }
void BrowDown(Params& p) { EachBrow(p, [](CharacterFace::Brow& b) { b.centreY -= 0.012f; }); }
void BrowAngry(Params& p) {
    EachBrow(p, [](CharacterFace::Brow& b) { b.innerLift -= 0.022f; b.outerLift += 0.01f; b.innerShift += 0.008f; });
}
void BrowSad(Params& p) { EachBrow(p, [](CharacterFace::Brow& b) { b.innerLift += 0.024f; b.outerLift -= 0.008f; }); }
void MouthOpen(Params& p) { p.mouth.open += 0.045f; }
void MouthFrown(Params& p) { p.mouth.cornerLift[0] -= 1.3f; p.mouth.cornerLift[1] -= 1.3f; }
void MouthPout(Params& p) { p.mouth.pout += 1.0f; p.mouth.halfWidth -= 0.01f; }
void Smile(Params& p) {
    p.mouth.cornerLift[0] += 1.1f;
    p.mouth.cornerLift[1] += 1.1f;
    p.mouth.bottomDrop += 0.6f;
    p.mouth.open += 0.006f;
    p.mouth.halfWidth += 0.006f;
}
void MouthWide(Params& p) { p.mouth.halfWidth += 0.02f; }
void MouthNarrow(Params& p) { p.mouth.halfWidth -= 0.018f; }
void SmirkLeft(Params& p) { p.mouth.cornerLift[0] += 1.3f; }
void SmirkRight(Params& p) { p.mouth.cornerLift[1] += 1.3f; }
// The bend lifts the middle of the nearly closed eye by 0.35 * 0.06 = 0.021 while the corners stay
// put, giving an upward arc where a blink gives a flat line.
void EyeClose(Params& p) { EachEye(p, [](CharacterFace::Eye& e) { e.open = 0.06f; e.bend += 0.35f; }); }
void LookLeft(Params& p) { EachEye(p, [](CharacterFace::Eye& e) { e.lookX -= 1.0f; }); }
void LookRight(Params& p) { EachEye(p, [](CharacterFace::Eye& e) { e.lookX += 1.0f; }); }
void LookUp(Params& p) { EachEye(p, [](CharacterFace::Eye& e) { e.lookY += 1.0f; }); }
void LookDown(Params& p) { EachEye(p, [](CharacterFace::Eye& e) { e.lookY -= 1.0f; }); }
// Pupil size is a fraction of the iris: 0.5 at rest, 0.28 here and 0.75 in PupilLarge, so the
// pupil stays inside the iris.
void PupilSmall(Params& p) { EachEye(p, [](CharacterFace::Eye& e) { e.pupilScale -= 0.22f; }); }
void PupilLarge(Params& p) { EachEye(p, [](CharacterFace::Eye& e) { e.pupilScale += 0.25f; }); }
// Combined shapes edit one Params in turn, so the face is drawn once from the summed numbers. A
// change to a basic shape also changes the combined ones that call it.
void Surprise(Params& p) { EyeWide(p); BrowUp(p); MouthO(p); }
void Anger(Params& p) { BrowAngry(p); EyeSquint(p); MouthFrown(p); }
void BrowIn(Params& p) {
    EachBrow(p, [](CharacterFace::Brow& b) { b.innerLift -= 0.016f; b.innerShift += 0.012f; });
}
void Sadness(Params& p) {
    BrowSad(p);
    EachEye(p, [](CharacterFace::Eye& e) { e.open -= 0.25f; e.innerLift += 0.3f; });
    p.mouth.cornerLift[0] -= 0.9f;
    p.mouth.cornerLift[1] -= 0.9f;
}
// EyeClose overwrites the opening, so an opening change placed before it would be lost.
void Joy(Params& p) { EyeClose(p); Smile(p); BrowUp(p); }

}  // namespace

// A shape's position is its blend-shape index, both in the meshes and in BlendShapeNames. New
// shapes belong at the end; inserting or reordering would shift the meaning of stored weights.
const std::vector<CharacterFace::Shape>& CharacterFace::Shapes() {
    // Indices 5, 8, 9, 19, 24 and 33 are the six weights a saved character carries; the others
    // serve speech (visemes), blinking, gaze and emotions.
    static const std::vector<Shape> shapes = {
        {"mouthA", MouthA},         {"mouthI", MouthI},         {"mouthU", MouthU},
        {"mouthE", MouthE},         {"mouthO", MouthO},         {"eyeOut", EyeOut},
        {"eyeWide", EyeWide},       {"eyeSquint", EyeSquint},   {"browOut", BrowOut},
        {"eyeIn", EyeIn},           {"blinkLeft", BlinkLeft},   {"blinkRight", BlinkRight},
        {"browUp", BrowUp},         {"browDown", BrowDown},     {"browAngry", BrowAngry},
        {"browSad", BrowSad},       {"mouthOpen", MouthOpen},   {"mouthFrown", MouthFrown},
        {"mouthPout", MouthPout},   {"smile", Smile},           {"mouthWide", MouthWide},
        {"mouthNarrow", MouthNarrow}, {"mouthSmirkLeft", SmirkLeft}, {"mouthSmirkRight", SmirkRight},
        {"eyeClose", EyeClose},     {"lookLeft", LookLeft},     {"lookRight", LookRight},
        {"lookUp", LookUp},         {"lookDown", LookDown},     {"pupilSmall", PupilSmall},
        {"pupilLarge", PupilLarge}, {"surprise", Surprise},     {"anger", Anger},
        {"browIn", BrowIn},         {"sadness", Sadness},       {"joy", Joy},
    };
    return shapes;
}

}  // namespace app::assets
