#pragma once

namespace calvoro {

// What a screen reader is told of the window where Qt's own interfaces say too little or the
// wrong thing: the window as a frame, the combo boxes by their purpose, the banner as an
// image. Installed once, before the first widget, by prepareApplication().
void installAccessibility();

}  // namespace calvoro
