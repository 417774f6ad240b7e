#pragma once

#include "FormDescription.h"

#include <QHash>
#include <QString>

class QWidget;

// Creates the controls of a form description as children of `window`, in tab order, at their
// pixel positions, and returns them by name. The form is then kept on its screen's work area:
// where it would not fit at the screen's scale it is laid out again, smaller (see fittingScale).
QHash<QString, QWidget*> buildForm(QWidget& window, const FormDescription& form);

// Lays out the form's window and controls at `scale` times the form's size in logical pixels
// (at 1 every rectangle is the one its twips give at 96 DPI): every rectangle, the captions'
// font and the pictures alike.
void layOutForm(QWidget& window, const FormDescription& form,
                const QHash<QString, QWidget*>& controls, qreal scale);
