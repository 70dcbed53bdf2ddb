#pragma once
// The painted-on cartoon face of the body meshes (eyes, brows, mouth laid on the head) and its
// blend shapes. Every feature is drawn from a few numbers (size, opening, lifts of corners and
// ends); a blend shape is the difference between the face drawn with changed numbers and the
// resting face, so each shape moves only the features whose numbers it changes.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/assets/MeshBuilder.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"

namespace app::assets {

class CharacterFace {
public:
    // Sub-mesh slots of the body mesh that the face draws into.
    struct Slots {
        int sclera;
        int iris;
        int pupil;
        int brow;
        int mouth;
    };

    struct Eye {
        float centreX, centreY;        // from the head's centre, in the face plane
        float halfWidth, halfHeight;
        float open = 1.0f;             // 1 open, near 0 a closed line
        float bend = 0.0f;             // arches a closing eye into a happy arc
        float outerLift = 0.0f;        // raises the outer corner (fraction of the height)
        float innerLift = 0.0f;        // raises the inner corner
        float irisScale = 0.72f;
        float pupilScale = 0.5f;
        float lookX = 0.0f, lookY = 0.0f;  // where the iris looks, -1..1, world left/right and up/down
    };
    struct Brow {
        float centreX, centreY;
        float halfLength, thickness;
        float arch;
        float innerLift = 0.0f, outerLift = 0.0f;
        float innerShift = 0.0f;       // pulls the inner end towards the nose
    };
    struct Mouth {
        float centreY;
        float halfWidth;
        float open;
        std::array<float, 2> cornerLift;  // left, right; positive curls the corner up
        float bottomDrop = 0.0f;          // drops the lower lip's middle (open smile)
        float round = 0.0f;               // narrows the mouth into an O
        float pout = 0.0f;                // pushes the lips forward
    };
    struct Params {
        std::array<Eye, 2> eyes;    // left (-x), right (+x)
        std::array<Brow, 2> brows;
        Mouth mouth;
    };

    struct Layout {
        MeshBuilder::Range eyes;
        MeshBuilder::Range brows;
        MeshBuilder::Range mouth;
    };

    static Params Rest();
    // Adds the resting face (weighted to the head bone) and returns where its features' vertices are.
    static Layout Add(MeshBuilder& builder, const Slots& slots);
    // Adds every face shape to a mesh whose face vertices start at layout (the order of Shapes()).
    static void AddBlendShapes(engine::Mesh& mesh, const Layout& layout);

    struct Shape {
        const char* name;
        void (*change)(Params&);
    };
    // The face shapes by blend-shape index.
    static const std::vector<Shape>& Shapes();

private:
    struct Geometry {
        std::vector<engine::Vector3> positions;
        std::vector<engine::Vector3> normals;
        std::vector<std::array<std::uint32_t, 3>> triangles[5];  // per slot kind, face-relative indices
        MeshBuilder::Range eyes, brows, mouth;                   // face-relative
    };
    static Geometry Draw(const Params& params);
};

}  // namespace app::assets
