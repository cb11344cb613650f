#pragma once
/// A spawner that lays its batch on a grid of `rowNum` x `columnNum` points
/// centred on the spawner: rows follow world X and columns world Z whatever the
/// spawner's rotation. The spawner's local X and Z scale are the grid's extent:
/// the spacing on an axis is that scale divided by the count on it, and a scale
/// of about 1 gives spacing 0 (the whole line on one spot).
///
/// Derived spawners that replace `onStart` call `GridGenerator::onStart()`,
/// which lays out the grid before the spawner base may spawn.

#include "engine/core/Math.h"
#include "game/targets/CommonGenerator.h"

namespace game {

class GridGenerator : public CommonGenerator {
  public:
    static void reflect(engine::TypeBuilder<GridGenerator>& t);

    // Designer values.
    int rowNum = 1;     ///< points per row, along world X
    int columnNum = 1;  ///< rows, along world Z

    // Layout, set at the first frame.
    float xofs = 0;  ///< spacing along X
    float zofs = 0;  ///< spacing along Z
    engine::Vec3 horiVec{1, 0, 0};
    engine::Vec3 vertVec{0, 0, 1};
    engine::Vec3 orgPos{0};  ///< the grid point of row 0, column 0

  protected:
    void onStart() override;

    /// World position of the point `j` along row `i` (before any jitter).
    engine::Vec3 gridPoint(int i, int j) const {
        return orgPos + horiVec * (xofs * static_cast<float>(j)) + vertVec * (zofs * static_cast<float>(i));
    }

  private:
    void computeLayout();
};

}  // namespace game
