/*
 * Sizes and fills a grid in two steps per axis: first the extent it asks for, then the place of
 * each child. CellCounts serves the vertical measure and both placements so that they agree on the
 * grid. In Flexible mode it reads the current width, so the width must be set before the height is
 * measured.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Rounds up so a part-filled row counts: 7 cells in 3 columns need 3 rows.
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : a; }
}  // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    const int n = static_cast<int>(RectChildren().size());
    int minColumns = 1;
    int preferredColumns = 1;
    const int count = std::max(1, constraintCount);
    if (constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = count;
    } else if (constraint == Constraint::FixedRowCount) {
        minColumns = preferredColumns = CeilDiv(n, count);
    } else {
        // Flexible prefers a roughly square grid but accepts one column as its minimum: 7 children
        // prefer 3 columns.
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    }
    auto width = [&](int columns) {
        return padding.horizontal() + (cellSize.x + spacing.x) * columns - spacing.x;
    };
    SetLayoutInputForAxis(width(minColumns), width(std::max(1, preferredColumns)), -1.0f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int n = static_cast<int>(RectChildren().size());
    int columns = 1;
    int rows = 1;
    CellCounts(n, columns, rows);
    const float height = padding.vertical() + (cellSize.y + spacing.y) * rows - spacing.y;
    SetLayoutInputForAxis(height, height, -1.0f, 1);
}

void GridLayoutGroup::CellCounts(int n, int& columns, int& rows) const {
    const int count = std::max(1, constraintCount);
    if (constraint == Constraint::FixedColumnCount) {
        columns = count;
        rows = CeilDiv(n, columns);
    } else if (constraint == Constraint::FixedRowCount) {
        rows = count;
        columns = CeilDiv(n, rows);
    } else {
        const float width = rectTransform()->rect().width;
        // One spacing is added because the last column has none after it, and 0.001 absorbs
        // rounding: width 320, cells of 100 and spacing 10 give 330 / 110, so 3 columns.
        columns = std::max(1, static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) /
                                                          (cellSize.x + spacing.x))));
        rows = CeilDiv(n, columns);
    }
    // Columns are capped at the child count so that a short single row is aligned by the width it
    // really uses.
    columns = std::max(1, std::min(columns, std::max(1, n)));
    rows = std::max(1, rows);
}

void GridLayoutGroup::SetCells(int axis) {
    auto children = RectChildren();
    const int n = static_cast<int>(children.size());
    int columns = 1;
    int rows = 1;
    CellCounts(n, columns, rows);
    const float used[2] = {columns * cellSize.x + (columns - 1) * spacing.x, rows * cellSize.y + (rows - 1) * spacing.y};
    const float start = StartOffset(axis, used[axis]);
    for (int i = 0; i < n; ++i) {
        // Child 4 in 3 columns lands in column 1, row 1.
        const int index = axis == 0 ? i % columns : i / columns;
        const float cell = axis == 0 ? cellSize.x : cellSize.y;
        const float gap = axis == 0 ? spacing.x : spacing.y;
        SetChildAlongAxis(children[i], axis, start + (cell + gap) * index, cell);
    }
}

}  // namespace engine
