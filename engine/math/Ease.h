#pragma once
// The standard easing curves (Robert Penner's set) that tweens use to shape their progress.
// Each maps t in [0, 1] to eased progress with f(0) = 0 and f(1) = 1; Back and Elastic
// overshoot in between.
namespace engine {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// t is clamped to [0, 1] first, so a tween that overshoots its duration by a frame ends exactly
// on the curve's end value. An unknown enumerator evaluates as Linear.
float EvaluateEase(Ease ease, float t);

}  // namespace engine
