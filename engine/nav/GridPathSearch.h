#pragma once
// A* over a grid of walkable and blocked cells, 8 neighbours, with the octile distance as its
// estimate (exact on an open grid, so the search heads straight for the goal). A diagonal step
// is taken only where both cells beside it are walkable. It keeps its working arrays between
// searches (marked per search rather than cleared), so searching a grid of the same size again
// allocates nothing; it holds no cells of its own.
//
// The inner loop is kept to what a breadth-first walk of the same grid does plus one heap step:
// the cells are copied into a grid with a blocked border (no bounds checks), a cell's cost,
// parent, mark and place in the open list share one record, the open list orders entries by one
// integer key, and a cell reached again more cheaply moves up in the list instead of entering it
// twice (on a walled grid a third of the entries used to be such leftovers).
#include <cstddef>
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
    struct Cell {
        float cost;
        int parent;
        // The cost and parent hold for this search only when the mark is the search's; closed
        // cells carry the mark plus one.
        std::uint32_t mark;
        // Where the cell's entry sits in the open list while it is there.
        std::uint32_t slot;
    };
    struct Open {
        // f, then h, as one number: both are non-negative floats, whose bits order as they do.
        std::uint64_t key;
        int cell;
    };
    void Prepare(int width, int depth, const std::vector<std::uint8_t>& walkable);
    // Puts the entry in the open list, or moves the cell's entry up when it is there already
    // (a cheaper way to it was found), so each cell is in the list at most once.
    void Push(const Open& entry, bool present);
    Open Pop();
    void Place(std::size_t slot, const Open& entry);

    // The walkable bytes with a blocked border one cell wide, (width + 2) x (depth + 2).
    std::vector<std::uint8_t> padded_;
    std::vector<Cell> cells_;
    std::uint32_t search_ = 0;
    std::vector<Open> open_;
};

}  // namespace engine
