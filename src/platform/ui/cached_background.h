// A control whose style-sheet background is costly to draw (a gradient across a large area) and
// sits under the animated device picture: without help Qt draws that background again, pixel by
// pixel, under every changed light, 20 times a second. Marked in a skin with the dynamic property
// "cachedbackground" (true), the control draws its background once per size and look into a
// picture and copies from it; when that picture is fully opaque the control also tells Qt so, and
// nothing beneath it is painted again either.
#pragma once

class QWidget;

namespace varkon::ui {

inline constexpr const char* kCachedBackgroundProperty = "cachedbackground";

// Gives `control` the cached background. Call once per control; a control without a style
// sheet background shows nothing different.
void CacheStyledBackground(QWidget* control);

// Calls CacheStyledBackground for `root` and every control under it that has the property.
void CacheMarkedBackgrounds(QWidget* root);

// True while `control` draws its background from the cache (tests look at this).
bool DrawsCachedBackground(const QWidget* control);

}  // namespace varkon::ui
