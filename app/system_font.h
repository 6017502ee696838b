#pragma once

namespace kelvo {

// Makes sure that the system's font for message boxes, dialogs and the windows that keep the
// default font is one that the font list holds, with the system's size. Called once the
// application exists, before any window.
void UseResolvableSystemFont();

}  // namespace kelvo
