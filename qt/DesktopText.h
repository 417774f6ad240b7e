#pragma once

#include <QFont>

// The form's own font: small enough for every caption to show whole in its control at 96 DPI.
// The form keeps it, scaled with the form, whatever font a desktop gives the application.
QFont formFont();

// How much larger than its default the player has set the desktop's text (see textRatio): from
// the application's font where the desktop has set it (qt6ct does, replacing the program's own),
// else from the platform theme's font (the GTK theme's is GTK's font setting). 1 at the default.
qreal desktopTextRatio();
