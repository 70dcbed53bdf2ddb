#pragma once
// A* over a grid of walkable and blocked cells, 8 neighbours, with the octile distance as its
// estimate (exact on an open grid, so the search heads straight for the goal). A diagonal step
// is taken only where both cells beside it are walkable. It keeps its working arrays between
// searches (marked per search rather than cleared), so searching a grid of the same size again
// allocates nothing; it holds no cells of its own.
#include <cstdint>
#include <vector>

namespace engine {

class GridPathSearch {
public:
    // The cells from start to goal, both included, as indices z * width + x, into cells; false
    // (and cells empty) when the goal cannot be reached. expanded counts the cells taken off the
    // open list. walkable holds one byte per cell (non-zero: can be stood on), in the same
    // order. Start and goal must be walkable cells of the grid.
    bool Search(int width, int depth, const std::vector<std::uint8_t>& walkable, int startX, int startZ, int goalX,
                int goalZ, std::vector<int>& cells, int& expanded);

private:
    struct Open {
        float f;
        float h;
        int cell;
    };
    void Prepare(std::size_t count);

    std::vector<float> cost_;
    std::vector<int> parent_;
    // A cell's cost and parent hold for this search only when its mark is the search's; closed
    // cells carry the mark plus one.
    std::vector<std::uint32_t> mark_;
    std::uint32_t search_ = 0;
    std::vector<Open> open_;
};

}  // namespace engine
