#pragma once
// Arranges the active children in a grid of equal cells, filled row by row from the upper left.
// The column count comes from the width (Flexible) or is fixed by a constraint.
#include "engine/math/Vector2.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

class GridLayoutGroup : public Cloneable<GridLayoutGroup, LayoutGroup> {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCells(0); }
    void SetLayoutVertical() override { SetCells(1); }

protected:
    bool OwnSettingsChanged() override { return own_.Changed({cellSize, spacing, constraint, constraintCount}); }

private:
    struct Settings {
        Vector2 cellSize, spacing;
        Constraint constraint;
        int constraintCount;
        bool operator==(const Settings& o) const {
            return cellSize == o.cellSize && spacing == o.spacing && constraint == o.constraint &&
                   constraintCount == o.constraintCount;
        }
    };
    LayoutSettings<Settings> own_;
    void CellCounts(int childCount, int& columns, int& rows) const;
    void SetCells(int axis);
};

}  // namespace engine
