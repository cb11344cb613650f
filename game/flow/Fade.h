#pragma once
/// The screen fade: the only way the game changes scenes.
///
/// Owns a full-screen black overlay drawn above all other UI. To leave a scene,
/// `FadeOutWithLoadScene` darkens the overlay and loads the named scene once it
/// is opaque; the new scene's controller calls `FadeIn` at its first frame,
/// which uncovers the screen again. One instance (on the first scene) survives
/// every scene load; copies carried by later scenes remove themselves.
///
/// Fades run on scaled game time at `FadeSpeed` opacity per second (a full fade
/// takes about 0.667 s, 40 frames at 60 fps); with the time scale at 0 a fade
/// makes no progress. A later call replaces the running fade: the last scene
/// name asked for wins, and `FadeIn` during a fade-out cancels the load.
/// The opacity is always read back from the overlay image, so a fade continues
/// from whatever the overlay shows.

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "game/core/SingletonComponent.h"

namespace game {

class Fade : public SingletonComponent<Fade> {
  public:
    /// Overlay opacity change per second of scaled frame time.
    static constexpr float FadeSpeed = 1.5f;

    enum class eFade { None = 0, In = 1, Out = 2 };

    static inline const engine::EnumNames eFadeNames{{"None", 0}, {"In", 1}, {"Out", 2}};

    static void reflect(engine::TypeBuilder<Fade>& t);

    /// Covers the screen at once (opacity 1) and starts uncovering it.
    void FadeIn();
    /// Starts darkening from transparent; loads `scnName` (unchecked) once opaque.
    void FadeOutWithLoadScene(std::string scnName);
    /// Shows the overlay transparent and raises its opacity by the scaled frame
    /// time each frame until it would reach 1. Loads nothing; leaves `status`
    /// and `fcolor` alone. Nothing in the game calls it.
    void FadeWithLoadScene();

    // ---- scene data ----
    engine::Ref<engine::Image> fadeImage;     ///< the full-screen overlay image
    engine::Ref<engine::GameObject> fadeObj;  ///< the overlay's object; hidden when a fade-in ends

    // ---- state ----
    eFade status = eFade::None;
    engine::Color fcolor{0, 0, 0, 1};  ///< overlay colour; `a` is the current opacity
    std::string sceneName;             ///< loaded when the running fade-out completes

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    float overlayAlpha() const;
    void applyColor();
    void outUpdate(float dt);
    void inUpdate(float dt);
    void setOverlayShown(bool on);
    engine::Routine rampRoutine();
};

}  // namespace game
