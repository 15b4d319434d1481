/*
 * Builds each tween from a getter and a setter around one widget property, and passes the widget
 * to To as the tween's target.
 */
#include "engine/ui/UiTweens.h"

namespace tt::tweens {

// The lambdas hold plain pointers: a tween linked to its target never runs after the
// target is gone.
TweenPtr Fade(ui::Graphic& g, float toAlpha, float duration) {
  ui::Graphic* p = &g;
  return To(p, std::function<float()>([p] { return p->color.a; }), std::function<void(float)>([p](float a) { p->color.a = a; }),
            toAlpha, duration);
}

// The group's alpha is multiplied in when batches are collected, so the whole subtree fades while
// the graphics keep their own colours.
TweenPtr Fade(ui::CanvasGroup& g, float toAlpha, float duration) {
  ui::CanvasGroup* p = &g;
  return To(p, std::function<float()>([p] { return p->alpha; }), std::function<void(float)>([p](float a) { p->alpha = a; }),
            toAlpha, duration);
}

// Writes all of the colour, alpha included, so it competes with a Fade running on the same
// graphic.
TweenPtr ColorTo(ui::Graphic& g, Color to, float duration) {
  ui::Graphic* p = &g;
  return To(p, std::function<Color()>([p] { return p->color; }), std::function<void(Color)>([p](Color c) { p->color = c; }),
            to, duration);
}

TweenPtr Fill(ui::Image& img, float toAmount, float duration) {
  ui::Image* p = &img;
  return To(p, std::function<float()>([p] { return p->fillAmount; }),
            std::function<void(float)>([p](float f) { p->fillAmount = f; }), toAmount, duration);
}

}  // namespace tt::tweens
