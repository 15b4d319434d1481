#pragma once
// Tweens of widget properties, linked to the widget (they die with it).
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace tt::tweens {

TweenPtr Fade(ui::Graphic& g, float toAlpha, float duration);
TweenPtr Fade(ui::CanvasGroup& g, float toAlpha, float duration);
TweenPtr ColorTo(ui::Graphic& g, Color to, float duration);
TweenPtr Fill(ui::Image& img, float toAmount, float duration);

}  // namespace tt::tweens
