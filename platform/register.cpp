/*
 * Makes one registerComponent call per platform component type, from UI widgets through camera,
 * collider and sprite classes to sound and video, and keeps no state of its own.
 */
#include "platform/register.h"

#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "platform/video.h"

namespace plat {

void registerPlatformComponents() {
    // Types are named at compile time and nothing here discovers them, so a new component class
    // needs its own line and its header included above.
    registerComponent<RectTransform>();
    registerComponent<Canvas>();
    registerComponent<CanvasGroup>();
    registerComponent<RectMask2D>();
    registerComponent<LayoutGroup>();
    registerComponent<Text>();
    registerComponent<Image>();
    registerComponent<Button>();
    registerComponent<Toggle>();
    registerComponent<ToggleGroup>();
    registerComponent<Slider>();
    registerComponent<ScrollView>();
    registerComponent<InputField>();
    registerComponent<ProgressBar>();
    registerComponent<Camera>();
    registerComponent<CameraShake>();
    registerComponent<Collider2D>();
    registerComponent<SpriteRenderer>();
    registerComponent<Animator>();
    registerComponent<Rigidbody2D>();
    registerComponent<AudioSource>();
    registerComponent<VideoPlayer>();
}

}  // namespace plat
