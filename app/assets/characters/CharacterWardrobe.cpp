/*
 * Builds the body, hair and clothing meshes from capsules, ellipsoids and lathed profiles placed
 * on the rig's rest positions. Clothes reuse the body's own proportions with a small growth added,
 * and weight functions like the body's, so cloth and skin bend together. Each builder fills a
 * MeshBuilder slot by slot and ends by attaching the rig's bind poses; worn pieces also return
 * their materials in slot order. The body is built once with its skin triangles grouped by part,
 * and outfits then get copies without the covered groups. Changing a proportion constant therefore
 * moves both the skin and what is worn over it.
 */
#include "app/assets/characters/CharacterWardrobe.h"

#include <cmath>

#include "app/assets/characters/CharacterFace.h"
#include "app/assets/characters/CharacterRig.h"
#include "app/assets/MeshBuilder.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

namespace app::assets {

using engine::BoneWeight;
using engine::Color;
using engine::Quaternion;
using engine::Vector3;
using Rig = CharacterRig;
using Weigh = MeshBuilder::Weigh;

namespace {

constexpr float kPi = engine::Mathf::PI;

Vector3 At(int bone) { return Rig::At(bone); }
// Smoothstep with flat ends, so a weight blend starts and stops without a visible crease. The
// clamp comes first because the cubic turns back outside 0 to 1.
float Smooth(float t) {
    t = engine::Mathf::Clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}

Weigh Rigid(int bone) {
    return [bone](const Vector3&, float) { return BoneWeight::Single(bone); };
}
Weigh TorsoWeights() {
    return [](const Vector3& p, float) { return Rig::Torso(p); };
}
// A limb segment owned by 'bone' that shares its first stretch with 'before' and its last with
// 'after', half and half at the joints, so elbows and knees bend without tearing.
Weigh LimbWeights(int before, int bone, int after, float startBlend = 0.3f, float endBlend = 0.7f) {
    // Captured by value, since the function outlives this call. A neighbour of -1 switches off the
    // blend on that side. At a shared joint the two segments agree: the upper arm ends at half
    // upper, half lower, and the lower arm starts at the same mix. With startBlend 0.25, along
    // 0.125 gives Smooth(0.5) = 0.5, so 'bone' holds 0.75 there.
    return [=](const Vector3&, float along) {
        if (before >= 0 && along < startBlend) return BoneWeight::Blend(before, bone, 0.5f + 0.5f * Smooth(along / startBlend));
        if (after >= 0 && along > endBlend)
            return BoneWeight::Blend(bone, after, 0.5f * Smooth((along - endBlend) / (1.0f - endBlend)));
        return BoneWeight::Single(bone);
    };
}

// The bones of one half of the body. 'sign' is -1 for the left and 1 for the right and mirrors
// hand-placed x values, so one loop body serves both halves.
struct Side {
    int upperArm, lowerArm, hand, upperLeg, lowerLeg, foot;
    float sign;
};
constexpr Side kSides[2] = {
    {Rig::UpperArmL, Rig::LowerArmL, Rig::HandL, Rig::UpperLegL, Rig::LowerLegL, Rig::FootL, -1.0f},
    {Rig::UpperArmR, Rig::LowerArmR, Rig::HandR, Rig::UpperLegR, Rig::LowerLegR, Rig::FootR, 1.0f},
};

// Body proportions the clothes are grown from.
constexpr float kTorsoBottom = 0.5f, kTorsoTop = 0.635f;
// Half-widths at the bottom and top of the torso, and the factor that flattens it front to back:
// 0.112 * 0.8 gives a half-depth of about 0.09 at the bottom.
constexpr float kTorsoRa = 0.112f, kTorsoRb = 0.1f, kTorsoDepth = 0.8f;
constexpr Vector3 kPelvisCentre{0.0f, 0.44f, 0.0f};
constexpr Vector3 kPelvisRadii{0.105f, 0.075f, 0.085f};
constexpr float kUpperArmRa = 0.036f, kUpperArmRb = 0.031f, kLowerArmRa = 0.03f, kLowerArmRb = 0.027f;
constexpr float kUpperLegRa = 0.05f, kUpperLegRb = 0.043f, kLowerLegRa = 0.041f, kLowerLegRb = 0.035f;

// Below and ahead of the ankle joint. The centre lands at y = 0.035, so with a vertical radius of
// 0.032 the bare foot ends 0.003 above the floor.
Vector3 FootCentre(const Side& s) { return At(s.foot) + Vector3(0.0f, -0.04f, 0.03f); }
constexpr Vector3 kFootRadii{0.04f, 0.032f, 0.07f};

// The torso grown by 'grow', open at the hem.
void TorsoShell(MeshBuilder& b, int sub, float grow, float hemY) {
    const float ra = kTorsoRa + grow;
    // Scaling the grown radius by the body's own 0.8 would leave the cloth closer at the front
    // than at the sides. This ratio adds the same 'grow' to the half-depth: for 0.02 it is 0.1096
    // / 0.132, about 0.83, where a plain 0.8 would leave only 0.016 of clearance in front.
    const float depth = (kTorsoRa * kTorsoDepth + grow) / ra;
    b.Capsule(sub, {0.0f, hemY, 0.0f}, {0.0f, kTorsoTop, 0.0f}, ra, kTorsoRb + grow, 24, TorsoWeights(), false, true,
              depth);
}

// Short sleeves are one open tube per arm that ends above the elbow; full ones are two tubes that
// meet at it. 'grow' is the clearance over the arm, with a little extra at the opening so the
// cloth hangs loose.
void Sleeves(MeshBuilder& b, int sub, float grow, bool full) {
    for (const Side& s : kSides) {
        const Vector3 shoulder = At(s.upperArm), elbow = At(s.lowerArm), wrist = At(s.hand);
        if (!full) {
            // The sleeve stops at 55% of the upper arm, so it names no bone after it and the elbow
            // has no pull on its edge.
            const Vector3 end = Vector3::Lerp(shoulder, elbow, 0.55f);
            b.Capsule(sub, shoulder, end, kUpperArmRa + grow + 0.004f, kUpperArmRb + grow + 0.01f, 14,
                      LimbWeights(Rig::Chest, s.upperArm, -1, 0.25f), true, false);
            continue;
        }
        b.Capsule(sub, shoulder, elbow, kUpperArmRa + grow, kUpperArmRb + grow, 14,
                  LimbWeights(Rig::Chest, s.upperArm, s.lowerArm, 0.25f), true, true);
        // The cuff ends 0.01 short of the wrist joint, leaving the hand clear of the opening.
        const Vector3 cuff = wrist - (wrist - elbow).Normalized() * 0.01f;
        b.Capsule(sub, elbow, cuff, kLowerArmRa + grow, kLowerArmRb + grow + 0.006f, 14,
                  LimbWeights(s.upperArm, s.lowerArm, s.hand, 0.3f, 0.8f), false, false);
    }
}

void PelvisShell(MeshBuilder& b, int sub, float grow) {
    b.Ellipsoid(sub, kPelvisCentre, kPelvisRadii + Vector3(grow, grow, grow), Quaternion::identity, 10, 24,
                Rigid(Rig::Hips));
}

// Works like Sleeves, with the tops shared half and half with the hips so they stay joined to the
// pelvis shell when a leg swings. Short legs end halfway down the thigh and keep almost the same
// radius, while the thigh inside narrows, so the hem stands slightly off the skin.
void LegShells(MeshBuilder& b, int sub, float grow, bool full) {
    for (const Side& s : kSides) {
        const Vector3 hip = At(s.upperLeg), knee = At(s.lowerLeg), ankle = At(s.foot);
        if (!full) {
            b.Capsule(sub, hip, Vector3::Lerp(hip, knee, 0.5f), kUpperLegRa + grow + 0.006f, kUpperLegRa + grow + 0.004f,
                      16, LimbWeights(Rig::Hips, s.upperLeg, -1, 0.2f), true, false);
            continue;
        }
        b.Capsule(sub, hip, knee, kUpperLegRa + grow, kUpperLegRb + grow, 16,
                  LimbWeights(Rig::Hips, s.upperLeg, s.lowerLeg, 0.2f), true, true);
        // The open end stops 0.01 above the ankle joint, and its extra 0.005 of radius widens the
        // trouser cuff.
        b.Capsule(sub, knee, ankle + Vector3(0.0f, 0.01f, 0.0f), kLowerLegRa + grow, kLowerLegRb + grow + 0.005f, 16,
                  LimbWeights(s.upperLeg, s.lowerLeg, s.foot, 0.3f, 0.8f), false, false);
    }
}

// A ring around an axis (a torus made by the lathe).
void Ring(MeshBuilder& b, int sub, const Vector3& centre, const Vector3& axis, float major, float minor, int segments,
          const Weigh& weigh) {
    std::vector<MeshBuilder::ProfilePoint> profile;
    constexpr int kTube = 8;
    // Walks round the tube's cross-section, storing offset along the axis, radius, and the normal
    // in the same two directions. The last of the nine points repeats the first to close the tube.
    // For major 0.07 and minor 0.022 the radius runs between 0.092 and 0.048.
    for (int k = 0; k <= kTube; ++k) {
        const float a = 2.0f * kPi * static_cast<float>(k) / kTube;
        profile.push_back({minor * std::sin(a), major + minor * std::cos(a), std::sin(a), std::cos(a)});
    }
    // The second point only gives the axis a direction; the profile carries its own distances. The
    // weights passed to Ring in this code look at position or use one bone, not the fraction along
    // this short axis.
    b.Lathe(sub, centre, centre + axis.Normalized() * 0.01f, profile, segments, weigh);
}

// An open cone widening from 'from' to 'to' (skirts), with a slanted normal.
void Flare(MeshBuilder& b, int sub, const Vector3& from, const Vector3& to, float r0, float r1, float depth,
           const Weigh& weigh) {
    const float length = Vector3::Distance(from, to);
    const float slope = std::atan2(r1 - r0, length);
    // The normal is perpendicular to the sloping side, so a widening cone faces partly back
    // towards 'from'. The dress goes from 0.12 to 0.21 over 0.24, a slope of about 20.6 degrees,
    // which gives na = -0.35 and nr = 0.94.
    const float na = -std::sin(slope), nr = std::cos(slope);
    b.Lathe(sub, from, to,
            {{0.0f, r0, na, nr}, {length * 0.5f, (r0 + r1) * 0.5f, na, nr}, {length, r1, na, nr}}, 24, weigh, depth);
}

std::shared_ptr<engine::Mesh> Finish(const MeshBuilder& b, const char* name) { return b.Build(name, Rig::Bindposes()); }

// The position of a material in the list is the slot number used when adding geometry, so the list
// needs one entry per slot of the builder, in the same order.
CharacterWardrobe::Piece Make(const MeshBuilder& b, const char* name,
                              std::vector<std::pair<std::string, Color>> materials) {
    return {Finish(b, name), std::move(materials)};
}

std::string ClothName(const char* piece) { return std::string("Cloth_") + piece; }

// A point on the head's surface grown by 'grow', in the direction given.
Vector3 OverHead(const Vector3& direction, float grow) {
    // Unit length is what puts the scaled point on the ellipsoid; a longer vector would float off
    // it. Straight up with grow 0.04 gives y = 0.98 + 0.24 + 0.04 = 1.26.
    const Vector3 d = direction.Normalized();
    return Rig::kHeadCentre + Vector3::Scale(d, Rig::kHeadRadii + Vector3(grow, grow, grow));
}

}  // namespace

// SetPart tags the geometry added after it, so each call must come before its shapes. The tags are
// what lets the skin be split into groups at the end. Left and right limbs use the same tag and
// are hidden together.
CharacterWardrobe::Body::Body() {
    MeshBuilder b(kBodySlotCount);
    const Vector3 head = Rig::kHeadCentre;

    b.SetPart(HeadPart);
    b.Ellipsoid(SkinSlot, head, Rig::kHeadRadii, Quaternion::identity, 16, 28, Rigid(Rig::Head));
    for (const Side& s : kSides) {
        b.Ellipsoid(SkinSlot, {0.252f * s.sign, 0.975f, -0.01f}, {0.03f, 0.05f, 0.024f}, Quaternion::identity, 6, 10,
                    Rigid(Rig::Head));
    }
    b.Ellipsoid(SkinSlot, {0.0f, 0.92f, 0.232f}, {0.017f, 0.013f, 0.013f}, Quaternion::identity, 5, 8, Rigid(Rig::Head));
    // The returned layout has to be kept until the mesh exists, because the blend shapes are added
    // to the finished mesh from it.
    const CharacterFace::Layout face = CharacterFace::Add(b, {ScleraSlot, IrisSlot, PupilSlot, BrowSlot, MouthSlot});

    b.SetPart(NeckPart);
    // The tube is open at both ends; its top at 0.78 is inside the head, whose lowest point is
    // 0.74. The lower half follows Neck alone and the upper half eases over to Head, so turning
    // the head does not pull the collar area along.
    b.Capsule(SkinSlot, {0.0f, 0.70f, 0.0f}, {0.0f, 0.78f, 0.0f}, 0.042f, 0.042f, 12,
              [](const Vector3&, float along) { return Rig::Joint(Rig::Neck, Rig::Head, along, 0.5f, 1.0f); }, false,
              false);

    b.SetPart(TorsoPart);
    b.Capsule(SkinSlot, {0.0f, kTorsoBottom, 0.0f}, {0.0f, kTorsoTop, 0.0f}, kTorsoRa, kTorsoRb, 24, TorsoWeights(), true,
              true, kTorsoDepth);
    b.SetPart(PelvisPart);
    b.Ellipsoid(SkinSlot, kPelvisCentre, kPelvisRadii, Quaternion::identity, 10, 24, Rigid(Rig::Hips));

    for (const Side& s : kSides) {
        const Vector3 shoulder = At(s.upperArm), elbow = At(s.lowerArm), wrist = At(s.hand);
        b.SetPart(UpperArmsPart);
        b.Capsule(SkinSlot, shoulder, elbow, kUpperArmRa, kUpperArmRb, 12,
                  LimbWeights(Rig::Chest, s.upperArm, s.lowerArm, 0.25f));
        b.SetPart(LowerArmsPart);
        b.Capsule(SkinSlot, elbow, wrist, kLowerArmRa, kLowerArmRb, 12, LimbWeights(s.upperArm, s.lowerArm, s.hand, 0.3f, 0.75f));
        b.SetPart(HandsPart);
        const Vector3 along = (wrist - elbow).Normalized();
        // The centre lies one long radius (0.045) past the wrist, so the hand begins at the joint.
        // The rotation turns the ellipsoid's vertical axis onto the forearm's direction, which
        // hangs at a slant in the rest pose.
        b.Ellipsoid(SkinSlot, wrist + along * 0.045f, {0.03f, 0.045f, 0.024f}, Quaternion::FromToRotation(Vector3::down, along),
                    8, 12, Rigid(s.hand));

        const Vector3 hip = At(s.upperLeg), knee = At(s.lowerLeg), ankle = At(s.foot);
        b.SetPart(UpperLegsPart);
        b.Capsule(SkinSlot, hip, knee, kUpperLegRa, kUpperLegRb, 14, LimbWeights(Rig::Hips, s.upperLeg, s.lowerLeg, 0.2f));
        b.SetPart(LowerLegsPart);
        b.Capsule(SkinSlot, knee, ankle, kLowerLegRa, kLowerLegRb, 14, LimbWeights(s.upperLeg, s.lowerLeg, s.foot, 0.3f, 0.8f));
        b.SetPart(FeetPart);
        b.Ellipsoid(SkinSlot, FootCentre(s), kFootRadii, Quaternion::identity, 8, 14, Rigid(s.foot));
    }

    full_ = Finish(b, "Body");
    CharacterFace::AddBlendShapes(*full_, face);
    // Walks the mask one bit at a time, which relies on the BodyPart values being consecutive
    // single bits from HeadPart to FeetPart. A new part must extend that run, and this bound with
    // it.
    for (std::uint32_t bit = HeadPart; bit <= FeetPart; bit <<= 1) {
        skinByPart_.emplace_back(bit, b.Triangles(SkinSlot, [bit](int part) { return static_cast<std::uint32_t>(part) == bit; }));
    }
}

// Works on a copy of the full mesh and replaces just the skin triangle list. A mask of 12
// (TorsoPart and PelvisPart) drops those two groups, and 0 keeps the whole skin. Eyes, brows and
// mouth lie in other slots, so they remain even when HeadPart is hidden.
std::shared_ptr<engine::Mesh> CharacterWardrobe::Body::MeshFor(std::uint32_t hiddenParts, const std::string& name) const {
    auto mesh = std::make_shared<engine::Mesh>(*full_);
    mesh->name = name;
    std::vector<std::uint32_t> skin;
    for (const auto& [part, triangles] : skinByPart_) {
        if ((hiddenParts & part) == 0) skin.insert(skin.end(), triangles.begin(), triangles.end());
    }
    mesh->SetTriangles(std::move(skin), SkinSlot);
    return mesh;
}

// The order is tied to the case numbers in HairMesh; index 0 is the style its default branch
// builds.
const std::vector<std::string>& CharacterWardrobe::HairStyleNames() {
    static const std::vector<std::string> names = {"Short", "Bob", "Ponytail", "Spiky", "Long", "Buns"};
    return names;
}

std::shared_ptr<engine::Mesh> CharacterWardrobe::HairMesh(int style) {
    MeshBuilder b(1);
    const Vector3 centre = Rig::kHeadCentre + Vector3(0.0f, 0.008f, -0.004f);
    // frontness is 1 over the face (+z) and 0 at the back of the head; the cut line of the cap
    // runs from the nape round to the forehead, with a zig-zag fringe in front.
    auto cap = [&](const Vector3& grow, float back, float front, float fringe) {
        b.Ellipsoid(0, centre, Rig::kHeadRadii + grow, Quaternion::identity, 12, 36, Rigid(Rig::Head),
                    [=](float phi) {
                        // Taking phi = pi/2 as the front, frontness is 1 there, 0.5 at the sides
                        // and 0 at the back, which slides the cut smoothly from 'back' to 'front'.
                        const float frontness = (1.0f + std::sin(phi)) * 0.5f;
                        // The absolute sine makes twelve teeth round the head, and squaring
                        // frontness fades them out towards the nape. For Short the cut is 0.98 at
                        // the very front, where the sine is zero, and about 1.09 at the first
                        // tooth 15 degrees to either side.
                        const float zig = fringe * frontness * frontness * std::fabs(std::sin(phi * 6.0f));
                        return back + (front - back) * frontness + zig;
                    });
    };
    switch (style) {
        case 1:  // Bob: full round volume down to the jaw.
            cap({0.035f, 0.03f, 0.032f}, 2.3f, 1.02f, 0.08f);
            break;
        case 2:  // Ponytail: a short cap with a tail from the back of the crown.
            cap({0.02f, 0.022f, 0.022f}, 1.95f, 0.98f, 0.06f);
            b.Ellipsoid(0, {0.0f, 1.04f, -0.25f}, {0.032f, 0.032f, 0.028f}, Quaternion::identity, 6, 10, Rigid(Rig::Head));
            b.Capsule(0, {0.0f, 1.03f, -0.27f}, {0.0f, 0.8f, -0.33f}, 0.055f, 0.02f, 14, Rigid(Rig::Head));
            break;
        case 3: {  // Spiky: a cap crowned with cones.
            cap({0.02f, 0.02f, 0.022f}, 1.9f, 1.05f, 0.0f);
            constexpr int kSpikes = 11;
            // The bound is inclusive: eleven cones go round the head and a twelfth, with i equal
            // to kSpikes, points straight up.
            for (int i = 0; i <= kSpikes; ++i) {
                const float azimuth = 2.0f * kPi * static_cast<float>(i) / kSpikes + 0.3f;
                // The remainder cycles through three heights, 0.35, 0.57 and 0.79 radians, so
                // neighbouring spikes do not form a level row.
                const float elevation = i == kSpikes ? kPi * 0.5f : 0.35f + 0.22f * static_cast<float>(i % 3);
                const Vector3 dir(std::cos(elevation) * std::cos(azimuth), std::sin(elevation),
                                  std::cos(elevation) * std::sin(azimuth));
                // Rooted on the bare head rather than on the cap, so the open base of each cone is
                // buried in the hair and no gap shows. The cone's fixed normal (0.45, 0.9) is
                // close to the true perpendicular of its side.
                const Vector3 base = OverHead(dir, 0.0f);
                b.Lathe(0, base, base + dir * 0.11f, {{0.0f, 0.055f, 0.45f, 0.9f}, {0.11f, 0.002f, 0.45f, 0.9f}}, 10,
                        Rigid(Rig::Head));
            }
            break;
        }
        case 4:  // Long: a cap, a sheet down the back and a lock in front of each ear.
            cap({0.03f, 0.026f, 0.028f}, 2.3f, 1.0f, 0.05f);
            // The blend span ends at 1.4, past the tip, so Chest never takes over fully: at along
            // 1, t is 0.56 and Chest holds about 58%. The upper half stays with the head, and the
            // lower half is held back by the torso when the head turns.
            b.Capsule(0, {0.0f, 0.96f, -0.17f}, {0.0f, 0.64f, -0.2f}, 0.2f, 0.16f, 20,
                      [](const Vector3&, float along) { return Rig::Joint(Rig::Head, Rig::Chest, along, 0.5f, 1.4f); }, true,
                      true, 0.38f);
            for (const Side& s : kSides) {
                b.Capsule(0, {0.2f * s.sign, 0.95f, 0.02f}, {0.18f * s.sign, 0.72f, 0.07f}, 0.05f, 0.035f, 12,
                          Rigid(Rig::Head));
            }
            break;
        case 5:  // Buns: a cap with two round buns on top.
            cap({0.02f, 0.022f, 0.022f}, 1.95f, 1.0f, 0.07f);
            for (const Side& s : kSides) {
                b.Ellipsoid(0, {0.16f * s.sign, 1.17f, -0.03f}, {0.075f, 0.075f, 0.075f}, Quaternion::identity, 8, 14,
                            Rigid(Rig::Head));
            }
            break;
        default:  // Short
            cap({0.02f, 0.022f, 0.022f}, 1.95f, 0.98f, 0.1f);
            break;
    }
    const auto& names = HairStyleNames();
    // Index 0 and anything out of range take the first name, matching the default branch above, so
    // an invalid style gives a complete "Hair_Short" mesh instead of a failure.
    const std::string name = "Hair_" + (style >= 1 && style < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(style)] : names[0]);
    return b.Build(name, Rig::Bindposes());
}

// The hem at 0.49 hangs below the top of the body's pelvis at 0.515, so shirt and lower garment
// overlap and no skin band opens at the waist. The other tops rely on the same overlap.
CharacterWardrobe::Piece CharacterWardrobe::TShirt(const Color& cloth) {
    MeshBuilder b(1);
    TorsoShell(b, 0, 0.013f, 0.49f);
    Sleeves(b, 0, 0.008f, false);
    return Make(b, "TShirt", {{ClothName("TShirt"), cloth}});
}

CharacterWardrobe::Piece CharacterWardrobe::TankTop(const Color& cloth) {
    MeshBuilder b(1);
    TorsoShell(b, 0, 0.012f, 0.49f);
    return Make(b, "TankTop", {{ClothName("TankTop"), cloth}});
}

CharacterWardrobe::Piece CharacterWardrobe::LongSleeveShirt(const Color& cloth) {
    MeshBuilder b(1);
    TorsoShell(b, 0, 0.012f, 0.49f);
    Sleeves(b, 0, 0.009f, true);
    return Make(b, "LongSleeveShirt", {{ClothName("LongSleeveShirt"), cloth}});
}

CharacterWardrobe::Piece CharacterWardrobe::Hoodie(const Color& cloth, const Color& trim) {
    MeshBuilder b(2);
    TorsoShell(b, 0, 0.02f, 0.47f);
    Sleeves(b, 0, 0.016f, true);
    // The hood lies folded behind the neck.
    b.Ellipsoid(0, {0.0f, 0.745f, -0.075f}, {0.15f, 0.07f, 0.105f}, Quaternion::identity, 8, 20, TorsoWeights());
    // The hoodie's front is at about z = 0.106 at this height, so the patch, reaching 0.116,
    // stands about 0.01 proud of it. Using the torso weights makes it and the cords below bend
    // with the cloth they lie on.
    b.Ellipsoid(1, {0.0f, 0.53f, 0.102f}, {0.075f, 0.035f, 0.014f}, Quaternion::identity, 6, 14, TorsoWeights());
    for (const Side& s : kSides) {
        b.Capsule(1, {0.035f * s.sign, 0.66f, 0.1f}, {0.04f * s.sign, 0.59f, 0.112f}, 0.005f, 0.005f, 6, TorsoWeights());
    }
    return Make(b, "Hoodie", {{ClothName("Hoodie"), cloth}, {ClothName("HoodieTrim"), trim}});
}

CharacterWardrobe::Piece CharacterWardrobe::Sweater(const Color& cloth) {
    MeshBuilder b(1);
    TorsoShell(b, 0, 0.018f, 0.46f);
    Sleeves(b, 0, 0.016f, true);
    // The collar's inner radius is 0.048, just outside the neck's 0.042.
    Ring(b, 0, {0.0f, 0.715f, 0.0f}, Vector3::up, 0.07f, 0.022f, 20, TorsoWeights());
    return Make(b, "Sweater", {{ClothName("Sweater"), cloth}});
}

// The pelvis shell follows Hips rigidly and closes the gap between the two leg tubes, whose
// rounded tops sit inside it. Trousers and Overalls are put together the same way.
CharacterWardrobe::Piece CharacterWardrobe::Shorts(const Color& cloth) {
    MeshBuilder b(1);
    PelvisShell(b, 0, 0.012f);
    LegShells(b, 0, 0.008f, false);
    return Make(b, "Shorts", {{ClothName("Shorts"), cloth}});
}

CharacterWardrobe::Piece CharacterWardrobe::Trousers(const Color& cloth) {
    MeshBuilder b(1);
    PelvisShell(b, 0, 0.012f);
    LegShells(b, 0, 0.01f, true);
    return Make(b, "Trousers", {{ClothName("Trousers"), cloth}});
}

CharacterWardrobe::Piece CharacterWardrobe::Overalls(const Color& cloth, const Color& buttons) {
    MeshBuilder b(2);
    PelvisShell(b, 0, 0.016f);
    LegShells(b, 0, 0.013f, true);
    // The bib reaches z = 0.123, outside a T-shirt front of about 0.097 at this height, so it
    // shows over a shirt.
    b.Ellipsoid(0, {0.0f, 0.575f, 0.095f}, {0.078f, 0.07f, 0.028f}, Quaternion::identity, 8, 16, TorsoWeights());
    for (const Side& s : kSides) {
        // Each strap is two straight capsules that share 'top', going from the bib over the
        // shoulder and down the back; the rounded ends cover the bend.
        const Vector3 front{0.05f * s.sign, 0.63f, 0.105f}, top{0.065f * s.sign, 0.742f, 0.0f}, back{0.06f * s.sign, 0.6f, -0.1f};
        b.Capsule(0, front, top, 0.012f, 0.012f, 8, TorsoWeights());
        b.Capsule(0, top, back, 0.012f, 0.012f, 8, TorsoWeights());
        b.Ellipsoid(1, front + Vector3(0.0f, 0.0f, 0.012f), {0.012f, 0.012f, 0.008f}, Quaternion::identity, 5, 8,
                    TorsoWeights());
    }
    return Make(b, "Overalls", {{ClothName("Overalls"), cloth}, {ClothName("OverallsButtons"), buttons}});
}

CharacterWardrobe::Piece CharacterWardrobe::Dress(const Color& cloth) {
    MeshBuilder b(1);
    TorsoShell(b, 0, 0.012f, 0.47f);
    // The cone starts at 0.51, above the bodice hem at 0.47, so the two overlap by 0.04. It
    // follows Hips alone: the legs move inside it without stretching it, and a wide stride is not
    // followed by the cloth.
    Flare(b, 0, {0.0f, 0.51f, 0.0f}, {0.0f, 0.27f, 0.0f}, 0.12f, 0.21f, 0.85f, Rigid(Rig::Hips));
    return Make(b, "Dress", {{ClothName("Dress"), cloth}});
}

CharacterWardrobe::Piece CharacterWardrobe::Skirt(const Color& cloth) {
    MeshBuilder b(1);
    PelvisShell(b, 0, 0.01f);
    // Starts below the top of the pelvis shell (0.525), which covers the waist above the cone's
    // open upper edge.
    Flare(b, 0, {0.0f, 0.5f, 0.0f}, {0.0f, 0.33f, 0.0f}, 0.12f, 0.18f, 0.85f, Rigid(Rig::Hips));
    return Make(b, "Skirt", {{ClothName("Skirt"), cloth}});
}

CharacterWardrobe::Piece CharacterWardrobe::Sneakers(const Color& upper, const Color& sole) {
    MeshBuilder b(2);
    for (const Side& s : kSides) {
        const Vector3 c = FootCentre(s);
        b.Ellipsoid(0, c + Vector3(0.0f, 0.006f, 0.0f), kFootRadii + Vector3(0.012f, 0.012f, 0.012f), Quaternion::identity,
                    8, 14, Rigid(s.foot));
        // Placed by absolute height rather than from the foot centre, so the sole spans exactly 0
        // to 0.024 and rests on the floor.
        b.Ellipsoid(1, {c.x, 0.012f, c.z}, {0.054f, 0.012f, 0.086f}, Quaternion::identity, 5, 14, Rigid(s.foot));
    }
    return Make(b, "Sneakers", {{ClothName("SneakerUpper"), upper}, {ClothName("SneakerSole"), sole}});
}

CharacterWardrobe::Piece CharacterWardrobe::Sandals(const Color& strap) {
    MeshBuilder b(1);
    for (const Side& s : kSides) {
        const Vector3 c = FootCentre(s);
        b.Ellipsoid(0, {c.x, 0.008f, c.z}, {0.05f, 0.009f, 0.082f}, Quaternion::identity, 4, 14, Rigid(s.foot));
        // The strap is a flattened ellipsoid 0.03 ahead of the foot's centre, crossing its front
        // half; it shares the sole's slot and colour.
        b.Ellipsoid(0, {c.x, 0.042f, c.z + 0.03f}, {0.046f, 0.012f, 0.02f}, Quaternion::identity, 5, 12, Rigid(s.foot));
    }
    return Make(b, "Sandals", {{ClothName("Sandals"), strap}});
}

CharacterWardrobe::Piece CharacterWardrobe::Cap(const Color& cloth) {
    MeshBuilder b(1);
    // The growth of 0.045 exceeds the largest used by a hair cap (0.035), so the crown fits over
    // the hair's base shape. The constant cut gives a level edge all round, unlike the hair's
    // sloping line.
    b.Ellipsoid(0, Rig::kHeadCentre + Vector3(0.0f, 0.02f, 0.0f), Rig::kHeadRadii + Vector3(0.045f, 0.045f, 0.045f),
                Quaternion::identity, 8, 28, Rigid(Rig::Head), [](float) { return 1.3f; });
    b.Ellipsoid(0, Rig::kHeadCentre + Vector3(0.0f, 0.11f, 0.2f), {0.17f, 0.012f, 0.14f}, Quaternion::Euler(12, 0, 0), 4,
                20, Rigid(Rig::Head));
    return Make(b, "Cap", {{ClothName("Cap"), cloth}});
}

CharacterWardrobe::Piece CharacterWardrobe::Bow(const Color& ribbon) {
    MeshBuilder b(1);
    const Vector3 out = Vector3(0.55f, 0.8f, 0.2f).Normalized();
    const Vector3 knot = OverHead(out, 0.04f);
    // Perpendicular to 'out', so the two loops spread along the head's surface instead of into it.
    const Vector3 across = Vector3::Cross(out, Vector3::forward).Normalized();
    const Quaternion facing = Quaternion::LookRotation(out, Vector3::up);
    b.Ellipsoid(0, knot, {0.018f, 0.018f, 0.018f}, facing, 6, 10, Rigid(Rig::Head));
    for (float side : {-1.0f, 1.0f}) {
        // LookRotation points local z along 'out', so this last turn rolls the loop in the plane
        // of the bow. The sides get 75 and 105 degrees, which mirrors them about the knot.
        b.Ellipsoid(0, knot + across * (0.045f * side), {0.045f, 0.03f, 0.016f},
                    facing * Quaternion::Euler(0, 0, 90 + 15 * side), 6, 12, Rigid(Rig::Head));
    }
    return Make(b, "Bow", {{ClothName("Bow"), ribbon}});
}

CharacterWardrobe::Piece CharacterWardrobe::Scarf(const Color& wool) {
    MeshBuilder b(1);
    // Torso would still leave most of the weight on Chest at the ring's height: at 0.725 Neck gets
    // only about 0.21. Giving Neck everything above 0.7 makes the wrap turn with it, while the
    // hanging end follows the torso.
    const Weigh neck = [](const Vector3& p, float) { return p.y > 0.7f ? BoneWeight::Single(Rig::Neck) : Rig::Torso(p); };
    Ring(b, 0, {0.0f, 0.725f, 0.0f}, Vector3::up, 0.085f, 0.035f, 22, neck);
    b.Capsule(0, {-0.05f, 0.70f, 0.1f}, {-0.07f, 0.55f, 0.13f}, 0.032f, 0.03f, 10, neck, true, true, 0.4f);
    return Make(b, "Scarf", {{ClothName("Scarf"), wool}});
}

CharacterWardrobe::Piece CharacterWardrobe::Glasses(const Color& frame) {
    MeshBuilder b(1);
    const CharacterFace::Params face = CharacterFace::Rest();
    std::array<Vector3, 2> inner, outer;
    for (int side = 0; side < 2; ++side) {
        const auto& eye = face.eyes[static_cast<std::size_t>(side)];
        const float s = side == 0 ? -1.0f : 1.0f;
        // Turns the eye's offset from the head centre into a unit direction, so OverHead returns
        // the same x and y on the face. An offset of x = 0.13, y = 0 gives 0.5 and z = 0.87, hence
        // a depth of 0.212. The floor of 0.05 keeps the square root valid for an eye near or past
        // the outline.
        const Vector3 onFace = OverHead(
            {eye.centreX / Rig::kHeadRadii.x, eye.centreY / Rig::kHeadRadii.y,
             std::sqrt(std::max(0.05f, 1.0f - engine::Mathf::Pow(eye.centreX / Rig::kHeadRadii.x, 2) -
                                           engine::Mathf::Pow(eye.centreY / Rig::kHeadRadii.y, 2)))},
            0.0f);
        const Vector3 centre = onFace + Vector3(0.0f, 0.0f, 0.03f);
        constexpr float kRadius = 0.062f;
        Ring(b, 0, centre, Vector3::forward, kRadius, 0.0055f, 24, Rigid(Rig::Head));
        // 's' points away from the nose, so the inner point is towards the middle of the face and
        // the outer one towards the ear. Both sit 0.01 above the lens centre, where the bridge and
        // the side arms attach.
        inner[static_cast<std::size_t>(side)] = centre + Vector3(-s * kRadius, 0.01f, 0.0f);
        outer[static_cast<std::size_t>(side)] = centre + Vector3(s * kRadius, 0.01f, 0.0f);
        b.Capsule(0, outer[static_cast<std::size_t>(side)], {0.262f * s, 0.99f, -0.02f}, 0.005f, 0.005f, 6, Rigid(Rig::Head));
    }
    // Must come after the loop, since the bridge needs the inner points of both lenses.
    b.Capsule(0, inner[0], inner[1], 0.005f, 0.005f, 6, Rigid(Rig::Head));
    return Make(b, "Glasses", {{ClothName("Glasses"), frame}});
}

}  // namespace app::assets
