#pragma once
// A floor with a walking grid over it, and blocks placed exactly on grid cells, for the tests of
// the search, the seeker and the follower. Cells are addressed as the grid does: column x along
// world x, row z along world z, cell (0, 0) at the grid's low corner.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/nav/GridGraph.h"
#include "engine/physics/BoxCollider.h"
#include "tests/support/EngineFixture.h"

namespace nav_testing {

class GridWorld : public testing_support::EngineTest {
protected:
    static constexpr int kObstacleLayer = 8;
    static constexpr int kCells = 10;
    static constexpr float kNode = 0.5f;

    GridWorld() {
        Box("Floor", {0, -0.05f, 0}, {kCells * kNode, 0.1f, kCells * kNode}, 0);
        grid = engine::GameObject::Create("Grid")->AddComponent<engine::GridGraph>();
        grid->width = kCells;
        grid->depth = kCells;
        grid->nodeSize = kNode;
        grid->groundMask = 1 << 0;
        grid->obstacleMask = 1 << kObstacleLayer;
    }
    engine::GameObject* Box(const std::string& name, const engine::Vector3& position, const engine::Vector3& size, int layer) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->layer = layer;
        go->transform()->SetPosition(position);
        go->AddComponent<engine::BoxCollider>()->size = size;
        return go;
    }
    // The middle of cell (x, z) on the floor.
    static engine::Vector3 At(float x, float z) {
        return {(x - (kCells - 1) * 0.5f) * kNode, 0, (z - (kCells - 1) * 0.5f) * kNode};
    }
    // A block filling cell (x, z) and nothing of its neighbours.
    engine::GameObject* Block(int x, int z) {
        return Box("Block" + std::to_string(x) + "_" + std::to_string(z), At(static_cast<float>(x), static_cast<float>(z)) + engine::Vector3(0, 0.5f, 0),
            {kNode, 1, kNode}, kObstacleLayer);
    }

    engine::GridGraph* grid = nullptr;
};

}  // namespace nav_testing
