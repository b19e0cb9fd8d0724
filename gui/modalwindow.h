#pragma once

class QDialog;

// Shows a window modally and maximised. The geometry is set to the screen's
// available area too, so the window fills the screen also where no window
// manager honours the maximised state.
int execMaximized(QDialog *window);
