#pragma once

#include "Gdi.h"
#include "Picture.h"

// A decoded picture as a device-independent bitmap (8 bits per pixel through a grey palette for
// grey pictures, 24 for colour ones), at `width` × `height`. At the picture's own size its pixels
// are copied as they are; at any other size it is resampled smoothly (each output pixel the average
// of the area it covers when shrinking, interpolated between neighbours when growing), so that
// nothing needs stretching when it is drawn. A null bitmap for a null picture.
BitmapHandle makePictureBitmap(const Picture& picture, int width, int height);
