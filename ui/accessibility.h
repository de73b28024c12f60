#pragma once

class QLineEdit;

namespace calvoro {

// What a screen reader is told of the window where Qt's own interfaces say too little or the
// wrong thing: the window as a frame, the combo boxes by their purpose, the banner as an
// image, each line edit's text whole. Installed once, before the first widget, by
// prepareApplication().
void installAccessibility();

// Makes a reader announce a line edit that Tab reaches while it is empty.
void announceEmptyOnFocus(QLineEdit* edit);

}  // namespace calvoro
