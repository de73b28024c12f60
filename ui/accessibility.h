#pragma once

class QComboBox;

namespace calvoro {

// What a screen reader is told of the window where Qt's own interfaces say too little or the
// wrong thing: the window as a frame, the combo boxes by their purpose, the banner as an
// image, each line edit's text whole, and the news of a focus before that of a selection.
// Installed once, before the first widget, by prepareApplication().
void installAccessibility();

// Makes a reader say the highlighted item when the combo box's list opens.
void announceOpenedItem(QComboBox* combo);

}  // namespace calvoro
