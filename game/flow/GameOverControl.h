#pragma once
/// The game-over panel, created by the stage controller when a stage is lost:
/// its button retries the level (a runner course's panel also has Levels). On a runner course the panel's
/// reason line (`txtReason`) gives the course's own (`RunnerCourse::Reason`) and the count line
/// (`txtCount`, where the panel has one) how far the player got against the goal.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace game {

class GameOverControl : public engine::Component {
  public:
    static void reflect(engine::TypeBuilder<GameOverControl>& t);

    /// Fades out, reloads the active scene and plays the click; the level stays.
    void Retry();
    /// Fades out to the level list (on a runner course, the course list) and plays the click.
    void StageSelect();

    engine::Ref<engine::Text> txtReason;  ///< the line under the title
    engine::Ref<engine::Text> txtCount;   ///< runner course: the count against the goal

  protected:
    void onStart() override;
};

}  // namespace game
